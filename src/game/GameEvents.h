#pragma once
// The gameplay event records of the mix, sent over the event bus: a mode starts, an icon is
// picked up or let go, an item is taken off a slot. Main thread only.
#include "core/events/IEventParam.h"
#include "engine/world/Object.h"

namespace vyn::tonkle {

class ItemIconCtrl;
class ItemInfo;

struct GameEvents {
    struct OnGameStart : observer::IEventParam {
        int modeIdx = -1;  // a GameMode value
    };
    struct OnItemDragStart : observer::IEventParam {
        engine::Ref<ItemIconCtrl> icon;
    };
    struct OnItemDragRelease : observer::IEventParam {
        engine::Ref<ItemIconCtrl> icon;
    };
    struct OnItemUnEquip : observer::IEventParam {
        ItemInfo* data = nullptr;  // the record taken off; compared by identity
    };
    // Declared for content tools; the game raises neither.
    struct OnItemEquiped : observer::IEventParam {
        ItemInfo* data = nullptr;
    };
    struct OnSoundReady : observer::IEventParam {};
};

}  // namespace vyn::tonkle
