#include "engine/core/RunState.h"

#include <atomic>

namespace engine {

std::size_t RunState::NextId() {
    static std::atomic<std::size_t> next{0};  // process-wide: one number per type
    return next++;
}

}  // namespace engine
