#pragma once
// One timestamped line on stdout for the small servers in tools/, flushed at once so that a pipe
// shows it as it happens. Any thread: the lines never interleave.
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace tools {

inline void PrintLine(const std::string& line) {
    static std::mutex printMutex;
    std::lock_guard lock(printMutex);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fputs(fmt::format("{:%H:%M:%S} {}\n", local, line).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace tools
