/*
 * Turns button presses into ad calls, tracking events and log lines. Calls with the manager's
 * rules fetch AdsManager::Instance() and do nothing when it is null, while direct calls go through
 * Admob() or Max(), which log an error and give null until their adapter exists. Ad callbacks only
 * log, except at a level's win, where the callback also raises the player's level. The MREC
 * methods switch the reserved area before they call an ad, and the area's active flag is the state
 * that the screen's close button reads later.
 */
#include "ui/ads/TestAds.h"

#include <functional>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "ads/admob/AdmobMediation.h"
#include "ads/max/MaxMediation.h"
#include "analytics/Tracking.h"
#include "app/Transition.h"
#include "core/data/UserData.h"
#include "engine/core/Log.h"
#include "engine/world/SceneManager.h"
#include "overlay/NoticeText.h"

namespace vyn {

namespace {
using api::ads::AdmobMediation;
using api::ads::AdsManager;
using api::ads::MaxMediation;
using api::analytics::Tracking;

constexpr const char* kPlacement = "test";
// Differs from kPlacement by its capital letter, so a case-sensitive search for one placement does
// not find the other.
constexpr const char* kAoaPlacement = "Test";
constexpr const char* kLevelEndPlacement = "test_end_level";
constexpr const char* kProgressName = "Level";

void Notice(const std::string& message, bool error) {
    if (NoticeText* notice = NoticeText::Instance()) notice->ShowNotice(message, error);
}

void Say(const char* line) {
    engine::Log::Info(line);
}

// Wraps a log line as an ad callback. The lambda keeps the pointer and not the text, so `line`
// must outlive the ad; the callers here pass string literals, which live as long as the program. A
// temporary string's c_str() would dangle by the time the ad closes.
std::function<void()> Saying(const char* line) {
    return [line] { Say(line); };
}

// The adapters are made by the ad manager once their network may start; until then a direct
// call has nothing to drive and must not create one ahead of the manager.
AdmobMediation* Admob() {
    if (AdmobMediation::Initialized()) return AdmobMediation::Instance();
    engine::Log::Error("[Test Ad] The AdMob network has not started.");
    return nullptr;
}

MaxMediation* Max() {
    if (MaxMediation::Initialized()) return MaxMediation::Instance();
    engine::Log::Error("[Test Ad] The MAX network has not started.");
    return nullptr;
}

void TurnOnIronSourceFirst() {
    Notice("Turn on IS first!", true);
}

// Shows the level-end interstitial; `closed` runs once it has closed, or at once when none shows.
void ShowLevelEndInterstitial(std::function<void()> closed) {
    AdsManager* ads = AdsManager::Instance();
    // Without a manager nobody else would run the callback, and LevelWin would never raise the
    // level.
    if (!ads) {
        closed();
        return;
    }
    ads->ShowInterstitial(kLevelEndPlacement, std::move(closed), false);
}
}  // namespace

// Levels up to 1 count as the tutorial and send two more events ahead of the level start. At level
// 1 the order is tutorial start "1", progress start "Level"/"1", then level start; at level 2 only
// the level start goes out.
void TestAds::StartLevel() {
    const int level = Tracking::CurrentLevel();
    if (level <= 1) {
        Tracking::LogTutStart(std::to_string(level));
        Tracking::LogProgressStart(kProgressName, std::to_string(level), "");
    }
    Tracking::LogLevelStart(level, false, 0, std::nullopt);
    Notice(fmt::format("Start Level {0}", level), false);
}

void TestAds::LevelWin() {
    const int level = Tracking::CurrentLevel();
    if (level <= 1) {
        Tracking::LogTutEnd(std::to_string(level));
        Tracking::LogProgressComplete(kProgressName, std::to_string(level), "");
    }
    // The result is tracked before the interstitial is asked for, so the event does not depend on
    // the ad showing or closing.
    Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    // The callback captures nothing and so does not need this component to be alive when the ad
    // closes. It builds the notice before raising the level: if the current level is 5 at that
    // moment, the text is "Win Level 5" and the increase follows.
    ShowLevelEndInterstitial([] {
        Notice(fmt::format("Win Level {0}", Tracking::CurrentLevel()), false);
        UserData::IncreaseCurrentLevel();
    });
}

// Mirrors LevelWin with a progress failure in place of the completion. The tutorial end is sent on
// a loss too, and the player's level stays as it is.
void TestAds::LevelLose() {
    const int level = Tracking::CurrentLevel();
    if (level <= 1) {
        Tracking::LogTutEnd(std::to_string(level));
        Tracking::LogProgressFail(kProgressName, std::to_string(level), "");
    }
    Tracking::LogLevelCompleted(false, false, "", nullptr, std::nullopt);
    // An empty lambda and not a null function: ShowLevelEndInterstitial calls it directly when
    // there is no manager, and calling an empty std::function throws.
    ShowLevelEndInterstitial([] {});
}

void TestAds::OnClickBottomButton() {
    Notice("Just use for checking whether banner ad overlap UI", false);
}

void TestAds::TestCore() {
    // Without the scene the cover would fade in and never lift again.
    if (engine::SceneManager::Current().BuildIndexOf(kTestCoreScene) < 0) {
        engine::Log::Error(fmt::format("[Test Ad] No scene named {0} is registered.", kTestCoreScene));
        return;
    }
    if (Transition* transition = Transition::Instance())
        transition->LoadScene(kTestCoreScene, true, true, true, nullptr, true);
}

void TestAds::TestSuite() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowDebugger();
}

// ---------------------------------------------------------------- banner

void TestAds::ShowBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner(kPlacement);
}

void TestAds::HideBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

