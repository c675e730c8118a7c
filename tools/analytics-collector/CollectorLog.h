#pragma once
// The analytics collector's store: every event it accepts is one JSON line of its output file,
// written and flushed to disk before the batch is acknowledged, so that an acknowledged event is
// never lost. Events are known by their "id": a repeated upload of an event already stored (also
// one stored by an earlier run of the collector, read back at the start) is acknowledged again and
// not written twice. Any thread: one lock guards the file and the known ids.
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace analytics_collector {

struct BatchResult {
    std::vector<std::string> acked;     // the ids stored now or before
    std::size_t stored = 0;             // new events written
    std::size_t repeats = 0;            // events already stored
    std::vector<std::string> problems;  // one line per event refused (it is not acknowledged)
};

class CollectorLog {
public:
    // Opens (or creates) `path` for appending and reads the ids it already holds; `ok` says
    // whether it could.
    explicit CollectorLog(std::string path);
    ~CollectorLog();
    CollectorLog(const CollectorLog&) = delete;  // deleted on purpose: owns the open file
    CollectorLog& operator=(const CollectorLog&) = delete;

    bool ok() const { return file_ != nullptr; }
    const std::string& problem() const { return problem_; }
    std::size_t size() const;

    // A batch {"service": "...", "events": [{"id": "...", ...}, ...]}: stores the events it does
    // not know yet, each with the batch's service, and answers which ids are safe to drop.
    // Throws std::invalid_argument when the batch itself is malformed (nothing is stored then).
    BatchResult Accept(const nlohmann::json& batch);

private:
    std::string path_;
    std::string problem_;
    std::FILE* file_ = nullptr;
    mutable std::mutex lock_;
    std::unordered_set<std::string> ids_;
};

}  // namespace analytics_collector
