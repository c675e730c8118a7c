// The tracking facade's sending rules (name length, routing to the back-ends and the custom
// service, the one-parameter form, user properties), its retention properties over calendar days,
// a missing catalogue, and the event catalogue itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TrackingWorld.h"
#include "analytics/TrackingEvent.h"
#include "analytics/TrackingSettings.h"

using testing_support::TrackingWorld;
using vyn::api::analytics::ParameterBuilder;
using Service = vyn::api::analytics::Tracking::Service;
using vyn::api::analytics::TrackingEvent;
using vyn::api::analytics::TrackingSettings;

namespace {

using Facade = TrackingWorld;

const std::vector<std::string> kAllFour = {"Facebook", "Firebase", "AppsFlyer", "ByteBrew"};

// ---- sending

struct LengthCase {
    std::size_t length;
    bool textForm;  // LogEvent(name, parameter, value, service); else the map form
    bool sent;
};

// Below 40 characters a name goes to every back-end and the custom service; from 40 on nothing is
// sent and the error line names the length; an empty name is dropped without a line.
TEST_F(Facade, ANameOf39CharactersIsSentAndOneOf40IsRefusedWithItsLength) {
    const LengthCase cases[] = {
        {39, false, true}, {40, false, false}, {41, false, false}, {39, true, true},
        {40, true, false}, {0, false, false},  {0, true, false},
    };
    const ParameterBuilder placement = ParameterBuilder::Create("placement", std::string("home"));
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.textForm ? " text form" : " map form"));
        sdks.sent.clear();
        custom->events.clear();
        log_.Clear();
        const std::string name(c.length, 'e');
        if (c.textForm) {
            Tracking::LogEvent(name, "placement", "home", Service::All);
        } else {
            Tracking::LogEvent(name, &placement, Service::All);
        }
        EXPECT_EQ(sdks.sent.size(), c.sent ? 4u : 0u);
        if (c.sent) {
            EXPECT_EQ(Reached(name, 1), kAllFour);
        }
        EXPECT_EQ(custom->events.size(), c.sent ? 1u : 0u);
        const std::string error =
            "Event `" + name + "` length=" + std::to_string(c.length) + " too long! (must < 40)";
        EXPECT_EQ(log_.Count(error), c.length >= 40 ? 1 : 0);
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), c.length >= 40 ? 1 : 0);
    }
}

struct RouteCase {
    Service service;
    std::vector<std::string> backEnds;
};

// Each routing value reaches exactly its back-ends, in the order Facebook, Firebase, AppsFlyer,
// ByteBrew; Adjust and AppMetrica reach none. The custom service gets every event with its map.
TEST_F(Facade, EachRoutingValueReachesExactlyItsBackEndsInOrderAndAlwaysTheCustomService) {
    const RouteCase cases[] = {
        {Service::All, kAllFour},
        {Service::Firebase, {"Firebase"}},
        {Service::Facebook, {"Facebook"}},
        {Service::AppsFlyer, {"AppsFlyer"}},
        {Service::Adjust, {}},
        {Service::ByteBrew, {"ByteBrew"}},
        {Service::AppMetrica, {}},
        {Service::AllExceptAppsFlyerAdjustFacebook, {"Firebase", "ByteBrew"}},
    };
    ParameterBuilder two;
    two.Add("placement", "home").Add("level", std::int32_t{3});
    for (const RouteCase& c : cases) {
        for (const bool textForm : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.service) << (textForm ? " text form" : ""));
            sdks.sent.clear();
            custom->events.clear();
            if (textForm) {
                Tracking::LogEvent("routed", "placement", "home", c.service);
            } else {
                Tracking::LogEvent("routed", &two, c.service);
            }
            EXPECT_EQ(Reached("routed", textForm ? 1 : 2), c.backEnds);
            EXPECT_EQ(sdks.sent.size(), c.backEnds.size()) << "nothing else was sent";
            ASSERT_EQ(custom->events.size(), 1u);
            EXPECT_EQ(custom->events[0].name, "routed");
            ASSERT_TRUE(custom->events[0].parameters);
            EXPECT_EQ(custom->events[0].parameters->ToString(),
                      textForm ? "(placement=home)" : "(placement=home), (level=3)");
        }
    }
}

struct PlainCase {
    const char* parameter;
    const char* value;
    const char* customMap;  // the text form of the map the custom service gets
};

// A one-parameter event whose parameter name or value is empty goes to each back-end without
// parameters (Facebook's form without parameters sends nothing); the custom service gets the map
// the builder rules make: an empty text value is kept, an empty name is not.
TEST_F(Facade, AnEmptyParameterNameOrValueSendsTheEventWithoutParameters) {
    const PlainCase cases[] = {
        {"tut_id", "", "(tut_id=)"},
        {"", "3", ""},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.parameter << "] [" << c.value << "]");
        sdks.sent.clear();
        custom->events.clear();
        Tracking::LogEvent("tut_step", c.parameter, c.value, Service::All);
        EXPECT_EQ(Reached("tut_step", 0), (Names{"Firebase", "AppsFlyer", "ByteBrew"}));
        EXPECT_EQ(sdks.sent.size(), 3u);
        EXPECT_TRUE(sdks.facebook->events.empty());
        ASSERT_EQ(custom->events.size(), 1u);
        ASSERT_TRUE(custom->events[0].parameters);
        EXPECT_EQ(custom->events[0].parameters->ToString(), c.customMap);
    }
}

