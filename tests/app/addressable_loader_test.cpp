/*
 * Drives the addressable loader against JSON files and templates that each test supplies itself,
 * and checks what comes back through the callback, the log and the analytics reports. A test
 * writes or registers content, starts a load, then steps frames until the answer arrives, because
 * the tests expect it only after further frames. A failed load still answers, with a null pointer,
 * and leaves an "exception" event that the fixture turns into one line of text. The spawn tests
 * also count marker components in the scene to see what was placed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "SentEvents.h"
#include "World.h"
#include "analytics/Tracking.h"
#include "app/AddressableLoader.h"
#include "core/VynConfig.h"
#include "engine/resources/AssetReference.h"
#include "engine/world/Find.h"

using testing_support::World;

namespace {

struct Deck {
    int cards = 0;
};
// Found by the JSON library through argument-dependent lookup. `at` throws when "cards" is absent,
// which is what makes valid JSON of the wrong shape fail to load instead of giving a deck of 0
// cards.
void from_json(const nlohmann::json& json, Deck& deck) {
    deck.cards = json.at("cards").get<int>();
}

// Content of its own, in the test's data folder.
class Loader : public World {
protected:
    // The content path has to be the same "content" folder that Write fills, or no key would be
    // found.
    Loader() {
        engine::Application::Configure(
            {.dataPath = data_.str(), .contentPath = (data_.path() / "content").string()});
    }
    // The key becomes the file name, so a key with a slash would need a folder that is not created
    // here. The temporary stream closes at the end of its statement, so the text is written out
    // before a load starts.
    void Write(const std::string& key, const std::string& text) {
        std::filesystem::create_directories(data_.path() / "content" / "Addressables");
        std::ofstream(data_.path() / "content" / "Addressables" / (key + ".json")) << text;
    }
    // Runs frames until the callback came (or gives up after a second of frames).
    template <class T>
    std::optional<std::shared_ptr<T>> Load(const std::string& key) {
        // Two levels of emptiness: no value means the callback never came, while a value holding a
        // null pointer means it came without an asset.
        std::optional<std::shared_ptr<T>> answer;
        vyn::AddressableLoader::Instance()->LoadAsset<T>(key,
                                                         [&](std::shared_ptr<T> asset) { answer = asset; });
        for (int i = 0; i < 600 && !answer; ++i) {
            // The sleep lets real time pass between frames, so giving up takes at least 600 ms
            // however fast the frames run.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return answer;
    }
    // Runs frames until `done` holds (or gives up after a second of frames).
    void StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
    }
    // The failures reported to analytics in this run ("exception" events), in order.
    static std::vector<const testing_support::SentEvent*> Reports() {
        return testing_support::SentNamed("exception");
    }
    // Report `i` as "class.method: message".
    static std::string Report(size_t i) {
        // `at` throws when there are fewer reports than asked for, and a field missing from the
        // event shows as "?".
        const testing_support::SentEvent& event = *Reports().at(i);
        return testing_support::SentText(event, "class").value_or("?") + "." +
               testing_support::SentText(event, "method").value_or("?") + ": " +
               testing_support::SentText(event, "errormsg").value_or("?");
    }
};

// Marks the objects a template builds.
class Spawned : public engine::Component {};

TEST_F(Loader, AnExistingKeyLogsOnceAndAnswersTheAsset) {
    vyn::VynConfig::SetLogEnable(true);
    Write("Mode_1", R"({"cards": 3})");
    auto answer = Load<Deck>("Mode_1");
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->cards, 3);
    EXPECT_EQ(log_.Count("[AddressableLoader] LoadAsset successfully, name=Mode_1"), 1);
}

// Each key fails in its own way: no file, JSON cut off in the middle, valid JSON without "cards",
// and a path leading out of the Addressables folder. The loads run one after another, so report 0
// belongs to "Nowhere".
TEST_F(Loader, MissingMalformedAndMisshapenAssetsAreReportedAndAnsweredWithNothing) {
    Write("Broken", R"({"cards": )");
    Write("Misshapen", R"({"decks": 1})");
    for (const std::string key : {"Nowhere", "Broken", "Misshapen", "../escape"}) {
        auto answer = Load<Deck>(key);
        ASSERT_TRUE(answer.has_value()) << key << ": the callback came";
        EXPECT_FALSE(*answer) << key;
    }
    ASSERT_EQ(Reports().size(), 4u);
    EXPECT_EQ(Report(0).rfind("AddressableLoader.LoadAsset: Fail to load asset key=Nowhere, errormsg=", 0),
              0u)
        << Report(0);
}

// With no callback to wait for, the loop watches for the report itself.
TEST_F(Loader, WithoutACallbackTheReportIsStillMade) {
    vyn::AddressableLoader::Instance()->LoadAsset<Deck>("Nowhere", nullptr);
    for (int i = 0; i < 600 && Reports().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step();
    }
    EXPECT_EQ(Reports().size(), 1u);
}

// The first text of the reference finds the asset and the second only names it in messages, so the
// failure below mentions both: LostDeck as the key, Nowhere in the cause.
TEST_F(Loader, AReferenceLoadsByItsKeyAndIsNamedByItsSubObject) {
    vyn::VynConfig::SetLogEnable(true);
    Write("Mode_2", R"({"cards": 5})");
    std::optional<std::shared_ptr<Deck>> answer;
    vyn::AddressableLoader::Instance()->LoadAsset<Deck>(engine::AssetReference{"Mode_2", "ScaryDeck"},
                                                        [&](std::shared_ptr<Deck> deck) { answer = deck; });
    StepUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->cards, 5);
    EXPECT_EQ(log_.Count("[AddressableLoader] LoadAsset successfully, name=ScaryDeck"), 1);

    // Without the reset the earlier answer would end the wait at once.
    answer.reset();
    vyn::AddressableLoader::Instance()->LoadAsset<Deck>(engine::AssetReference{"Nowhere", "LostDeck"},
                                                        [&](std::shared_ptr<Deck> deck) { answer = deck; });
    StepUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Report(0).find("Fail to load asset key=LostDeck, errormsg=No asset with key 'Nowhere'"),
              std::string::npos)
        << Report(0);
}

TEST_F(Loader, SpawnPlacesOneCopyOfATemplateAndHandsOverTheTemplate) {
    vyn::VynConfig::SetLogEnable(true);
    auto source = std::make_shared<engine::Template>(
        "Singer", [](engine::GameObject& root) { root.AddComponent<Spawned>(); });
    engine::Addressables::RegisterTemplate("Characters/Singer", source);
    struct Request {
        const char* name;
        std::function<void(vyn::AddressableLoader::Callback<engine::Template>)> spawn;
    };
    auto* loader = vyn::AddressableLoader::Instance();
    // The same template is requested by key and by reference; the differing names let each success
    // line be counted once.
    const Request requests[] = {
        {"Characters/Singer",
         [&](auto callback) { loader->SpawnAsset<engine::Template>("Characters/Singer", callback); }},
        {"Singer",
         [&](auto callback) {
             loader->SpawnAsset<engine::Template>(engine::AssetReference{"Characters/Singer", "Singer"},
                                                  callback);
         }},
    };
    for (size_t i = 0; i < std::size(requests); ++i) {
        std::optional<engine::TemplateRef> answer;
        requests[i].spawn([&](engine::TemplateRef loaded) { answer = loaded; });
        // Copies stay in the scene between rounds: 0 before and 1 after the first, then 1 and 2.
        EXPECT_EQ(engine::FindObjectsOfType<Spawned>().size(), i)
            << "nothing placed before the load completes";
        StepUntil([&] { return answer.has_value(); });
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, source) << "the callback gets the loaded template, not the copy";
        EXPECT_EQ(engine::FindObjectsOfType<Spawned>().size(), i + 1) << requests[i].name;
        EXPECT_EQ(
            log_.Count(std::string("[AddressableLoader] LoadAsset successfully, name=") + requests[i].name),
            1);
    }
}

TEST_F(Loader, SpawnOfAMissingTemplateIsReportedAndPlacesNothing) {
    std::optional<engine::TemplateRef> answer;
    vyn::AddressableLoader::Instance()->SpawnAsset<engine::Template>(
        "Characters/Nobody", [&](engine::TemplateRef loaded) { answer = loaded; });
    StepUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    ASSERT_EQ(Reports().size(), 1u);
    // The error line has the whole message, the event its first 90 characters.
    const std::string message =
        "Fail to load asset key=Characters/Nobody, errormsg=No template with key 'Characters/Nobody'";
    EXPECT_EQ(log_.Count("[Tracking][AddressableLoader.LoadAsset] Exception: " + message), 1);
    // The message has 91 characters, so the event loses just the closing quote. The report names
    // LoadAsset although SpawnAsset was called.
    EXPECT_EQ(Report(0), "AddressableLoader.LoadAsset: " + message.substr(0, 90));

    // Without a callback the template is still placed.
    engine::Addressables::RegisterTemplate(
        "Characters/Quiet", std::make_shared<engine::Template>(
                                "Quiet", [](engine::GameObject& root) { root.AddComponent<Spawned>(); }));
    vyn::AddressableLoader::Instance()->SpawnAsset<engine::Template>("Characters/Quiet", nullptr);
    StepUntil([] { return !engine::FindObjectsOfType<Spawned>().empty(); });
    EXPECT_EQ(engine::FindObjectsOfType<Spawned>().size(), 1u);
}

// A type that is not a template goes through the same spawn call and arrives like a plain load.
TEST_F(Loader, SpawnOfADataAssetHandsItOver) {
    Write("Mode_1", R"({"cards": 3})");
    std::optional<std::shared_ptr<Deck>> answer;
    vyn::AddressableLoader::Instance()->SpawnAsset<Deck>("Mode_1",
                                                         [&](std::shared_ptr<Deck> deck) { answer = deck; });
    StepUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->cards, 3);
}

}  // namespace
