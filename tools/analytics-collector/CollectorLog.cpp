/*
 * Stores events as appended JSON lines and keeps their ids in memory to recognise repeats. The
 * constructor rebuilds the id set from the file and then opens it for appending. Accept checks the
 * batch's shape before taking the lock, writes the unknown events, syncs once for the whole batch
 * and only then adds their ids to the set.
 */
#include "CollectorLog.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace analytics_collector {

CollectorLog::CollectorLog(std::string path) : path_(std::move(path)) {
    std::ifstream existing(path_);
    for (std::string line; std::getline(existing, line);) {
        // Parsing without exceptions turns a broken line, such as one cut off mid-write, into a
        // value that is not an object, so it is skipped.
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string()) ids_.insert(entry["id"]);
    }
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) problem_ = std::strerror(errno);
}

CollectorLog::~CollectorLog() {
    if (file_) std::fclose(file_);
}

std::size_t CollectorLog::size() const {
    std::lock_guard guard(lock_);
    return ids_.size();
}

BatchResult CollectorLog::Accept(const nlohmann::json& batch) {
    if (!batch.is_object()) throw std::invalid_argument("the batch is not a JSON object");
    const auto service = batch.find("service");
    if (service == batch.end() || !service->is_string() || service->get<std::string>().empty())
        throw std::invalid_argument("the batch names no service");
    const auto events = batch.find("events");
    if (events == batch.end() || !events->is_array())
        throw std::invalid_argument("the batch has no events array");

    BatchResult result;
    std::lock_guard guard(lock_);
    if (!file_) throw std::runtime_error("the output file is not open: " + problem_);
    // Ids written but not yet synced. If a write or the sync throws, they never reach ids_, so a
    // later upload is not mistaken for a repeat.
    std::vector<std::string> fresh;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const nlohmann::json& event = (*events)[i];
        const bool named = event.is_object() && event.contains("id") && event["id"].is_string() &&
                           !event["id"].get<std::string>().empty();
        if (!named) {
            result.problems.push_back("event " + std::to_string(i) + " has no id");
            continue;
        }
        const std::string id = event["id"];
        // Also looks through this batch: a new id sent twice gives stored 1, repeats 1 and two
        // entries in acked.
        if (ids_.contains(id) || std::find(fresh.begin(), fresh.end(), id) != fresh.end()) {
            ++result.repeats;
            result.acked.push_back(id);
            continue;
        }
        nlohmann::json line = event;
        // Replaces any service field the event brought along.
        line["service"] = *service;
        const std::string text = line.dump() + "\n";
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
            throw std::runtime_error("the output file could not be written: " +
                                     std::string(std::strerror(errno)));
        fresh.push_back(id);
    }
    // On disk before any of them is acknowledged.
    if (!fresh.empty() && (std::fflush(file_) != 0 || ::fsync(fileno(file_)) != 0))
        throw std::runtime_error("the output file could not be synced: " + std::string(std::strerror(errno)));
    for (std::string& id : fresh) {
        ids_.insert(id);
        result.acked.push_back(std::move(id));
        ++result.stored;
    }
    return result;
}

}  // namespace analytics_collector
