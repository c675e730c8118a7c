/*
 * Runs the two steps of a review as one routine: request the flow, then launch it with the info
 * the first step returned. Each step has its own shared Answer; the service's callback passes it
 * to Deliver, which fills it in a scheduled task, and the routine waits until done is set.
 * isRequesting is raised before the routine starts and lowered before each way out of it.
 */
#include "engagement/InAppReview.h"

#include <memory>
#include <string>
#include <utility>

#include "core/Excutor.h"
#include "core/Logs.h"
#include "engine/core/Log.h"
#include "platform/review/ReviewManager.h"

namespace vyn {

namespace {
using platform::review::PlayReviewInfo;
using platform::review::ReviewErrorCode;

// One answer of the review service, filled on the main thread.
struct Answer {
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    PlayReviewInfo info;
};

// Hands an answer from the service's thread to the main thread.
void Deliver(const std::shared_ptr<Answer>& answer, ReviewErrorCode error, PlayReviewInfo info) {
    // The task shares ownership of the answer, so a late one still has valid memory to write to if
    // the routine is already gone. It sets done last, once the other fields are filled.
    Excutor::Schedule(
        [answer, error, info] {
            answer->error = error;
            answer->info = info;
            answer->done = true;
        },
        0, false);
}
}  // namespace

void InAppReview::OnAwake() {
    Excutor::Instance();  // the service's answers are scheduled from its thread
}

void InAppReview::RequestNativeReview(std::function<void()> callback) {
    if (isRequesting) return;
    isRequesting = true;
    StartRoutine(IERequestReview(std::move(callback)));
}

engine::Routine InAppReview::IERequestReview(std::function<void()> callback) {
    engine::Log::Info("[IAR] Start request native review..");
    const std::shared_ptr<platform::review::ReviewManager> manager = platform::review::ReviewManager::Get();
    auto requested = std::make_shared<Answer>();
    manager->RequestReviewFlow(
        [requested](ReviewErrorCode error, PlayReviewInfo info) { Deliver(requested, error, info); });
    // Named, not a temporary of the co_await: the wait is read across the suspension.
    const engine::WaitUntil requestAnswered([answer = requested.get()] { return answer->done; });
    co_await requestAnswered;
    if (requested->error != ReviewErrorCode::NoError) {
        Logs::LogError("[IAR] " + std::string(platform::review::ToString(requested->error)));
        // Left raised, the flag would make RequestNativeReview ignore later requests.
        isRequesting = false;
        co_return;
    }

    engine::Log::Info("[IAR] Start lauch in-app review..");
    auto launched = std::make_shared<Answer>();
    manager->LaunchReviewFlow(requested->info,
                              [launched](ReviewErrorCode error) { Deliver(launched, error, {}); });
    // The raw pointer stays valid because launched, held in the routine's frame, owns the answer
    // throughout the wait.
    const engine::WaitUntil launchAnswered([answer = launched.get()] { return answer->done; });
    co_await launchAnswered;
    if (launched->error != ReviewErrorCode::NoError) {
        Logs::LogError("[IAR] " + std::string(platform::review::ToString(launched->error)));
        isRequesting = false;
        co_return;
    }

    engine::Log::Info("[IAR] Native review finished");
    // Lowered before the callback, so that the callback can itself request another review.
    isRequesting = false;
    if (callback) callback();
    co_await engine::NextFrame{};
}

}  // namespace vyn
