#pragma once
// The analytics collector's HTTP face: POST /batch takes one batch of a service's events (JSON,
// see CollectorLog) and answers {"acked": [ids]} once they are on disk, 400 with the reason for a
// malformed batch and 500 when the store cannot write; GET /health answers how many events are
// stored. `onBatch` hears of every batch answered (for the console). Any thread.
#include <functional>
#include <string>

#include <httplib.h>

#include "CollectorLog.h"

namespace analytics_collector {

inline constexpr const char* kBatchPath = "/batch";
inline constexpr const char* kHealthPath = "/health";

void AddRoutes(httplib::Server& server, CollectorLog& log,
               std::function<void(const std::string& service, const BatchResult& result)> onBatch);

}  // namespace analytics_collector
