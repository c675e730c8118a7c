#include "engagement/RatePopup.h"

#include "engine/world/GameObject.h"

namespace vyn {

engine::TemplateRef RatePopup::DefaultTemplate() {
    return std::make_shared<engine::Template>(
        "RatePopup", [](engine::GameObject& root) { root.AddComponent<RatePopup>(); });
}

}  // namespace vyn