struct PropertyCase {
    const char* name;
    const char* value;
    bool set;
};

// A user property goes to Firebase and ByteBrew and to the custom service; an empty name or value
// sets nothing.
TEST_F(Facade, AUserPropertyReachesFirebaseByteBrewAndTheCustomServiceUnlessANameOrValueIsEmpty) {
    const PropertyCase cases[] = {{"level_max", "3", true}, {"", "3", false}, {"level_max", "", false}};
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.name << "] [" << c.value << "]");
        sdks.sent.clear();
        custom->properties.clear();
        Tracking::SetUserProperty(c.name, c.value);
        if (!c.set) {
            EXPECT_TRUE(sdks.sent.empty());
            EXPECT_TRUE(custom->properties.empty());
            continue;
        }
        EXPECT_EQ(sdks.sent, (Names{"Firebase property level_max=3", "ByteBrew property level_max=3"}));
        EXPECT_EQ(custom->properties, (std::vector<std::pair<std::string, std::string>>{{"level_max", "3"}}));
    }
}

// ---- retention

struct DayCase {
    int month, day, hour, minute;
    const char* daysPlayed;
    const char* retentionDay;
};

// Two seconds after the facade is made it reports the day counter and the whole days since the
// first start: 1 and 0 on the first day, then one more for every start on a later calendar day
// (several on one day counting several times), measured by calendar dates, not by 24 hours.
TEST_F(Facade, TheDayCounterAndTheRetentionDayFollowTheCalendarDaysOfTheStarts) {
    const DayCase cases[] = {
        {3, 10, 23, 50, "1", "0"},  // the first start ever
        {3, 11, 0, 10, "2", "1"},   // twenty minutes later, on the next calendar day
        {3, 11, 22, 0, "3", "1"},   // again that day
        {3, 15, 9, 0, "4", "5"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DayCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "start " << i + 1);
        SetNow(2026, c.month, c.day, c.hour, c.minute);
        if (i > 0) RestartRun();
        Advance(1.8);
        EXPECT_TRUE(custom->properties.empty()) << "not before two seconds";
        Advance(0.3);
        EXPECT_EQ(custom->properties, (std::vector<std::pair<std::string, std::string>>{
                                          {"days_played", c.daysPlayed}, {"retention_day", c.retentionDay}}));
        EXPECT_EQ(sdks.sent, (Names{std::string("Firebase property days_played=") + c.daysPlayed,
                                    std::string("ByteBrew property days_played=") + c.daysPlayed,
                                    std::string("Firebase property retention_day=") + c.retentionDay,
                                    std::string("ByteBrew property retention_day=") + c.retentionDay}));
        Advance(5);
        EXPECT_EQ(custom->properties.size(), 2u) << "once per run";
    }
    EXPECT_EQ(Tracking::FirstLoginDate().Civil().day, 10);
    EXPECT_EQ(Tracking::LastLoginDate().Civil().day, 15);
}

// ---- the catalogue

class FacadeWithoutCatalogue : public TrackingWorld {
protected:
    FacadeWithoutCatalogue() {
        // The facade has not named an event yet, so it has not taken the catalogue.
        TrackingSettings::Instance()->eventName.reset();
    }
};

// Operations that name events from the catalogue fail with the set-up error; the ad impression
// catches its own failure and reports it as an exception instead.
TEST_F(FacadeWithoutCatalogue, OperationsThatNeedItFailAndTheImpressionReportsTheFailure) {
    EXPECT_EQ(Tracking::EventName(), nullptr);
    EXPECT_EQ(log_.Count("[TrackingEvent] Setup tracking event first!"), 1);
    EXPECT_THROW(Tracking::LogAdInterAvailable(), std::logic_error);
    EXPECT_THROW(Tracking::LogLevelStart(1, false, 0, std::nullopt), std::logic_error);
    EXPECT_FALSE(Tracking::IsPlayingInLevel());
    EXPECT_TRUE(sdks.sent.empty());

    Tracking::LogAdImpression(Mediation::appLovin, "AppLovin", "inter", Tracking::AdSlotFormat::Inter, "USD",
                              0.5, "", "", "level_end");
    EXPECT_EQ(Reached("ad_impression"), Names{});
    ASSERT_EQ(testing_support::SentCount("exception"), 1);
    const std::string message =
        "mediation=appLovin, adNetwork=AppLovin, adType=Inter, revenue=0.5, errmsg=[TrackingEvent] Setup "
        "tracking event first!";
    EXPECT_EQ(testing_support::SentText(*testing_support::FirstSent("exception"), "errormsg"),
              message.substr(0, 90));
    EXPECT_EQ(log_.Count("[Tracking][Tracking.LogAdImpression] Exception: " + message), 1);
}

