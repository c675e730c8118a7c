#pragma once
// The entry point for downloading files from Firebase Cloud Storage. The feature is switched off
// in this build: the service never becomes available, every download only says so through the
// log and never calls its callback, and tasks waiting for the service wait for good. Nothing in
// the game creates it; code written against the framework may call it without effect.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"

namespace vyn {

class CloudStorage : public SingletonBehaviourDontDestroy<CloudStorage> {
public:
    // The file's address (a URI) once it is downloaded.
    void Download(const std::string& cloudChildPath, std::function<void(const std::string& uri)> callback);
    // The file's bytes, up to `maxAllowSize` of them.
    void Download(const std::string& cloudChildPath, std::int32_t maxAllowSize,
                  std::function<void(const std::vector<std::uint8_t>& bytes)> callback);
    // The file written to `destinationFilePath`.
    void Download(const std::string& cloudChildPath, const std::string& destinationFilePath);

    // Hands `task` to the scheduler once the service is available; until then it waits here.
    void CallOnAvailable(std::function<void()> task);
    void InitCloudStorage() {}
    // "[FIREBASE-FCS] " and `message`, as an error line when `error` is set.
    static void DebugLog(const std::string& message, bool error);

    bool available() const { return available_; }
    // The tasks waiting for the service.
    std::size_t callOnAvailableCount() const { return callOnAvailable_.size(); }

protected:
    void OnAwake() override;

private:
    void ReportFeatureOff() const;

    bool available_ = false;
    std::vector<std::function<void()>> callOnAvailable_;
};

}  // namespace vyn
