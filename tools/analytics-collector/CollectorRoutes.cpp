/*
 * Exposes the collector's store over HTTP: posted batches go to Accept, whose outcome becomes the
 * JSON answer or an error status, and a health route reports the store's size.
 */
#include "CollectorRoutes.h"

#include <stdexcept>
#include <utility>

#include "common/LoopbackCors.h"

namespace analytics_collector {

// The handlers keep a reference to log, so it must outlive the server's use of them.
void AddRoutes(httplib::Server& server, CollectorLog& log,
               std::function<void(const std::string& service, const BatchResult& result)> onBatch) {
    tools::AllowLoopbackPages(server, "Content-Type", "");
    server.Post(kBatchPath, [&log, onBatch = std::move(onBatch)](const httplib::Request& request,
                                                                 httplib::Response& response) {
        // A malformed body does not throw here; it yields a value that is not an object, which
        // Accept rejects, giving a 400.
        const nlohmann::json batch = nlohmann::json::parse(request.body, nullptr, false);
        try {
            const BatchResult result = log.Accept(batch);
            response.set_content(
                nlohmann::json{{"acked", result.acked}, {"problems", result.problems}}.dump(),
                "application/json");
            // Accept has already confirmed that service is a non-empty string.
            if (onBatch) onBatch(batch.value("service", ""), result);
        } catch (const std::invalid_argument& bad) {
            response.status = 400;
            response.set_content(std::string(bad.what()) + "\n", "text/plain");
        } catch (const std::runtime_error& failed) {
            response.status = 500;
            response.set_content(std::string(failed.what()) + "\n", "text/plain");
        }
    });
    server.Get(kHealthPath, [&log](const httplib::Request&, httplib::Response& response) {
        // Counts distinct ids, including those read back at the start.
        response.set_content(nlohmann::json{{"stored", log.size()}}.dump(), "application/json");
    });
}

}  // namespace analytics_collector