void TestAds::DestroyBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->DestroyBanner();
}

void TestAds::ShowBannerAdmob() {
    if (AdmobMediation* admob = Admob()) admob->ShowBanner(kPlacement);
}

void TestAds::DestroyBannerAdmob() {
    if (AdmobMediation* admob = Admob()) admob->DestroyBanner();
}

void TestAds::ShowBannerMax() {
    if (MaxMediation* max = Max()) max->ShowBanner(kPlacement);
}

void TestAds::DestroyBannerMax() {
    if (MaxMediation* max = Max()) max->DestroyBanner();
}

// ---------------------------------------------------------------- MREC

void TestAds::SetMRecAreaActive(bool active) {
    if (!mrecContainer) return;
    if (engine::Transform* parent = mrecContainer->parent()) parent->gameObject().SetActive(active);
}

void TestAds::ShowMRec() {
    // The area comes on before the ad is asked for, so the container inside it is no longer
    // switched off by its parent when the call is made.
    SetMRecAreaActive(true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMRec(kPlacement, 0, std::nullopt);
}

// Leaves the area on, unlike DestroyMRec. TestAdsScreen::OnClick_Close therefore still sees an
// MREC as asked for and destroys the hidden one.
void TestAds::HideMRec() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideMRec();
}

void TestAds::DestroyMRec() {
    SetMRecAreaActive(false);
    if (AdsManager* ads = AdsManager::Instance()) ads->DestroyMRec();
}

void TestAds::ShowMRecAdmob() {
    SetMRecAreaActive(true);
    if (AdmobMediation* admob = Admob()) admob->ShowMRec(kPlacement);
}

void TestAds::DestroyMRecAdmob() {
    SetMRecAreaActive(false);
    if (AdmobMediation* admob = Admob()) admob->DestroyMRec();
}

void TestAds::ShowMRecMax() {
    SetMRecAreaActive(true);
    if (MaxMediation* max = Max()) max->ShowMRec(kPlacement);
}

void TestAds::DestroyMRecMax() {
    SetMRecAreaActive(false);
    if (MaxMediation* max = Max()) max->DestroyMRec();
}

// ---------------------------------------------------------------- full-screen advertisements

namespace {
// The manager's path and the direct ones log these same lines, so a line tells which format closed
// or paid out but not which network or path served it.
constexpr const char* kInterClosed = "[Test Ad] Interstitial completed.";
constexpr const char* kRewardEarned = "[Test Ad] RewardVideoAd earned reward.";
constexpr const char* kRewardClosed = "[Test Ad] RewardVideoAd close.";
constexpr const char* kRewardInterEarned = "[Test Ad] RewardInterstitialAd earned reward.";
constexpr const char* kRewardInterClosed = "[Test Ad] RewardInterstitialAd close.";
constexpr const char* kAoaClosed = "[Test Ad] AOA close.";
}  // namespace

void TestAds::ShowInterstitial() {
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial(kPlacement, Saying(kInterClosed), false);
}

void TestAds::ShowInterstitialAdmob() {
    if (AdmobMediation* admob = Admob()) admob->ShowInterstitial(kPlacement, Saying(kInterClosed));
}

void TestAds::ShowInterstitialMax() {
    if (MaxMediation* max = Max()) max->ShowInterstitial(kPlacement, Saying(kInterClosed));
}

void TestAds::ShowRewardVideo() {
    // The earned callback comes first and the closed one second. Both have the same type, so
    // swapping them would still compile and only the log would show it.
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardVideo(kPlacement, Saying(kRewardEarned), Saying(kRewardClosed), true);
}

void TestAds::ShowRewardVideoAdmob() {
    if (AdmobMediation* admob = Admob())
        admob->ShowRewardVideo(kPlacement, Saying(kRewardEarned), Saying(kRewardClosed));
}

void TestAds::ShowRewardVideoMax() {
    if (MaxMediation* max = Max())
        max->ShowRewardVideo(kPlacement, Saying(kRewardEarned), Saying(kRewardClosed));
}

void TestAds::ShowRewardInterstitial() {
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardInterstitial(kPlacement, Saying(kRewardInterEarned), Saying(kRewardInterClosed), true);
}

void TestAds::ShowAOA() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAOA(kAoaPlacement, Saying(kAoaClosed));
}

// ---------------------------------------------------------------- ironSource

void TestAds::ShowBannerIS() {
    TurnOnIronSourceFirst();
}

void TestAds::DestroyBannerIS() {
    TurnOnIronSourceFirst();
}

void TestAds::ShowMRecIS() {
    TurnOnIronSourceFirst();
}

void TestAds::DestroyMRecIS() {
    TurnOnIronSourceFirst();
}

void TestAds::ShowInterstitialIS() {
    TurnOnIronSourceFirst();
}

void TestAds::ShowRewardVideoIS() {
    TurnOnIronSourceFirst();
}

// ---------------------------------------------------------------- native views

void TestAds::ToggleNative(engine::GameObject* shown) {
    // Skipping `shown` keeps its state for the flip below; if it were hidden here as well, the
    // flip would turn it on every time and a second press could not hide it.
    for (engine::GameObject* view : {nativeUI.get(), nativeRawImage.get(), native3D.get()})
        if (view && view != shown) view->SetActive(false);
    if (shown) shown->SetActive(!shown->activeSelf());
}

void TestAds::ShowNative_UI() {
    ToggleNative(nativeUI.get());
}

void TestAds::ShowNative_RawImage() {
    ToggleNative(nativeRawImage.get());
}

void TestAds::ShowNative_3D() {
    ToggleNative(native3D.get());
}

}  // namespace vyn
