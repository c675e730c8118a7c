#include "core/data/UserData.h"

#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "core/events/EventDispatcher.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/PlayerPrefs.h"

namespace vyn {
namespace {

constexpr std::string_view kCurrentLevel = "CurrentLevel";
constexpr std::string_view kPlayTimes = "PlayTimes";
constexpr std::string_view kCompletedTutorial = "CompletedTutorial";
constexpr std::string_view kGdpr = "GDPR";
constexpr std::string_view kFirstInstall = "FirstInstall";
constexpr std::string_view kFirstSession = "FirstSession";
constexpr std::string_view kFcmToken = "FCMToken";

// True from the first FirstInstall query of a fresh installation until the run ends.
bool firstInstall = false;

std::function<void(const std::string&)>& CoinSpendingReport() {
    static std::function<void(const std::string&)> report;
    return report;
}

// The event bus side of the currency setters, kept in one place: called after the balance is
// stored, so that a listener reading it sees the new value.
template <class Changed>
void AnnounceCurrencyChange(bool showCounting) {
    EventDispatcher* bus = EventDispatcher::Instance();
    if (!bus) return;  // the bus is gone while the run shuts down
    Changed changed;
    changed.showCounting = showCounting;
    bus->Dispatch(changed);
}

// The tracking side of SetCoin.
void ReportCoinSpending(std::string_view placement) {
    const auto& report = CoinSpendingReport();
    if (report) report(std::string(placement));
}

// Each engine is a new run of the application, which begins with the flag down.
void ForgetFirstInstallWhenTheRunEnds() {
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { firstInstall = false; });
        return true;
    }();
    (void)registered;
}

}  // namespace

bool UserData::IsOwned(std::string_view key) {
    return HasKey(key);
}
void UserData::SetOwned(std::string_view key) {
    SetBool(key, true);
}

std::uint64_t UserData::CurrentCash() {
    return GetULong(CurrentCashKey, 0);
}
std::uint64_t UserData::CurrentCoin() {
    return GetULong(CurrentCoinKey, 0);
}
std::uint64_t UserData::CurrentGem() {
    return GetULong(CurrentGemKey, 0);
}
std::uint64_t UserData::CurrentTicket() {
    return GetULong(CurrentTicketKey, 0);
}

void UserData::SetCash(std::uint64_t value, bool showCountingEff) {
    SetULong(CurrentCashKey, value);
    AnnounceCurrencyChange<OnCashChanged>(showCountingEff);
}

void UserData::SetGem(std::uint64_t value, bool showCountingEff) {
    SetULong(CurrentGemKey, value);
    AnnounceCurrencyChange<OnGemChanged>(showCountingEff);
}

void UserData::SetTicket(std::uint64_t value, bool showCountingEff) {
    SetULong(CurrentTicketKey, value);
    AnnounceCurrencyChange<OnTicketChanged>(showCountingEff);
}

void UserData::SetCoin(std::uint64_t value, bool showCountingEff, std::optional<std::string_view> placement) {
    if (placement && !placement->empty() && value < CurrentCoin()) ReportCoinSpending(*placement);
    SetULong(CurrentCoinKey, value);
    AnnounceCurrencyChange<OnCoinChanged>(showCountingEff);
}

std::int32_t UserData::CurrentLevel() {
    return GetInt(kCurrentLevel, 1);
}

void UserData::IncreaseCurrentLevel() {
    const std::int32_t level = CurrentLevel();
    if (level == std::numeric_limits<std::int32_t>::max()) return;
    SetLevel(level + 1);
}

void UserData::SetLevel(std::int32_t levelName) {
    SetInt(kCurrentLevel, levelName);
}

std::uint64_t UserData::PlayTimes() {
    return GetULong(kPlayTimes, 0);
}
void UserData::SetPlayTimes(std::uint64_t value) {
    SetULong(kPlayTimes, value);
}

void UserData::IncreasePlayTimes() {
    const std::uint64_t times = PlayTimes();
    if (times == std::numeric_limits<std::uint64_t>::max()) return;
    SetPlayTimes(times + 1);
}

bool UserData::IsCompletedTutorial() {
    return GetBool(kCompletedTutorial, false);
}
void UserData::SetIsCompletedTutorial(bool value) {
    SetBool(kCompletedTutorial, value);
}

bool UserData::GDPRConsentRequested() {
    return HasKey(kGdpr);
}
bool UserData::GDPRConsentStatus() {
    return GetBool(kGdpr, true);
}
void UserData::SetGDPRConsentStatus(bool value) {
    SetBool(kGdpr, value);
}

// The entry is written again when DeleteAll removed it during a first run; otherwise the next run
// would count as a first installation too.
bool UserData::FirstInstall() {
    ForgetFirstInstallWhenTheRunEnds();
    if (HasKey(kFirstInstall)) return firstInstall;
    firstInstall = true;
    SetBool(kFirstInstall, false);
    return true;
}

bool UserData::FirstSession() {
    if (HasKey(kFirstSession)) return false;
    SetBool(kFirstSession, false);
    return true;
}

std::optional<std::string> UserData::FCMToken() {
    return GetString(kFcmToken, std::nullopt);
}
void UserData::SetFCMToken(std::optional<std::string_view> value) {
    SetString(kFcmToken, value);
}

void UserData::DeleteAll() {
    engine::PlayerPrefs::DeleteAll();
    // The store's file lives in the data folder: it is committed and let go of before the folder
    // goes, or later writes would land in a deleted file. The next use opens a fresh one.
    engine::PlayerPrefs::Close();
    const std::filesystem::path folder = engine::Application::persistentDataPath();
    std::error_code error;
    if (folder.empty() || !std::filesystem::exists(folder, error)) return;
    if (folder == folder.root_path()) {
        engine::Log::Error(
            fmt::format("UserData: refusing to delete {} as the data folder", folder.string()));
        return;
    }
    std::filesystem::remove_all(folder);
}

void UserData::SetCoinSpendingReport(std::function<void(const std::string& placement)> report) {
    CoinSpendingReport() = std::move(report);
}

}  // namespace vyn
