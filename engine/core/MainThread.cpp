/*
 * Compares the calling thread's id with a stored one, which is that of the initialising thread
 * until Adopt replaces it.
 */
#include "engine/core/MainThread.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::thread::id> mainThreadId{std::this_thread::get_id()};
}

void MainThread::Adopt() {
    mainThreadId.store(std::this_thread::get_id());
}
bool MainThread::IsCurrent() {
    return mainThreadId.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace engine
