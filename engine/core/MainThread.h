#pragma once
// Which thread is the main thread; debug builds assert main-thread-only calls with it.
#include <cassert>
#include <thread>

namespace engine {

class MainThread {
public:
    static void Adopt();  // the host calls it on the thread that runs frames
    static bool IsCurrent();
};

}  // namespace engine

#define ENGINE_ASSERT_MAIN_THREAD() assert(::engine::MainThread::IsCurrent() && "main thread only")
