/*
 * Passes an entry to the spdlog logger while the console flag is set, then to the listeners, all
 * on the calling thread. One process-wide state holds both; its mutex guards the listener list,
 * while the flag is atomic and read without it. LogCapture is itself a listener, registered from
 * its constructor to its destructor, and keeps its entries under a mutex of its own.
 */
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Log::ListenerId, Log::Listener>> listeners;
    Log::ListenerId nextId = 1;
    std::shared_ptr<spdlog::logger> logger;
    std::atomic<bool> console{true};

    LogState() {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        logger = std::make_shared<spdlog::logger>("engine", sink);
        logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        logger->set_level(spdlog::level::trace);
        // Warnings and errors are flushed at once; an info entry may wait in a sink's buffer until
        // a later flush.
        logger->flush_on(spdlog::level::warn);
    }
};

LogState& State() {
    static LogState state;  // process-wide: the engine log outlives every scene and world
    return state;
}

spdlog::level::level_enum LevelOf(LogType type) {
    switch (type) {
        case LogType::Warning:
            return spdlog::level::warn;
        case LogType::Error:
            return spdlog::level::err;
        default:
            return spdlog::level::info;
    }
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogType::Log, message);
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}

void Log::Write(LogType type, std::string_view message) {
    LogState& state = State();
    if (state.console.load(std::memory_order_relaxed)) {
        // The message goes in as an argument, not as the format, so braces in it are printed as
        // they are.
        state.logger->log(LevelOf(type), "{}", message);
    }
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(state.mutex);
        if (state.listeners.empty()) return;
        listeners.reserve(state.listeners.size());
        for (auto& [id, listener] : state.listeners)
            listeners.push_back(listener);
    }
    // Called outside the lock so that a listener may log or remove itself.
    const std::string text(message);
    for (auto& listener : listeners)
        listener(type, text);
}

Log::ListenerId Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids count up from 1 and are not handed out again, so removing an old id twice cannot hit a
    // later listener.
    const ListenerId id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(ListenerId id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Log::OpenFile(const std::string& path) {
    LogState& state = State();
    // The true empties an existing file, so the log starts afresh. The sink list is changed
    // without a lock, so this must come before other threads log.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    // The logger's own pattern was set only on the sinks it had then, so a sink added later needs
    // one of its own.
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    state.logger->sinks().push_back(sink);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().console.store(enabled);
}

LogCapture::LogCapture() {
    id_ = Log::AddListener([this](LogType type, const std::string& message) {
        std::lock_guard lock(mutex_);
        entries_.push_back({type, message});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
}

// Returns a copy, because other threads may append as soon as the lock is released.
std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int LogCapture::Count(std::string_view message) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.message == message; }));
}

int LogCapture::CountOfType(LogType type) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.type == type; }));
}

// An empty fragment matches every entry, yet the result is still false when nothing was recorded.
bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.message.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