// A catalogue made from scratch holds the built-in values: most entries their own name, some a
// prefix or another name, some nothing until the asset sets them, and 30 as both last numbers.
TEST(TrackingCatalogue, ANewCatalogueHoldsTheBuiltInValues) {
    const TrackingEvent catalogue;
    EXPECT_EQ(catalogue.ad_inter_show_xcount_MaxEventCount, 30);
    EXPECT_EQ(catalogue.ad_reward_show_xcount_MaxEventCount, 30);
    struct Entry {
        std::string TrackingEvent::*field;
        const char* value;
    };
    const Entry entries[] = {
        {&TrackingEvent::ad_inter_show, "ad_inter_show"},
        {&TrackingEvent::vyn_ad_inter_show, "vyn_ad_inter_show"},
        {&TrackingEvent::ad_revenue_sdk, "ad_revenue_sdk"},
        {&TrackingEvent::af_inters_displayed_xcount, "af_inters_displayed_"},
        {&TrackingEvent::af_rewarded_displayed_param_placement, "reward_type"},
        {&TrackingEvent::property_current_level, "level"},
        {&TrackingEvent::af_complete_level_x, "completed_level_"},
        {&TrackingEvent::af_level_param_id, "lv"},
        {&TrackingEvent::win_level, "level_passed"},
        {&TrackingEvent::lose_level, "level_failed"},
        {&TrackingEvent::level_param_duration, "timeplayed"},
        {&TrackingEvent::level_param_id, "level"},
        {&TrackingEvent::ad_inter_show_x, ""},
        {&TrackingEvent::open_app, ""},
        {&TrackingEvent::level_param_timestamp, ""},
        {&TrackingEvent::use_booster_param, ""},
        {&TrackingEvent::aj_purchase, ""},
    };
    for (const Entry& entry : entries)
        EXPECT_EQ(catalogue.*entry.field, entry.value);
}

// The entries the catalogue leaves without a value until the asset sets them.
bool WithoutBuiltInValue(std::string_view entry) {
    static const std::vector<std::string_view> none = {"ad_inter_show_x",        "ad_inter_show_xcount",
                                                       "ad_reward_show_x",       "ad_reward_show_xcount",
                                                       "ad_reward_inter_show_x", "open_app",
                                                       "loading_start",          "loading_end",
                                                       "level_param_mode_id",    "level_param_timestamp",
                                                       "button_click_x",         "frame_show",
                                                       "frame_show_param",       "use_currency",
                                                       "use_currency_param",     "use_booster",
                                                       "use_booster_param"};
    return entry.starts_with("aj_") || std::find(none.begin(), none.end(), entry) != none.end();
}

// The shipped asset loads through the settings; every entry holds a value except ones the
// catalogue leaves without one, and every prefix entry holds one (an event name is joined to it).
TEST_F(Facade, TheShippedCatalogueLoadsWithAValueInEveryEntryThatNeedsOne) {
    const TrackingEvent* catalogue = Tracking::EventName();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue, TrackingSettings::Instance()->eventName.get());
    EXPECT_EQ(TrackingEvent::kTexts.size(), 126u);
    for (const auto& [entry, field] : TrackingEvent::kTexts) {
        if (WithoutBuiltInValue(entry) && !entry.ends_with("_x") && !entry.ends_with("_xcount")) continue;
        EXPECT_FALSE((catalogue->*field).empty()) << entry;
    }
    EXPECT_EQ(catalogue->ad_inter_show_xcount_MaxEventCount, 30);
    EXPECT_EQ(catalogue->ad_reward_show_xcount_MaxEventCount, 30);
}

struct AssetCase {
    const char* name;
    nlohmann::json asset;
    bool read;
};

// The asset replaces the entries it names and keeps the others; an unknown entry or a value of
// the wrong type is refused.
TEST(TrackingCatalogue, TheAssetSetsTheEntriesItNamesAndRefusesUnknownOnes) {
    const AssetCase cases[] = {
        {"known entries", {{"win_level", "won"}, {"ad_inter_show_xcount_MaxEventCount", 12}}, true},
        {"an unknown entry", {{"win_levle", "won"}}, false},
        {"text for a number", {{"ad_reward_show_xcount_MaxEventCount", "30"}}, false},
        {"a number for text", {{"win_level", 3}}, false},
        {"a negative number", {{"ad_inter_show_xcount_MaxEventCount", -1}}, false},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrackingEvent catalogue;
        if (!c.read) {
            EXPECT_THROW(c.asset.get_to(catalogue), std::runtime_error);
            continue;
        }
        c.asset.get_to(catalogue);
        EXPECT_EQ(catalogue.win_level, "won");
        EXPECT_EQ(catalogue.ad_inter_show_xcount_MaxEventCount, 12);
        EXPECT_EQ(catalogue.lose_level, "level_failed") << "the others keep their built-in values";
        EXPECT_EQ(catalogue.ad_reward_show_xcount_MaxEventCount, 30);
    }
}

}  // namespace
