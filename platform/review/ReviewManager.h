#pragma once
// The store's in-app review service, shaped like Google Play's In-App Review (Play Core's
// ReviewManager): the app asks for a review flow, which answers with the review information or an
// error code, then launches the flow with that information, which answers once the store's sheet
// is done (or was not shown at all: the store never says which, nor what the user chose).
// Answers may arrive on an SDK thread, or at once inside the call. Any thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform::review {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorRequestingFlow, ErrorLaunchingFlow };

// The enumerators' names, in the enumeration's order.
inline constexpr std::array<std::string_view, 4> kReviewErrorCodeNames = {
    "NoError", "PlayStoreNotFound", "ErrorRequestingFlow", "ErrorLaunchingFlow"};

std::string_view ToString(ReviewErrorCode code);

// What a successful request hands over for one launch; a default one was never issued.
struct PlayReviewInfo {
    std::uint64_t token = 0;
};

class ReviewManager {
public:
    // `info` is meaningful only when `error` is NoError.
    using RequestCompletion = std::function<void(ReviewErrorCode error, PlayReviewInfo info)>;
    using LaunchCompletion = std::function<void(ReviewErrorCode error)>;

    virtual ~ReviewManager() = default;

    // `completion` runs once, with the information for one launch or an error.
    virtual void RequestReviewFlow(RequestCompletion completion) = 0;
    // `completion` runs once: NoError when the flow is over, whether or not a sheet was shown.
    virtual void LaunchReviewFlow(PlayReviewInfo info, LaunchCompletion completion) = 0;

    // The installed review service; without one, a device without the store, where every request
    // answers PlayStoreNotFound at once, inside the call. Never null.
    static std::shared_ptr<ReviewManager> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<ReviewManager> implementation);
};

}  // namespace platform::review
