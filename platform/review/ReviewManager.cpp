/*
 * Keeps the installed review service, with NoStore as the fallback that answers both steps with
 * PlayStoreNotFound before the call returns.
 */
#include "platform/review/ReviewManager.h"

#include "platform/common/Installed.h"

namespace platform::review {
namespace {

class NoStore final : public ReviewManager {
public:
    void RequestReviewFlow(RequestCompletion completion) override {
        // Calling an empty std::function throws std::bad_function_call, so the test lets a caller
        // pass no completion.
        if (completion) completion(ReviewErrorCode::PlayStoreNotFound, {});
    }
    void LaunchReviewFlow(PlayReviewInfo, LaunchCompletion completion) override {
        if (completion) completion(ReviewErrorCode::PlayStoreNotFound);
    }
};

using Slot = Installed<ReviewManager, NoStore>;

}  // namespace

std::string_view ToString(ReviewErrorCode code) {
    return kReviewErrorCodeNames.at(static_cast<size_t>(code));
}

std::shared_ptr<ReviewManager> ReviewManager::Get() {
    return Slot::Get();
}

void ReviewManager::Install(std::shared_ptr<ReviewManager> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::review
