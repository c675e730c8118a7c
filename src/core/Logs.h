#pragma once
// The framework's log gate: ordinary lines only while full logging is on, errors always.
// Any thread.
#include <string_view>

namespace vyn {

class Logs {
public:
    static void Log(std::string_view message);
    static void LogError(std::string_view message);
};

}  // namespace vyn
