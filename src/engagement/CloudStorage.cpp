/*
 * Answers each download request with a log line and holds tasks that ask for the service. The
 * Download overloads ignore their arguments and end in ReportFeatureOff. CallOnAvailable chooses
 * between the scheduler and the waiting list by available_, which OnAwake sets to false. Log lines
 * pass through DebugLog, which adds the prefix.
 */
#include "engagement/CloudStorage.h"

#include <utility>

#include "core/Excutor.h"
#include "core/Logs.h"

namespace vyn {

void CloudStorage::OnAwake() {
    available_ = false;
    DebugLog("Flag FIREBASE & FCS was not set for Firebase Cloud Storage", false);
}

void CloudStorage::Download(const std::string& cloudChildPath,
                            std::function<void(const std::string& uri)> callback) {
    (void)cloudChildPath;
    (void)callback;
    ReportFeatureOff();
}

void CloudStorage::Download(const std::string& cloudChildPath, std::int32_t maxAllowSize,
                            std::function<void(const std::vector<std::uint8_t>& bytes)> callback) {
    (void)cloudChildPath;
    (void)maxAllowSize;
    (void)callback;
    ReportFeatureOff();
}

void CloudStorage::Download(const std::string& cloudChildPath, const std::string& destinationFilePath) {
    (void)cloudChildPath;
    (void)destinationFilePath;
    ReportFeatureOff();
}

void CloudStorage::CallOnAvailable(std::function<void()> task) {
    // An empty function is dropped here, since calling one later would throw
    // std::bad_function_call.
    if (!task) return;
    if (available_) {
        Excutor::Schedule(std::move(task), 0, false);
        return;
    }
    // Tasks are kept in the order they came.
    callOnAvailable_.push_back(std::move(task));
}

void CloudStorage::DebugLog(const std::string& message, bool error) {
    const std::string line = "[FIREBASE-FCS] " + message;
    if (error) {
        Logs::LogError(line);
        return;
    }
    Logs::Log(line);
}

void CloudStorage::ReportFeatureOff() const {
    DebugLog("Turn on `Use Cloud Storage` in `ApiSettings` first", false);
}

}  // namespace vyn
