#pragma once
// The player's own progress and account-like flags: currencies, level, play count, first-run
// flags, consent, the push token, the tutorial flag and owned items and modes, all kept in the
// secure preference store. Static. Main thread only.
//
// NOTE: an owned item or mode is stored under its identifier itself, in the same key space as
// every other secure entry; an identifier must differ from every key name stored anywhere else.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/data/SecureData.h"
#include "core/events/IEventParam.h"

namespace vyn {

// The currency selector of the currency displays and the debug tools.
enum class CurrencyType { Cash = 0, Gem = 1, Ticket = 2, Coin = 3 };

class UserData : public core::data::SecureData {
public:
    static constexpr std::string_view CurrentCashKey = "CurrentCash";
    static constexpr std::string_view CurrentCoinKey = "CurrentCoin";
    static constexpr std::string_view CurrentGemKey = "CurrentGem";
    static constexpr std::string_view CurrentTicketKey = "CurrentTicket";

    // Raised on the event bus after the new balance is stored. showCounting: the display counts
    // up or down to the new value rather than jumping to it.
    struct OnCashChanged : observer::IEventParam {
        bool showCounting = false;
    };
    struct OnCoinChanged : observer::IEventParam {
        bool showCounting = false;
    };
    struct OnGemChanged : observer::IEventParam {
        bool showCounting = false;
    };
    struct OnTicketChanged : observer::IEventParam {
        bool showCounting = false;
    };

    static bool IsOwned(std::string_view key);
    static void SetOwned(std::string_view key);

    static std::uint64_t CurrentCash();
    static std::uint64_t CurrentCoin();
    static std::uint64_t CurrentGem();
    static std::uint64_t CurrentTicket();
    static void SetCash(std::uint64_t value, bool showCountingEff);
    static void SetGem(std::uint64_t value, bool showCountingEff);
    static void SetTicket(std::uint64_t value, bool showCountingEff);
    // A lower balance with a placement is reported as spending before it is stored.
    static void SetCoin(std::uint64_t value, bool showCountingEff, std::optional<std::string_view> placement);

    static std::int32_t CurrentLevel();
    static void IncreaseCurrentLevel();  // stays at the largest level rather than wrapping
    static void SetLevel(std::int32_t levelName);

    static std::uint64_t PlayTimes();
    static void SetPlayTimes(std::uint64_t value);
    static void IncreasePlayTimes();

    static bool IsCompletedTutorial();
    static void SetIsCompletedTutorial(bool value);

    // True once a consent answer has been stored.
    static bool GDPRConsentRequested();
    static bool GDPRConsentStatus();  // true while no answer is stored
    static void SetGDPRConsentStatus(bool value);

    // True from its first query to the end of the first run after installation (or DeleteAll).
    static bool FirstInstall();
    // True for the very first query ever, false from the next one on.
    static bool FirstSession();

    static std::optional<std::string> FCMToken();
    static void SetFCMToken(std::optional<std::string_view> value);

    // Clears the whole preference store, then deletes the data folder; a failure to delete the
    // folder throws std::filesystem::filesystem_error, with the preferences already cleared.
    static void DeleteAll();

    // Where SetCoin reports spending: the tracking facade sets Tracking.LogUseCurrency here.
    // An empty function reports nothing.
    static void SetCoinSpendingReport(std::function<void(const std::string& placement)> report);
};

}  // namespace vyn
