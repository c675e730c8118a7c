#pragma once
// The values of the Google Mobile Ads SDK, shaped like the vendor's C++ SDK (firebase::gma):
// errors, ad values and rewards, ad sizes and positions, requests and the request configuration,
// and the adapters' start-up statuses. Plain values; any thread.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::gma {

// Error codes of the SDK's errors (AdErrorCode).
enum class AdErrorCode {
    None = 0,
    InternalError = 1,
    InvalidRequest = 2,
    NetworkError = 3,
    NoFill = 4,
    AlreadyUsed = 5,  // the ad was shown already
    NotReady = 6,     // shown before it loaded, or after it expired
    AppNotInForeground = 7,
    MediationShowError = 8,
    Uninitialized = 9,
};

// The domain of the SDK's own errors; mediation adapters report theirs.
inline constexpr const char* kErrorDomain = "com.google.android.gms.ads";

class AdError {
public:
    AdError() = default;
    AdError(AdErrorCode code, std::string domain, std::string message)
        : code_(code), domain_(std::move(domain)), message_(std::move(message)) {}

    AdErrorCode code() const { return code_; }
    const std::string& domain() const { return domain_; }
    const std::string& message() const { return message_; }
    // "Code: 3, Domain: ..., Message: ..." as the SDK prints it.
    std::string ToString() const;

private:
    AdErrorCode code_ = AdErrorCode::None;
    std::string domain_;
    std::string message_;
};

// A load's error; carries the response's identifier besides the error.
class LoadAdError : public AdError {
public:
    LoadAdError() = default;
    LoadAdError(AdErrorCode code, std::string domain, std::string message, std::string responseId)
        : AdError(code, std::move(domain), std::move(message)), responseId_(std::move(responseId)) {}
    const std::string& response_id() const { return responseId_; }

private:
    std::string responseId_;
};

// The revenue an ad earned (paid event).
class AdValue {
public:
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

    AdValue() = default;
    AdValue(std::string currencyCode, PrecisionType precision, std::int64_t valueMicros)
        : currencyCode_(std::move(currencyCode)), precision_(precision), valueMicros_(valueMicros) {}

    const std::string& currency_code() const { return currencyCode_; }
    PrecisionType precision_type() const { return precision_; }
    std::int64_t value_micros() const { return valueMicros_; }

private:
    std::string currencyCode_;
    PrecisionType precision_ = PrecisionType::Unknown;
    std::int64_t valueMicros_ = 0;
};

// "Unknown", "Estimated", "PublisherProvided", "Precise".
const char* ToString(AdValue::PrecisionType precision);

class AdReward {
public:
    AdReward() = default;
    AdReward(std::string type, std::int64_t amount) : type_(std::move(type)), amount_(amount) {}
    const std::string& type() const { return type_; }
    std::int64_t amount() const { return amount_; }

private:
    std::string type_;
    std::int64_t amount_ = 0;
};

// A banner's size in density-independent pixels.
class AdSize {
public:
    enum class Type { Standard, AnchoredAdaptive, Smart, InlineAdaptive };

    AdSize(int width, int height, Type type = Type::Standard) : width_(width), height_(height), type_(type) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Type type() const { return type_; }
    bool operator==(const AdSize&) const = default;

    static const AdSize kBanner;           // 320 x 50
    static const AdSize kFullBanner;       // 468 x 60
    static const AdSize kLeaderboard;      // 728 x 90
    static const AdSize kMediumRectangle;  // 300 x 250
    // The anchored adaptive size for `width` dp in the current orientation: the width, and a
    // height the SDK picks for it (between 50 and 90 dp).
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSize(int width);
    // The smart banner: the screen's full width, 50 dp high (32 in landscape, 90 on tablets).
    static AdSize SmartBanner();
    // The screen's width in dp (for full-width banners).
    static int FullWidth();

private:
    int width_;
    int height_;
    Type type_;
};

// Where a banner view sits.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// One load's request: keywords and the network extras (the "collapsible" banner extras, ...).
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

// Settings that apply to every later request.
struct RequestConfiguration {
    std::vector<std::string> test_device_ids;
    TagForChildDirectedTreatment tag_for_child_directed_treatment = TagForChildDirectedTreatment::Unspecified;
    std::string max_ad_content_rating;
};

struct AdapterStatus {
    enum class State { NotReady, Ready };
    std::string name;  // the mediation adapter's class name
    State state = State::NotReady;
    std::string description;
    int latencyMillis = 0;
};

// The adapters' statuses when the SDK has started.
struct AdapterInitializationStatus {
    std::vector<AdapterStatus> adapters;
};

}  // namespace platform::gma
