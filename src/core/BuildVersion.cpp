/*
 * Reads one field of the start-up settings asset through a small private type, afresh on each
 * call.
 */
#include "core/BuildVersion.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace vyn {

namespace {
struct VersionCodeOnly {
    std::int32_t VersionCode = 0;
};
void from_json(const nlohmann::json& json, VersionCodeOnly& read) {
    // A root that is not an object leaves the initial 0, the same result as a missing key.
    if (json.is_object()) read.VersionCode = json.value("VersionCode", 0);
}
}  // namespace

std::optional<std::int32_t> BuildVersionCode() {
    const std::optional<VersionCodeOnly> read =
        engine::Resources::Load<VersionCodeOnly>("BootstrapConfig/BootstrapConfig");
    if (!read) return std::nullopt;
    return read->VersionCode;
}

}  // namespace vyn
