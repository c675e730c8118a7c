#pragma once
// The files a simulator keeps in the application's data folder: its settings, read from
// sim/<simulator>.json, and its journal of what the real SDK would have done or sent, appended to
// sim/<simulator>.jsonl with one JSON object per line. Simulator names are fixed words of the
// code ("reachability", "vibrator"), never outside input. Any thread, once the application's data
// folder is known.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform::sim {

// <data folder>/sim/<simulator><extension>; empty (and logged) without a data folder or for a
// name that is not a plain lower-case word.
std::filesystem::path SimFilePath(std::string_view simulator, std::string_view extension);

// Writes all of `text` to the open file `fd`, going on after interruptions; false on an error.
bool WriteAll(int fd, std::string_view text);
// Writes `text` to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`, so that a reader finds the old file or the new one, never a part; false (with errno) on
// an error.
bool WriteAtomically(const std::filesystem::path& path, std::string_view text);

// A simulator's state kept across runs (a JSON file in the data folder): absent when there is no
// such file; else its value, which is discarded (is_discarded()) when the file cannot be read, is
// larger than `maxBytes` or is not JSON, for the simulator to refuse in its own words.
std::optional<nlohmann::json> ReadStateFile(const std::filesystem::path& path,
                                            std::uintmax_t maxBytes = 1 << 20);
// Writes `text` to `path` as WriteAtomically does, making its folder first; false (with errno) on
// an error.
bool WriteStateFile(const std::filesystem::path& path, std::string_view text);

// A simulator's settings, read once from its file. A missing file gives every default; a file that
// cannot be read or is not a JSON object, a value of the wrong type or range and an unknown key
// are logged with the file's path, and the defaults stand in for what is wrong.
class SimSettings {
public:
    // `keys`: every setting the simulator reads; any other key in the file is logged as unknown.
    static SimSettings Load(std::string_view simulator, std::initializer_list<std::string_view> keys);
    static SimSettings Load(std::string_view simulator, std::span<const std::string_view> keys);

    bool Bool(std::string_view key, bool fallback) const;
    // A switch the file may leave unset: none when it does, or when the value is not true or false.
    std::optional<bool> OptionalBool(std::string_view key) const;
    double Number(std::string_view key, double fallback, double min, double max) const;
    // A text that must be one of `choices`.
    std::string Choice(std::string_view key, std::string_view fallback,
                       std::span<const std::string_view> choices) const;
    // Any text; what it means is the simulator's to check.
    std::string Text(std::string_view key, std::string_view fallback) const;
    // The settings in the object under `key` ({"faults": {"drop": 0.1}}), read and logged as the
    // file's own with the key in front ("faults.drop"); none when absent or not an object.
    SimSettings Section(std::string_view key, std::initializer_list<std::string_view> keys) const;

    const std::filesystem::path& path() const { return path_; }

private:
    SimSettings(std::filesystem::path path, std::shared_ptr<const nlohmann::json> values,
                std::string prefix = {});
    // The value under `key`; absent when the file does not set it.
    const nlohmann::json* Find(std::string_view key) const;
    void Reject(std::string_view key, std::string_view rule, std::string_view fallback) const;

    std::filesystem::path path_;
    std::shared_ptr<const nlohmann::json> values_;  // an object
    std::string prefix_;                            // a section's key and a dot ("faults.")
};

// Appends records to a simulator's journal, each stamped with the UTC wall-clock "time" it was
// written at ("2025-01-31T12:00:00.250Z"). A journal that cannot be opened is logged once and
// drops its records. Any thread: each line is written whole, under a lock, at the end of an
// append-only file.
class SimJournal {
public:
    explicit SimJournal(std::string_view simulator);
    ~SimJournal();
    SimJournal(const SimJournal&) = delete;  // deleted on purpose: one owner of the open file
    SimJournal& operator=(const SimJournal&) = delete;

    // `fields` must be a JSON object; its keys follow "time" in the order given.
    void Append(const nlohmann::ordered_json& fields);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::mutex mutex_;
    int fd_ = -1;
};

// The records of a simulator's journal, oldest first. A line that is not a JSON object is logged
// and skipped.
std::vector<nlohmann::json> ReadJournal(std::string_view simulator);

}  // namespace platform::sim
