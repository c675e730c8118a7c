#pragma once
// Flies a burst of item pictures from a point to a target (typically coins to a counter): one
// copy of the picture per frame bursts outwards, then flies to the target, shrinks and is
// destroyed. Callbacks: onStartCollect when the first item arrives, onStepCallback for every
// item, onFinishCallback when the last arrives. A scene singleton; the random burst comes from
// its own generator, seeded with a fixed value (SetSeed). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "core/SingletonBehaviour.h"
#include "engine/core/Math.h"
#include "engine/world/Routine.h"

namespace vyn {

class ItemCollectEffect : public SingletonBehaviour<ItemCollectEffect> {
public:
    static constexpr int kMaxEmission = 50;

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::GameObject> itemPrefab;

    engine::Vector3 DefaultTargetPos() const;

    // An absent prefab falls back to itemPrefab, an absent target position to DefaultTargetPos.
    static void Collect(engine::GameObject* prefab, engine::Vector3 fromPos,
                        std::optional<engine::Vector3> targetPos, std::function<void()> onStartCollect,
                        std::function<void()> onFinishCallback, int emission,
                        std::function<void()> onStepCallback, engine::Vector3 targetScale);
    static void Collect(engine::Vector3 fromPos, std::optional<engine::Vector3> targetPos,
                        std::function<void()> onStartCollect, std::function<void()> onFinishCallback,
                        int emission, std::function<void()> onStepCallback, engine::Vector3 targetScale);

    void SetSeed(unsigned seed) { random_.seed(seed); }

protected:
    void OnAwake() override;

private:
    struct Run {
        int emission = 0;
        int arrived = 0;
        std::function<void()> onStartCollect, onFinishCallback, onStepCallback;
    };

    engine::Routine Emit(engine::Ref<engine::GameObject> prefab, engine::Vector3 fromPos,
                         engine::Vector3 targetPos, engine::Vector3 targetScale, std::shared_ptr<Run> run);
    void Fly(engine::GameObject& item, engine::Vector3 targetPos, engine::Vector3 targetScale,
             std::shared_ptr<Run> run);
    static void Arrived(Run& run);

    std::mt19937 random_{20240601u};
};

}  // namespace vyn
