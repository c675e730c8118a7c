#pragma once
// Records every entry of the engine log while it lives: a test helper and the in-game console's
// feed. Thread-safe.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Test helper and console feed: records every entry while it lives. Thread-safe.
class LogCapture {
public:
    struct Entry {
        LogType type;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;  // deleted on purpose: it is registered by address
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    // How many entries of the type (any type when absent) equal the text.
    int Count(std::string_view message) const;
    int CountOfType(LogType type) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    Log::ListenerId id_;
};

}  // namespace engine
