/*
 * Reads and writes the simulators' settings, state and journal files. Settings are read once by
 * Load into a shared JSON object that no longer changes; the getters check a value when it is
 * asked for, and log and fall back when it does not fit. A journal opens its file on construction,
 * and Append adds lines to it under a mutex, which ReadJournal turns back into records. State
 * files are replaced whole through WriteAtomically.
 */
#include "platform/sim/SimFiles.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace platform::sim {
namespace {

// The name becomes part of a file name, so slashes and dots are refused and the file stays in the
// sim folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.front() < 'a' || name.front() > 'z') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Splits one clock reading into whole seconds and the rest, so both parts belong to the same
// instant: 61007 ms gives 61 s and 7 ms, ending in 00:01:01.007Z.
std::string UtcNow() {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto seconds = static_cast<std::time_t>(sinceEpoch.count() / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", utc, sinceEpoch.count() % 1000);
}

// The whole file as text; absent (and logged) when it cannot be opened.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning(fmt::format("[Sim] {}: cannot be read ({}); using the defaults", path.string(),
                                         std::strerror(errno)));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// An empty path means there is no file to use. The cause is logged here, so callers only test for
// empty. A simulator named store with extension .json gives sim/store.json under the data folder.
std::filesystem::path SimFilePath(std::string_view simulator, std::string_view extension) {
    if (!IsPlainName(simulator)) {
        engine::Log::Error(fmt::format("[Sim] \"{}\" is not a simulator name", simulator));
        return {};
    }
    const std::string& data = engine::Application::persistentDataPath();
    if (data.empty()) {
        engine::Log::Error(fmt::format("[Sim] {}: the application has no data folder", simulator));
        return {};
    }
    return std::filesystem::path(data) / "sim" / fmt::format("{}{}", simulator, extension);
}

// write may take only part of the text, so the loop drops what was taken and goes on with the
// rest. A call interrupted by a signal is repeated; a result of zero counts as failure, which
// keeps the loop from spinning.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Tells two cases apart: nullopt when no file is found, a discarded JSON value when there is one
// but it is too long, unreadable or not JSON. Callers must test is_discarded before using the
// value. A file of exactly maxBytes is still read.
std::optional<nlohmann::json> ReadStateFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) return nlohmann::json(nlohmann::json::value_t::discarded);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.str(), nullptr, false);
}

bool WriteStateFile(const std::filesystem::path& path, std::string_view text) {
    std::error_code error;
    // A failure here is not reported by itself: without the folder, the open in WriteAtomically
    // fails and gives the false result.
    std::filesystem::create_directories(path.parent_path(), error);
    return WriteAtomically(path, text);
}

// Readers of path see the old text or the new, not a half-written one, because rename replaces the
// file in one step. The temporary file lies in the same folder, as rename works only within one
// file system.
bool WriteAtomically(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // fsync comes before the rename, so the final name is not given to data still waiting to be
    // written to disk.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(temporary.c_str());
    // unlink may have overwritten errno, so the saved value is put back for the caller.
    errno = error;
    return false;
}

// ---- Settings

SimSettings::SimSettings(std::filesystem::path path, std::shared_ptr<const nlohmann::json> values,
                         std::string prefix)
    : path_(std::move(path)), values_(std::move(values)), prefix_(std::move(prefix)) {}

SimSettings SimSettings::Load(std::string_view simulator, std::initializer_list<std::string_view> keys) {
    return Load(simulator, std::span<const std::string_view>(keys.begin(), keys.size()));
}

// Every outcome gives usable settings: a missing file quietly, and a bad one with a warning,
// leaves an empty object, so the getters find nothing and fall back. Keys outside the given list
// are only warned about and do not fail the load.
SimSettings SimSettings::Load(std::string_view simulator, std::span<const std::string_view> keys) {
    std::filesystem::path path = SimFilePath(simulator, ".json");
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return {std::move(path), std::make_shared<const nlohmann::json>(nlohmann::json::object())};
    if (!std::filesystem::is_regular_file(path, error)) {
        engine::Log::Warning(fmt::format("[Sim] {}: is not a file; using the defaults", path.string()));
        return {std::move(path), std::make_shared<const nlohmann::json>(nlohmann::json::object())};
    }
    const std::optional<std::string> text = ReadText(path);
    if (!text) return {std::move(path), std::make_shared<const nlohmann::json>(nlohmann::json::object())};

    nlohmann::json values = nlohmann::json::parse(*text, nullptr, false);
    if (values.is_discarded()) {
        engine::Log::Warning(fmt::format("[Sim] {}: is not JSON; using the defaults", path.string()));
        return {std::move(path), std::make_shared<const nlohmann::json>(nlohmann::json::object())};
    }
    if (!values.is_object()) {
        engine::Log::Warning(fmt::format(
            "[Sim] {}: must hold one JSON object of settings; using the defaults", path.string()));
        return {std::move(path), std::make_shared<const nlohmann::json>(nlohmann::json::object())};
    }
    for (const auto& [key, value] : values.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            engine::Log::Warning(fmt::format("[Sim] {}: unknown setting \"{}\" ignored", path.string(), key));
    }
    return {std::move(path), std::make_shared<const nlohmann::json>(std::move(values))};
}

// The pointer leads into values_ and lasts only as long as that object. A key set to null is
// found, so the getters reject it with a warning instead of treating it as absent.
const nlohmann::json* SimSettings::Find(std::string_view key) const {
    const auto found = values_->find(key);
    return found == values_->end() ? nullptr : &*found;
}

