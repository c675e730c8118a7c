/*
 * Checks the consent simulator through the calls an app makes: update the consent information,
 * show a form if one is required, then ask whether ads may be requested. Most tests use a manual
 * clock with half a second of latency, so a call's completion arrives only in a later Advance, on
 * the simulator's thread. An answer to the form is kept in a state file, which a second simulator
 * reads to stand for a restart, and events go to a journal that the tests read back. The last test
 * runs in real time to let both threads use the simulator at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "platform/ads/gma/sim/ConsentSim.h"

using platform::gma::ump::ConsentFormStatus;
using platform::gma::ump::ConsentInformation;
using platform::gma::ump::ConsentRequestParameters;
using platform::gma::ump::ConsentStatus;
using platform::gma::ump::DebugGeography;
using platform::gma::ump::FormError;
using platform::gma::ump::FormErrorCode;
using platform::gma::ump::PrivacyOptionsRequirementStatus;
using platform::sim::ConsentAnswer;
using platform::sim::ConsentRegion;
using platform::sim::ConsentSim;
using platform::sim::ConsentSimSettings;

namespace {

using namespace std::chrono_literals;

// What a completion answered: nothing yet, no error, or the error's code.
struct Answered {
    // Counted rather than flagged, so that a completion called twice fails a test as surely as one
    // that is never called.
    int calls = 0;
    // Empty both before the completion and after a success; only together with `calls` does it
    // tell the two apart.
    std::optional<FormError> error;
    bool offMainThread = false;
};

class ConsentSimTest : public sim_test::SimTest {
protected:
    // Clears the installed ConsentInformation so that nothing from one test is still installed for
    // the next.
    ~ConsentSimTest() override { ConsentInformation::Install(nullptr); }

    // Half a second of latency is what the 500 ms steps in the helpers and tests rely on; change
    // them together. The overlay is off because these tests answer the form through Answer().
    static ConsentSimSettings Manual(ConsentRegion region = ConsentRegion::EEA) {
        return {.manual = true, .latencySeconds = 0.5, .region = region, .overlay = false};
    }
    static ConsentRequestParameters In(DebugGeography geography) {
        ConsentRequestParameters parameters;
        parameters.debug_settings.debug_geography = geography;
        return parameters;
    }

    // A completion that writes into `answered`; read it after the simulator's step.
    static platform::gma::ump::FormCompletion Into(Answered& answered) {
        // The thread id is taken when the completion is made, so Into must be called on the test's
        // thread. The Answered is held by reference and has to live until the completion has run.
        return [&answered, main = std::this_thread::get_id()](std::optional<FormError> error) {
            ++answered.calls;
            answered.error = std::move(error);
            answered.offMainThread = std::this_thread::get_id() != main;
        };
    }
    // The Answered can be a local here because the step of 500 ms equals the latency: the
    // completion has run before the function returns a copy. A simulator with a longer latency
    // would need a longer step.
    static Answered Update(ConsentSim& ump, DebugGeography geography = DebugGeography::Disabled) {
        Answered answered;
        ump.RequestConsentInfoUpdate(In(geography), Into(answered));
        ump.Advance(500ms);
        EXPECT_EQ(answered.calls, 1);
        EXPECT_TRUE(answered.offMainThread) << "completions run on the simulator's thread";
        return answered;
    }
    // Runs the consent flow up to the form on screen.
    static Answered& ShowForm(ConsentSim& ump, Answered& answered) {
        ump.LoadAndShowConsentFormIfRequired(Into(answered));
        ump.Advance();
        // The first step runs what is due now, the second covers the latency of loading the form.
        // When no form is required the completion has been called by the end of these steps;
        // otherwise it stays pending until Answer.
        ump.Advance(500ms);
        return answered;
    }
    static std::string StateFile() {
        std::ifstream in(ConsentSim::StatePath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Returns the event names in the order written. The journal is shared by the simulators a test
    // creates, so a test with several of them sees the earlier records too.
    static std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (const nlohmann::json& record : platform::sim::ReadJournal(ConsentSim::kName))
            events.push_back(record["event"]);
        return events;
    }
};

TEST_F(ConsentSimTest, InTheEEAEitherAnswerOfTheFormLetsAdsBeRequestedAndOutlivesARestart) {
    // Refusing counts as an answer too: both choices give Obtained and allow ads. The second round
    // can start from Unknown only because the first ends with Reset, which removes the state file.
    for (const ConsentAnswer answer : {ConsentAnswer::Consent, ConsentAnswer::DoNotConsent}) {
        const bool consent = answer == ConsentAnswer::Consent;
        SCOPED_TRACE(consent);
        {
            // The inner scope destroys this simulator before the next one is built, so the second
            // can know the answer only from the state file.
            ConsentSim ump(Manual());
            EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Unknown);
            EXPECT_FALSE(ump.CanRequestAds());
            EXPECT_FALSE(Update(ump).error);
            EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Required);
            EXPECT_EQ(ump.GetConsentFormStatus(), ConsentFormStatus::Available);
            EXPECT_EQ(ump.GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
            // Required means that an answer is still missing, so an update alone does not yet
            // allow ads.
            EXPECT_FALSE(ump.CanRequestAds());

            Answered form;
            ShowForm(ump, form);
            EXPECT_TRUE(ump.FormUp());
            EXPECT_EQ(form.calls, 0) << "the completion waits for the user";
            // Answer returns whether a form was there to take the answer. It takes the form down
            // at once, but the completion is checked only after the next Advance.
            EXPECT_TRUE(ump.Answer(answer));
            EXPECT_FALSE(ump.FormUp());
            EXPECT_FALSE(ump.Answer(answer)) << "the form is gone";
            ump.Advance();
            EXPECT_EQ(form.calls, 1);
            EXPECT_FALSE(form.error);
            EXPECT_TRUE(form.offMainThread);
            EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Obtained);
            EXPECT_TRUE(ump.CanRequestAds());
        }
        EXPECT_EQ(nlohmann::json::parse(StateFile()),
                  (nlohmann::json{{"answer", consent ? "consent" : "doNotConsent"}}));

        ConsentSim restarted(Manual());
        // The stored answer is loaded on construction, so a returning user may get ads before the
        // first update completes.
        EXPECT_EQ(restarted.GetConsentStatus(), ConsentStatus::Obtained) << "before any update";
        EXPECT_TRUE(restarted.CanRequestAds());
        EXPECT_FALSE(Update(restarted).error);
        EXPECT_EQ(restarted.GetConsentStatus(), ConsentStatus::Obtained);
        Answered again;
        ShowForm(restarted, again);
        EXPECT_EQ(again.calls, 1) << "nothing required: answered without a form";
        EXPECT_FALSE(restarted.FormUp());

        restarted.Reset();
        EXPECT_EQ(restarted.GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(restarted.CanRequestAds());
        EXPECT_FALSE(std::filesystem::exists(ConsentSim::StatePath()));
        // Without this update the status would stay Unknown. Required, rather than Obtained, shows
        // that neither the file nor memory still holds the answer.
        Update(restarted);
        EXPECT_EQ(restarted.GetConsentStatus(), ConsentStatus::Required) << "the answer is forgotten";
    }
    EXPECT_EQ(Problems(), 0);
}

TEST_F(ConsentSimTest, OutsideTheEEANothingIsRequiredAndTheDebugGeographyOverridesTheRegion) {
    struct Case {
        const char* what;
        ConsentRegion region;
        DebugGeography geography;
        ConsentStatus status;
    };
    // The last two cases set the region and the debug geography against each other, and the
    // geography wins both times. With Disabled, as in the first case, the region decides.
    const Case cases[] = {
        {"not in the EEA", ConsentRegion::NotEEA, DebugGeography::Disabled, ConsentStatus::NotRequired},
        {"debug outside the EEA", ConsentRegion::EEA, DebugGeography::NotEEA, ConsentStatus::NotRequired},
        {"debug in the EEA", ConsentRegion::NotEEA, DebugGeography::EEA, ConsentStatus::Required},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsentSim ump(Manual(c.region));
        EXPECT_FALSE(Update(ump, c.geography).error);
        EXPECT_EQ(ump.GetConsentStatus(), c.status);
        const bool required = c.status == ConsentStatus::Required;
        EXPECT_EQ(ump.CanRequestAds(), !required);
        EXPECT_EQ(ump.GetConsentFormStatus(),
                  required ? ConsentFormStatus::Available : ConsentFormStatus::Unavailable);
        Answered form;
        ShowForm(ump, form);
        EXPECT_EQ(ump.FormUp(), required);
        // Where a form is required it is left on screen unanswered, so its completion has not been
        // called. Where none is, the flow completes at once without one. No case answers a form,
        // so no state file carries over to the next.
        EXPECT_EQ(form.calls, required ? 0 : 1);
    }
}

TEST_F(ConsentSimTest, UpdatesAndFormsFailAsTheSettingsOrTheOrderOfCallsSay) {
    struct Case {
        const char* what;
        bool failUpdates;
        bool failForms;
        ConsentRegion region;
        bool update;                           // the consent information was updated first
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*call)(ConsentSim&, Answered&);  // the call that fails
        FormErrorCode code;
    };
    const auto loadAndShow = [](ConsentSim& ump, Answered& answered) {
        ump.LoadAndShowConsentFormIfRequired(Into(answered));
    };
    const auto update = [](ConsentSim& ump, Answered& answered) {
        ump.RequestConsentInfoUpdate({}, Into(answered));
    };
    const auto load = [](ConsentSim& ump, Answered& answered) { ump.LoadConsentForm(Into(answered)); };
    const auto show = [](ConsentSim& ump, Answered& answered) { ump.ShowConsentForm(Into(answered)); };
    const auto privacy = [](ConsentSim& ump, Answered& answered) {
        ump.ShowPrivacyOptionsForm(Into(answered));
    };
    // Failures fall into three kinds. Network comes from the failUpdates and failForms settings,
    // InvalidOperation from a call made too early or where it does not apply, and Unavailable from
    // loading a form where the region has none.
    const Case cases[] = {
        {"no network", true, false, ConsentRegion::EEA, false, update, FormErrorCode::Network},
        {"the form fails", false, true, ConsentRegion::EEA, true, loadAndShow, FormErrorCode::Network},
        {"the form fails to load", false, true, ConsentRegion::EEA, true, load, FormErrorCode::Network},
        {"a form before the update", false, false, ConsentRegion::EEA, false, loadAndShow,
         FormErrorCode::InvalidOperation},
        {"show before load", false, false, ConsentRegion::EEA, true, show, FormErrorCode::InvalidOperation},
        {"no form outside the EEA", false, false, ConsentRegion::NotEEA, true, load,
         FormErrorCode::Unavailable},
        {"no privacy options outside the EEA", false, false, ConsentRegion::NotEEA, true, privacy,
         FormErrorCode::InvalidOperation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsentSimSettings settings = Manual(c.region);
        settings.failUpdates = c.failUpdates;
        settings.failForms = c.failForms;
        ConsentSim ump(settings);
        if (c.update) {
            // The preparation has to succeed, or the error checked below could come from the
            // update and not from the call under test.
            ASSERT_FALSE(Update(ump).error);
        }
        // Taken just before the failing call, since it differs by case: Unknown without an update,
        // Required or NotRequired after one. A failure must leave it as it was.
        const ConsentStatus before = ump.GetConsentStatus();
        Answered answered;
        c.call(ump, answered);
        // Each step is twice the 500 ms latency, and the second gives work posted during the first
        // its own full latency.
        ump.Advance(1s);
        ump.Advance(1s);
        ASSERT_EQ(answered.calls, 1);
        ASSERT_TRUE(answered.error);
        EXPECT_EQ(answered.error->code(), c.code);
        EXPECT_FALSE(answered.error->message().empty());
        EXPECT_FALSE(ump.FormUp());
        EXPECT_EQ(ump.GetConsentStatus(), before);
        // The journal grows from case to case, so only its last record belongs to this one.
        EXPECT_EQ(Events().back(), "error");
    }
    ConsentSimSettings settings = Manual();
    settings.failUpdates = true;
    ConsentSim ump(settings);
    // The returned error is ignored here, as the table has already checked it; the point is that
    // ads stay blocked when no answer was stored earlier.
    Update(ump);
    EXPECT_FALSE(ump.CanRequestAds()) << "a failed update allows nothing";
}

TEST_F(ConsentSimTest, TheFormsLoadedAndShownByHandAndThePrivacyOptionsChangeTheAnswer) {
    ConsentSim ump(Manual());
    Update(ump);
    Answered loaded;
    // Loading by hand only fetches the form. Its completion comes after the latency and without
    // the user, while the completion of ShowConsentForm waits for an answer.
    ump.LoadConsentForm(Into(loaded));
    ump.Advance(500ms);
    ASSERT_EQ(loaded.calls, 1);
    EXPECT_FALSE(loaded.error);
    Answered shown;
    ump.ShowConsentForm(Into(shown));
    ump.Advance();
    ASSERT_TRUE(ump.Answer(ConsentAnswer::Consent));
    ump.Advance();
    EXPECT_EQ(shown.calls, 1);

    Answered second;
    // The first showing used up the loaded form, so a second needs another LoadConsentForm and
    // fails without it.
    ump.ShowConsentForm(Into(second));
    ump.Advance();
    ASSERT_TRUE(second.error) << "a loaded form shows once";
    EXPECT_EQ(second.error->code(), FormErrorCode::InvalidOperation);

    Answered privacy;
    // Needs no load by hand and works although consent is already obtained, because its purpose is
    // to let the user change the answer.
    ump.ShowPrivacyOptionsForm(Into(privacy));
    ump.Advance(500ms);
    EXPECT_TRUE(ump.FormUp());
    Answered meanwhile;
    // Refused while the first form is up, and the refusal must not disturb that form: the Answer
    // below still reaches it and completes `privacy` without an error.
    ump.ShowPrivacyOptionsForm(Into(meanwhile));
    ump.Advance(500ms);
    ASSERT_TRUE(meanwhile.error) << "one form at a time";
    EXPECT_TRUE(ump.Answer(ConsentAnswer::DoNotConsent));
    ump.Advance();
    EXPECT_EQ(privacy.calls, 1);
    EXPECT_FALSE(privacy.error);
    // Changing the answer to a refusal does not take back the permission to request ads; only the
    // stored answer changes.
    EXPECT_TRUE(ump.CanRequestAds());
    EXPECT_EQ(nlohmann::json::parse(StateFile())["answer"], "doNotConsent");
}

TEST_F(ConsentSimTest, TheJournalHoldsTheRequestsTheFormsAndTheAnswers) {
    ConsentSim ump(Manual());
    ConsentRequestParameters parameters = In(DebugGeography::EEA);
    parameters.debug_settings.debug_device_ids = {"SIMULATOR"};
    Answered updated;
    ump.RequestConsentInfoUpdate(parameters, Into(updated));
    // One millisecond short of the 500 ms latency, then exactly on it: a job due at the clock's
    // new time runs in that step.
    ump.Advance(499ms);
    EXPECT_EQ(updated.calls, 0) << "the update takes its latency";
    ump.Advance(1ms);
    EXPECT_EQ(updated.calls, 1);
    Answered form;
    ShowForm(ump, form);
    ump.Answer(ConsentAnswer::Consent);
    ump.Advance();
    ump.Reset();
    // "reset" comes last with the four earlier events still before it, so Reset clears the stored
    // answer but not the journal.
    EXPECT_EQ(Events(), (std::vector<std::string>{"consentInfoUpdate", "consentInfoUpdated", "formShown",
                                                  "consentAnswer", "reset"}));
    std::vector<nlohmann::json> records = platform::sim::ReadJournal(ConsentSim::kName);
    // The time differs from run to run, so it is removed to let the rest of the record be compared
    // as a whole. That way an added or missing field fails the test as well.
    records[0].erase("time");
    EXPECT_EQ(records[0], (nlohmann::json{{"event", "consentInfoUpdate"},
                                          {"debugGeography", "EEA"},
                                          {"underAgeOfConsent", false},
                                          {"testDeviceIds", {"SIMULATOR"}}}));
    EXPECT_EQ(records[1]["consentStatus"], "Required");
    EXPECT_EQ(records[3]["answer"], "consent");
}

TEST_F(ConsentSimTest, TheSettingsFileAndABrokenStateFileAreReadWithTheirMistakesLogged) {
    WriteFile("ump.json", R"({"latencySeconds": 2, "region": "NotEEA", "failUpdates": true, "failForms": true,
        "overlay": false})");
    ConsentSimSettings read = ConsentSimSettings::Load();
    EXPECT_EQ(read.latencySeconds, 2);
    EXPECT_EQ(read.region, ConsentRegion::NotEEA);
    EXPECT_TRUE(read.failUpdates);
    EXPECT_TRUE(read.failForms);
    EXPECT_FALSE(read.overlay);
    EXPECT_EQ(Problems(), 0);

    // Three mistakes, three problems: an unknown region, a negative latency and a key that is no
    // setting. Each bad value falls back to its default, EEA and 0.3, and loading still succeeds.
    WriteFile("ump.json", R"({"region": "US", "latencySeconds": -1, "geography": "EEA"})");
    read = ConsentSimSettings::Load();
    EXPECT_EQ(read.region, ConsentRegion::EEA);
    EXPECT_EQ(read.latencySeconds, 0.3);
    EXPECT_EQ(Problems(), 3);

    // In turn: cut-off JSON, valid JSON that is no object, an unknown answer and an answer of the
    // wrong type. Each counts as no stored answer, so the status falls back to Unknown.
    for (const char* broken : {"{\"answer\": ", "[]", R"({"answer": "maybe"})", R"({"answer": true})"}) {
        SCOPED_TRACE(broken);
        // Without this, the messages of an earlier case would satisfy the checks of a later one.
        log_.Clear();
        WriteFile("ump.state.json", broken);
        ConsentSim ump(Manual());
        EXPECT_EQ(ump.GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_TRUE(log_.Contains(ConsentSim::StatePath().string()));
        EXPECT_TRUE(log_.Contains("no answer is stored"));
    }
}

// The simulator's thread answers in real time while the test's thread reads and answers.
class ConsentSimThreadTest : public ConsentSimTest {};

TEST_F(ConsentSimThreadTest, TheMainThreadAnswersAndReadsWhileTheSimulatorsThreadCompletes) {
    ConsentSimSettings settings = Manual();
    // With a real-time clock nothing calls Advance, so the completions arrive by themselves on the
    // other thread. The 1 ms latency keeps the ten rounds short.
    settings.manual = false;
    settings.latencySeconds = 0.001;
    settings.overlay = true;
    ConsentSim ump(settings);
    for (int round = 0; round < 10; ++round) {
        std::promise<void> updated;
        ump.RequestConsentInfoUpdate({}, [&updated](std::optional<FormError>) { updated.set_value(); });
        ASSERT_EQ(updated.get_future().wait_for(10s), std::future_status::ready);
        std::promise<std::optional<FormError>> answered;
        ump.LoadAndShowConsentFormIfRequired(
            [&answered](std::optional<FormError> error) { answered.set_value(std::move(error)); });
        std::future<std::optional<FormError>> answer = answered.get_future();
        // Answer returns false until the form is up, so the loop polls for it. The two reads
        // inside are there to overlap with the simulator's thread while it puts the form up; their
        // results do not matter. Even rounds refuse and odd ones consent.
        while (!ump.Answer(round % 2 ? ConsentAnswer::Consent : ConsentAnswer::DoNotConsent)) {
            (void)ump.GetConsentStatus();
            (void)ump.CanRequestAds();
            std::this_thread::yield();
        }
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
        EXPECT_FALSE(answer.get());
        EXPECT_TRUE(ump.CanRequestAds());
        // Every round needs this. With a stored answer the next flow would complete without a
        // form, Answer would keep returning false, and the loop above would never end.
        ump.Reset();
    }
}

}  // namespace
