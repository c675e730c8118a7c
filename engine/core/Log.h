#pragma once
// The engine log: ordinary, warning and error entries on the console and in a log file, and a
// notification of every entry for listeners such as the in-game console.
// Any thread may log; listeners are called on the logging thread and must be thread-safe.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogType, const std::string& message)>;
    using ListenerId = int;

    // Any thread.
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Any thread. The listener gets every entry written after it was added.
    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);

    // Main thread, at start-up: adds a file sink under the given path (console only before that).
    static void OpenFile(const std::string& path);
    // Console output can be silenced (tests that produce thousands of lines on purpose).
    static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
