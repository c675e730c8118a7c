/*
 * Fetches the cast table from the running engine's state on each call.
 */
#include "engine/world/ComponentCasts.h"

#include "engine/core/Engine.h"

namespace engine {

ComponentCasts& ComponentCasts::Current() {
    return Engine::Current().state().Get<ComponentCasts>();
}

}  // namespace engine