void SimSettings::Reject(std::string_view key, std::string_view rule, std::string_view fallback) const {
    engine::Log::Warning(
        fmt::format("[Sim] {}: \"{}{}\" must be {}; using {}", path_.string(), prefix_, key, rule, fallback));
}

// The section gets its own copy of the inner object and a longer prefix, so warnings name the full
// path: section b inside section a has the prefix a.b. and a bad c is logged as a.b.c. A missing
// section is silent, a wrong type is not.
SimSettings SimSettings::Section(std::string_view key, std::initializer_list<std::string_view> keys) const {
    std::string prefix = fmt::format("{}{}.", prefix_, key);
    const nlohmann::json* value = Find(key);
    if (!value || !value->is_object()) {
        if (value) Reject(key, "an object of settings", "the defaults");
        return {path_, std::make_shared<const nlohmann::json>(nlohmann::json::object()), std::move(prefix)};
    }
    for (const auto& [name, ignored] : value->items()) {
        if (std::find(keys.begin(), keys.end(), name) == keys.end())
            engine::Log::Warning(
                fmt::format("[Sim] {}: unknown setting \"{}{}\" ignored", path_.string(), prefix, name));
    }
    return {path_, std::make_shared<const nlohmann::json>(*value), std::move(prefix)};
}

bool SimSettings::Bool(std::string_view key, bool fallback) const {
    const nlohmann::json* value = Find(key);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    Reject(key, "true or false", fallback ? "true" : "false");
    return fallback;
}

// nullopt covers both a missing key and a wrong type, so the caller can tell either from an
// explicit false.
std::optional<bool> SimSettings::OptionalBool(std::string_view key) const {
    const nlohmann::json* value = Find(key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    Reject(key, "true or false", "none");
    return std::nullopt;
}

// Both bounds are allowed. A number outside them is not clamped: with 0 to 1, a value of 1.5 gives
// the fallback, which is itself not checked.
double SimSettings::Number(std::string_view key, double fallback, double min, double max) const {
    const nlohmann::json* value = Find(key);
    if (!value) return fallback;
    if (value->is_number()) {
        const double number = value->get<double>();
        if (number >= min && number <= max) return number;
    }
    Reject(key, fmt::format("a number from {} to {}", min, max), fmt::format("{}", fallback));
    return fallback;
}

std::string SimSettings::Choice(std::string_view key, std::string_view fallback,
                                std::span<const std::string_view> choices) const {
    const nlohmann::json* value = Find(key);
    if (!value) return std::string(fallback);
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (std::find(choices.begin(), choices.end(), text) != choices.end()) return text;
    }
    Reject(key, fmt::format("one of {}", fmt::join(choices, ", ")), fallback);
    return std::string(fallback);
}

std::string SimSettings::Text(std::string_view key, std::string_view fallback) const {
    const nlohmann::json* value = Find(key);
    if (!value) return std::string(fallback);
    if (value->is_string()) return value->get<std::string>();
    Reject(key, "a text", fallback.empty() ? "none" : fallback);
    return std::string(fallback);
}

// ---- Journal

SimJournal::SimJournal(std::string_view simulator) : path_(SimFilePath(simulator, ".jsonl")) {
    if (path_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    // Append-only: every line goes to the end of the file, whoever else writes it.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        engine::Log::Error(fmt::format("[Sim] {}: cannot be written ({}); its records are dropped",
                                       path_.string(), std::strerror(errno)));
    }
}

SimJournal::~SimJournal() {
    if (fd_ >= 0) ::close(fd_);
}

void SimJournal::Append(const nlohmann::ordered_json& fields) {
    if (!fields.is_object()) {
        engine::Log::Error(fmt::format("[Sim] {}: a record must be a JSON object", path_.string()));
        return;
    }
    // Stamped under the lock, so that the lines stand in the order of their times.
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    // ordered_json keeps insertion order, so time stands first in the line. A field also named
    // time replaces the stamp's value in that place.
    nlohmann::ordered_json record = {{"time", UtcNow()}};
    for (const auto& [key, value] : fields.items())
        record[key] = value;
    // Text that is not UTF-8 is replaced rather than thrown at the caller.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // dump escapes line breaks inside strings, so this is the only one in the record, and
    // ReadJournal can take one line as one record.
    line += '\n';
    if (!WriteAll(fd_, line)) {
        engine::Log::Error(fmt::format("[Sim] {}: cannot be written ({}); its records are dropped",
                                       path_.string(), std::strerror(errno)));
        ::close(fd_);
        // Later calls stop at the fd_ check, so the failure is logged once, and the destructor
        // does not close the descriptor again.
        fd_ = -1;
    }
}

// A missing file gives an empty list, since getline fails at once. A bad line, such as one cut
// short, costs only itself: later ones are still read, and number counts it too, so the warnings
// match the file.
std::vector<nlohmann::json> ReadJournal(std::string_view simulator) {
    std::vector<nlohmann::json> records;
    const std::filesystem::path path = SimFilePath(simulator, ".jsonl");
    if (path.empty()) return records;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_object()) {
            records.push_back(std::move(record));
            continue;
        }
        engine::Log::Warning(
            fmt::format("[Sim] {}: line {} is not a JSON object; skipped", path.string(), number));
    }
    return records;
}

}  // namespace platform::sim
