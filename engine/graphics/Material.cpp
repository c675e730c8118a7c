/*
 * Looks up float properties; reading an unset name does not add it.
 */
#include "engine/graphics/Material.h"

namespace engine {

float Material::GetFloat(const std::string& property) const {
    auto found = floats_.find(property);
    return found == floats_.end() ? 0.0f : found->second;
}

}  // namespace engine
