#pragma once
// A framework log line that is formatted only while full logging is on, so that the analytics
// wrappers cost one flag read per line on devices where logging is off. Main thread (like Logs,
// any thread is safe).
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/Logs.h"
#include "core/VynConfig.h"

namespace vyn::api::analytics {

template <class... Args>
void GatedLog(fmt::format_string<Args...> format, Args&&... args) {
    if (!VynConfig::LogEnable()) return;
    Logs::Log(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace vyn::api::analytics
