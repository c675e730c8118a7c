#pragma once
// A text that always shows one currency of the player data, counting up when it grows (with the
// counting sound when the change asks for it) and jumping when it drops. Large amounts show
// compactly (10K, 1M). E is the currency's change event on the bus; the display listens while
// it is enabled. Main thread only.
#include <cstdint>
#include <string>

#include "audio/SFX.h"
#include "audio/SoundEvent.h"
#include "core/data/UserData.h"
#include "core/events/EventListeners.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/world/Component.h"
#include "engine/world/Routine.h"
#include "ui/StringUtils.h"

namespace vyn {

// Digit strings shorter than 5 characters get separators, longer ones the compact form.
void SetCurrencyText(engine::Text* text, const std::string& digits);

template <class E>
class CurrencyListener : public engine::Component {
public:
    engine::Ref<engine::Text> currencyText;
    float animDuration = 0.3f;
    std::uint64_t currencyCache = 0;

    virtual vyn::CurrencyType CurrencyType() const = 0;
    virtual std::uint64_t Value() const = 0;
    virtual bool CanShowCounting(const E& e) const = 0;

    void UpdateVisual(bool showCounting) {
        const std::uint64_t value = Value();
        if (currencyCache >= value) {
            // A count-up still running would carry the text past the lower balance.
            if (counting_) StopRoutine(counting_);
            counting_ = {};
            currencyCache = value;
            Show();
            return;
        }
        if (counting_) StopRoutine(counting_);
        counting_ = StartRoutine(CountUp(currencyCache, value, showCounting));
    }

protected:
    void OnEnable() override {
        EventDispatcherExtension::AddListener<E>(this, Listen<&CurrencyListener::OnCurrencyChanged>(this),
                                                 true);
        currencyCache = Value();
        Show();
    }

    void OnCurrencyChanged(const E& e) { UpdateVisual(CanShowCounting(e)); }

private:
    void Show() { SetCurrencyText(currencyText.get(), std::to_string(currencyCache)); }

    engine::Routine CountUp(std::uint64_t from, std::uint64_t to, bool withSound) {
        if (from == to) co_return;
        if (withSound) {
            if (SFX* sfx = SFX::Instance()) sfx->PlaySound(SoundEvent::CurrencyCounting, 1.0f);
        }
        float elapsed = 0;
        while (elapsed < animDuration && currencyCache < to) {
            elapsed += engine::Time::deltaTime();
            const float share = animDuration > 0 ? engine::Clamp01(elapsed / animDuration) : 1.0f;
            currencyCache = from + static_cast<std::uint64_t>(static_cast<double>(to - from) * share);
            Show();
            co_await engine::NextFrame{};
        }
        currencyCache = to;
        Show();
    }

    engine::RoutineHandle counting_;
};

class CashListener : public CurrencyListener<UserData::OnCashChanged> {
public:
    vyn::CurrencyType CurrencyType() const override { return vyn::CurrencyType::Cash; }
    std::uint64_t Value() const override { return UserData::CurrentCash(); }
    bool CanShowCounting(const UserData::OnCashChanged& e) const override { return e.showCounting; }
};

class GemListener : public CurrencyListener<UserData::OnGemChanged> {
public:
    vyn::CurrencyType CurrencyType() const override { return vyn::CurrencyType::Gem; }
    std::uint64_t Value() const override { return UserData::CurrentGem(); }
    bool CanShowCounting(const UserData::OnGemChanged& e) const override { return e.showCounting; }
};

class TicketListener : public CurrencyListener<UserData::OnTicketChanged> {
public:
    vyn::CurrencyType CurrencyType() const override { return vyn::CurrencyType::Ticket; }
    std::uint64_t Value() const override { return UserData::CurrentTicket(); }
    bool CanShowCounting(const UserData::OnTicketChanged& e) const override { return e.showCounting; }
};

class CoinListener : public CurrencyListener<UserData::OnCoinChanged> {
public:
    vyn::CurrencyType CurrencyType() const override { return vyn::CurrencyType::Coin; }
    std::uint64_t Value() const override { return UserData::CurrentCoin(); }
    bool CanShowCounting(const UserData::OnCoinChanged& e) const override { return e.showCounting; }
};

}  // namespace vyn
