/*
 * Writes the version label once, when the scene starts, joining name and code with their prefixes;
 * if the label or the settings are missing, the text is left as it was.
 */
#include "app/BuildVersionInfo.h"

#include <fmt/format.h>

#include "app/BootstrapConfig.h"
#include "engine/ui/Text.h"
#include "engine/world/GameObject.h"

namespace vyn {

void BuildVersionInfo::Start() {
    engine::Text* label = gameObject().GetComponentInChildren<engine::Text>(true);
    if (!label) return;
    const BootstrapConfig* config = BootstrapConfig::Instance();
    if (!config) return;
    label->SetText(fmt::format("{0}{1}{2}{3}", versionNamePrefix, BootstrapConfig::VersionName(),
                               versionCodePrefix, config->VersionCode));
}

}  // namespace vyn
