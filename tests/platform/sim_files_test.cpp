/*
 * Checks how simulators read their settings, write and read back their journals, and turn names
 * into paths in the sim folder. Settings tests write a JSON file, load it and compare the result
 * with the defaults; journal tests append through SimJournal and read the lines back with
 * ReadJournal. Bad input is expected to be logged and survived, so the tests look at the log as
 * well as at the values. A missing settings file is the exception: it is normal and logs nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "engine/core/LogCapture.h"
#include "platform/sim/SimFiles.h"

using platform::sim::ReadJournal;
using platform::sim::SimJournal;
using platform::sim::SimSettings;

namespace {

// The order shows in the log message that lists the choices. Matching is by exact case, so "Flaky"
// is refused.
constexpr std::array<std::string_view, 3> kModes = {"steady", "flaky", "silent"};

// What a simulator with three settings reads from sim/device.json.
struct Read {
    // These initial values serve as the fallbacks in Load(), so a default Read means that the file
    // contributed nothing.
    bool enabled = true;
    double rate = 0.5;
    std::string mode = "steady";
    bool operator==(const Read&) const = default;
};

class Settings : public sim_test::SimTest {
protected:
    // The list names the settings the file may hold; any other key is logged as unknown. Each
    // getter then checks its own value and falls back alone, so one wrong setting does not discard
    // the others.
    Read Load() const {
        const SimSettings file = SimSettings::Load("device", {"enabled", "rate", "mode"});
        Read defaults;
        return {file.Bool("enabled", defaults.enabled), file.Number("rate", defaults.rate, 0, 1),
                file.Choice("mode", defaults.mode, kModes)};
    }
};

TEST_F(Settings, AGoodFileGivesItsValues) {
    // All three values differ from the defaults, so a fallback cannot pass for a value read.
    WriteFile("device.json", R"({"enabled": false, "rate": 0.25, "mode": "flaky"})");
    EXPECT_EQ(Load(), (Read{false, 0.25, "flaky"}));
    EXPECT_EQ(Problems(), 0);
}

// Unlike an empty file, which is logged as not being JSON.
TEST_F(Settings, AMissingFileGivesTheDefaultsWithoutAComplaint) {
    EXPECT_EQ(Load(), Read{});
    EXPECT_EQ(Problems(), 0);
}

TEST_F(Settings, WhatIsWrongIsLoggedWithThePathAndTheDefaultsStandIn) {
    struct Case {
        const char* text;
        Read expected;
        std::vector<std::string> messages;
    };
    // Empty braces for `expected` mean the defaults. In the last case the misspelt key leaves
    // `enabled` at true while the other two values are taken, and the rate of 0 shows that the
    // lower bound is allowed.
    const Case cases[] = {
        {R"({"enabled": fals)", {}, {"is not JSON; using the defaults"}},
        {"", {}, {"is not JSON; using the defaults"}},
        {R"([{"enabled": false}])", {}, {"must hold one JSON object of settings; using the defaults"}},
        {R"({"enabled": "no", "rate": "fast", "mode": 2})",
         {},
         {R"("enabled" must be true or false; using true)",
          R"("rate" must be a number from 0 to 1; using 0.5)",
          R"("mode" must be one of steady, flaky, silent; using steady)"}},
        {R"({"rate": 1.5, "mode": "Flaky"})",
         {},
         {R"("rate" must be a number from 0 to 1; using 0.5)", R"("mode" must be one of)"}},
        {R"({"enabeld": false, "rate": 0, "mode": "silent"})",
         {true, 0, "silent"},
         {R"(unknown setting "enabeld" ignored)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a message from an earlier case could satisfy the checks of this one.
        log_.Clear();
        WriteFile("device.json", c.text);
        EXPECT_EQ(Load(), c.expected);
        // An equal count also rules out extra complaints: the case with three wrong types must log
        // exactly three.
        EXPECT_EQ(Problems(), static_cast<int>(c.messages.size()));
        for (const std::string& message : c.messages) {
            EXPECT_TRUE(log_.Contains(message)) << message;
            EXPECT_TRUE(log_.Contains(SimFile("device.json").string() + ": " + message)) << "names the file";
        }
    }
}

TEST_F(Settings, AFolderInPlaceOfTheFileIsLoggedAndGivesTheDefaults) {
    // Makes a directory named device.json, so the path exists but cannot be read as settings.
    std::filesystem::create_directories(SimFile("device.json"));
    EXPECT_EQ(Load(), Read{});
    EXPECT_TRUE(log_.Contains("device.json: is not a file; using the defaults"));
}

TEST_F(Settings, ATextSettingTakesAnyTextAndRefusesOtherTypes) {
    WriteFile("device.json", R"({"source": "http://127.0.0.1:8787/template", "name": 7, "empty": ""})");
    const SimSettings file = SimSettings::Load("device", {"source", "name", "empty"});
    EXPECT_EQ(file.Text("source", "none"), "http://127.0.0.1:8787/template");
    EXPECT_EQ(file.Text("empty", "fallback"), "") << "an empty text is a value";
    EXPECT_EQ(file.Text("missing", "fallback"), "fallback");
    // Checked before `name` is asked for: loading does not complain about the 7, only asking for
    // it as text does. The undeclared "missing" falls back silently too.
    EXPECT_EQ(Problems(), 0);
    EXPECT_EQ(file.Text("name", "device"), "device");
    EXPECT_TRUE(log_.Contains(R"("name" must be a text; using device)"));
}

TEST(SimFiles, OnlyPlainNamesMakePathsInsideTheSimFolder) {
    testing_support::TempDir data;
    // The sim folder lies under the data path, so this has to be set before the first path is
    // built.
    engine::Application::Configure({.dataPath = data.str()});
    engine::LogCapture log;
    EXPECT_EQ(platform::sim::SimFilePath("ad_network2", ".json"), data.path() / "sim" / "ad_network2.json");
    // Refused are the empty name, anything with a path separator, a capital letter and a leading
    // digit. The accepted name above shows that underscores and later digits are fine.
    for (const char* name : {"", "../prefs", "sim/vibrator", "Vibrator", "2fa", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::sim::SimFilePath(name, ".json").empty());
    }
    // One error for each refused name and none for the accepted one.
    EXPECT_EQ(log.CountOfType(engine::LogType::Error), 6);
}

class Journal : public sim_test::SimTest {};

TEST_F(Journal, RecordsComeBackInOrderWithTheirTimeFirst) {
    {
        SimJournal journal("device");
        journal.Append({{"event", "shown"}, {"placement", "home"}});
        journal.Append({{"event", "paid"}, {"value", 0.02}, {"currency", "USD"}});
    }
    SimJournal reopened("device");  // a new run appends to what the last one wrote
    // In nlohmann::json a brace list becomes an object only if every element is a pair starting
    // with a string. So "extra" is an object and "names" an array, which the index [1] below
    // relies on.
    reopened.Append({{"event", "closed"}, {"extra", {{"reason", "user"}, {"names", {"a", "ü"}}}}});

    const auto records = ReadJournal("device");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["event"], "shown");
    EXPECT_EQ(records[0]["placement"], "home");
    EXPECT_EQ(records[1]["value"], 0.02);
    EXPECT_EQ(records[2]["extra"]["names"][1], "ü");
    const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (const auto& record : records)
        EXPECT_TRUE(std::regex_match(record.value("time", ""), utc)) << record.dump();

    // Reads the raw lines, because nlohmann::json sorts its keys and a parsed record no longer
    // shows which came first. rfind from position 0 matches only at the start of the line.
    std::ifstream in(reopened.path());
    std::string line;
    while (std::getline(in, line))
        EXPECT_EQ(line.rfind(R"({"time":")", 0), 0u) << line;
    EXPECT_EQ(Problems(), 0);
}

TEST_F(Journal, ANonObjectIsRefusedAndTextThatIsNotUtf8IsReplaced) {
    SimJournal journal("device");
    journal.Append(nlohmann::ordered_json::array({1, 2}));
    journal.Append(nlohmann::ordered_json("loose text"));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 2);
    // The byte 0xFF cannot occur in UTF-8. It comes back as U+FFFD, the three bytes EF BF BD, and
    // the rest of the text is kept.
    journal.Append({{"name", std::string("bad \xff byte")}});

    const auto records = ReadJournal("device");
    // The two refused values left no line behind.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["name"], "bad \xEF\xBF\xBD byte");
}

// Each thread writes its own letter, 'a' to 'h', so a line mixed from two threads would fail to
// parse or show a foreign letter. Six records per thread have 20000 characters, the others at most
// 60.
TEST_F(Journal, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 8;
    constexpr int kRecords = 300;
    SimJournal journal("device");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&journal, t] {
            for (int i = 0; i < kRecords; ++i) {
                // Some records are longer than a stream's buffer, so a split write would show.
                const size_t length = i % 50 == 0 ? 20000 : static_cast<size_t>(i % 7) * 10;
                journal.Append(
                    {{"thread", t}, {"index", i}, {"text", std::string(length, static_cast<char>('a' + t))}});
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const auto records = ReadJournal("device");
    EXPECT_EQ(records.size(), static_cast<size_t>(kThreads * kRecords));
    EXPECT_EQ(Problems(), 0) << "every line parses";
    // next[t] is the index expected next from thread t. Threads may interleave freely, but each
    // one's records must count up from 0; together with the total of 2400 this rules out lost and
    // repeated records.
    std::vector<int> next(kThreads, 0);
    for (const auto& record : records) {
        const int t = record.at("thread").get<int>();
        const int i = record.at("index").get<int>();
        ASSERT_EQ(i, next[t]) << "a thread's records keep their order";
        ++next[t];
        // Must stay the same formula as in the writing threads.
        const size_t length = i % 50 == 0 ? 20000 : static_cast<size_t>(i % 7) * 10;
        EXPECT_EQ(record.at("text"), std::string(length, static_cast<char>('a' + t)));
    }
}

TEST_F(Journal, AJournalThatCannotBeOpenedIsLoggedAndDropsItsRecords) {
    std::filesystem::create_directories(SimFile("device.jsonl"));  // a folder where the file goes
    SimJournal journal("device");
    journal.Append({{"event", "shown"}});
    // One error covers both the failed opening and the dropped record.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1);
    EXPECT_TRUE(log_.Contains("device.jsonl: cannot be written"));
}

TEST_F(Journal, ABrokenLineIsSkippedWithItsNumber) {
    WriteFile("device.jsonl", "{\"event\":\"a\"}\n{\"event\":\"b\n42\n{\"event\":\"c\"}\n");
    const auto records = ReadJournal("device");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["event"], "c");
    EXPECT_TRUE(log_.Contains("device.jsonl: line 2 is not a JSON object; skipped"));
    EXPECT_TRUE(log_.Contains("device.jsonl: line 3 is not a JSON object; skipped"));
}

}  // namespace
