// The in-game log console: who gets it, what it lists and hides, how its rows come and go, and
// that it stays bounded and in order while threads log and the main loop runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "World.h"
#include "core/VynConfig.h"
#include "core/pooling/PoolManager.h"
#include "debug/IngameLogcat.h"
#include "debug/LogItem.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"

using testing_support::World;
using vyn::logcat::IngameLogcat;
using vyn::logcat::LogItem;

namespace {

// The message part of a row's text "[time]: message\n\n<color=grey>origin</color>\n".
std::string MessageOf(const LogItem& row) {
    const std::string& text = row.messageText->text();
    const size_t start = text.find("]: ");
    const size_t end = text.find("\n\n", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return text.substr(start + 3, end - start - 3);
}

class Console : public World {
protected:
    Console() { LoadScene(); }

    IngameLogcat* Open(bool logEnable = true, bool cheatEnable = false) {
        vyn::VynConfig::SetLogEnable(logEnable);
        vyn::VynConfig::SetCheatEnable(cheatEnable);
        IngameLogcat::InitIngame();
        Step();
        return IngameLogcat::Initialized() ? IngameLogcat::Instance() : nullptr;
    }

    // The kept rows' messages that begin with `prefix`, oldest first.
    static std::vector<std::string> Rows(const IngameLogcat& console, const std::string& prefix = "") {
        std::vector<std::string> messages;
        for (const engine::Ref<LogItem>& row : console.allLogs())
            if (row && MessageOf(*row).starts_with(prefix)) messages.push_back(MessageOf(*row));
        return messages;
    }

    static LogItem* RowOf(const IngameLogcat& console, const std::string& message) {
        for (const engine::Ref<LogItem>& row : console.allLogs())
            if (row && MessageOf(*row) == message) return row.get();
        return nullptr;
    }

    // Row objects anywhere, pooled or kept, shown or not.
    static int RowObjects() {
        int rows = 0;
        for (engine::GameObject* object : engine::SceneManager::Current().survivingScene().AllObjects())
            if (object->GetComponent<LogItem>()) ++rows;
        return rows;
    }

    // Shown in the list (the list itself may be closed).
    static bool Shown(const LogItem* row) { return row && row->gameObject().activeSelf(); }

    // A finger taps the centre of the console's control of that name.
    void Tap(const std::string& name) {
        const std::optional<engine::Vector2> at = host().Locate(name);
        ASSERT_TRUE(at) << name << " is not on the screen";
        host().Tap(*at);
    }
    // The trigger button opens the list with its controls.
    void OpenList() { Tap("TriggerShowButton"); }

    void LoadScene() {
        engine::Resources::RegisterTemplate("IngameLogcat/IngameLogcat", IngameLogcat::DefaultTemplate());
        engine::SceneManager::Current().Register(0, "Loading", [] {
            engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        });
        engine::SceneManager::Current().LoadScene(0);
        Step();
    }
};

// Only full logging or the cheats keep the console; otherwise it goes at its start, before any
// row is made, and takes its log listener and memory handlers with it.
TEST_F(Console, StaysOnlyWithFullLoggingOrCheats) {
    struct Case {
        bool logEnable;
        bool cheatEnable;
        bool stays;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        Restart();
        log_.Clear();
        LoadScene();
        IngameLogcat* console = Open(c.logEnable, c.cheatEnable);
        engine::Log::Info("console probe");
        host().LowMemory();
        Step();
        const std::string name = fmt::format("log {0}, cheats {1}", c.logEnable, c.cheatEnable);
        EXPECT_EQ(console != nullptr, c.stays) << name;
        EXPECT_EQ(engine::FindObjectOfType<IngameLogcat>() != nullptr, c.stays) << name;
        EXPECT_EQ(RowObjects() > 0, c.stays) << name;
        if (console) {
            EXPECT_EQ(Rows(*console, "console probe").size(), 1u) << name;
        }
        // The low-memory handler writes its error line only while the console lives.
        EXPECT_EQ(log_.Count("LowMemory Warning!"), c.stays ? 1 : 0) << name;
    }
}

TEST_F(Console, ComesWithTheTriggerButtonShownAndTheListClosed) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->showing());
    EXPECT_TRUE(console->triggerShowButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(console->logRegion->activeSelf());
    OpenList();
    EXPECT_TRUE(console->logRegion->activeInHierarchy());
    Tap("CloseButton");
    EXPECT_FALSE(console->logRegion->activeSelf());
    Tap("TriggerShowButton");
    EXPECT_TRUE(console->logRegion->activeInHierarchy());
}

// Warnings start hidden; each toggle switches its own type over and shows its new state.
TEST_F(Console, WarningsAreHiddenUntilTheirToggleIsSwitchedOn) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    engine::Log::Info("type log");
    engine::Log::Warning("type warning");
    engine::Log::Error("type error");
    Step();
    LogItem* log = RowOf(*console, "type log");
    LogItem* warning = RowOf(*console, "type warning");
    LogItem* error = RowOf(*console, "type error");
    ASSERT_TRUE(log && warning && error);
    EXPECT_TRUE(Shown(log));
    EXPECT_FALSE(Shown(warning));
    EXPECT_TRUE(Shown(error));
    EXPECT_FALSE(console->warningLogButton->State());

    OpenList();
    Tap("WarningLogButton");
    EXPECT_TRUE(console->warningLogButton->State());
    EXPECT_TRUE(console->warningEnable());
    EXPECT_TRUE(Shown(warning));

    Tap("ErrorLogButton");
    Tap("NormalLogButton");
    EXPECT_FALSE(Shown(error));
    EXPECT_FALSE(Shown(log));
    EXPECT_TRUE(Shown(warning));
    EXPECT_FALSE(console->errorLogButton->State());
    EXPECT_FALSE(console->normalLogButton->State());
}

// Each type has its icon and colour; the text carries the time, the message and the origin.
TEST_F(Console, RowsShowTheirTypesIconColourAndTheOriginOfTheLine) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    engine::Log::Info("look log");
    engine::Log::Warning("look warning");
    engine::Log::Error("look error");
    Step();
    LogItem* log = RowOf(*console, "look log");
    LogItem* warning = RowOf(*console, "look warning");
    LogItem* error = RowOf(*console, "look error");
    ASSERT_TRUE(log && warning && error);
    EXPECT_EQ(log->messageText->color(), engine::Color::white());
    EXPECT_EQ(warning->messageText->color(), LogItem::kWarningColor);
    EXPECT_EQ(error->messageText->color(), LogItem::kErrorColor);
    EXPECT_EQ(warning->icon->sprite(), warning->warningIcon);
    EXPECT_EQ(error->icon->sprite(), error->errorIcon);
    EXPECT_NE(log->icon->sprite(), log->errorIcon);
    EXPECT_NE(log->icon->sprite(), log->warningIcon);
    EXPECT_TRUE(log->icon->sprite());

    const std::string& text = log->messageText->text();
    ASSERT_EQ(text.front(), '[');
    const std::string time = text.substr(1, text.find(']') - 1);
    EXPECT_EQ(text, "[" + time + "]: look log\n\n<color=grey>main thread</color>\n");
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(log->myMessage, "[" + time + "]: look log\n\n<color=grey>main thread</color>\n");

    log->ShowDetail();
    EXPECT_EQ(console->detailText->text(), text);
}

// The filter is compared in lower case with the rows' lower-case text, so capitals match rows
// written either way, those already there and those that come after.
TEST_F(Console, AFilterInCapitalsMatchesOldAndNewRows) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    engine::Log::Info("Alpha old");
    engine::Log::Info("beta old");
    Step();
    OpenList();
    console->inputFillter->ActivateInputField();
    console->inputFillter->Insert("ALPHA");
    console->inputFillter->Submit();
    EXPECT_TRUE(Shown(RowOf(*console, "Alpha old")));
    EXPECT_FALSE(Shown(RowOf(*console, "beta old")));

    engine::Log::Info("another alpha");
    engine::Log::Error("BETA new");
    Step();
    EXPECT_TRUE(Shown(RowOf(*console, "another alpha")));
    EXPECT_FALSE(Shown(RowOf(*console, "BETA new")));

    // A row hidden by both filters comes back only when both let it through.
    Tap("NormalLogButton");
    console->inputFillter->SetText("");
    console->inputFillter->Submit();
    EXPECT_FALSE(Shown(RowOf(*console, "beta old")));
    EXPECT_TRUE(Shown(RowOf(*console, "BETA new")));
    Tap("NormalLogButton");
    EXPECT_TRUE(Shown(RowOf(*console, "beta old")));
}

// The hide button puts the trigger away; three fingers leave it hidden, the fourth brings it back.
TEST_F(Console, FourFingersShowTheHiddenTriggerButton) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    OpenList();
    Tap("HideButton");
    EXPECT_FALSE(console->showing());
    EXPECT_FALSE(console->triggerShowButton->gameObject().activeSelf());
    EXPECT_FALSE(console->logRegion->activeSelf());
    for (int finger = 0; finger < 3; ++finger)
        host().Press(finger, {700.0f + 60 * static_cast<float>(finger), 300});
    EXPECT_FALSE(console->showing());
    host().Press(3, {900, 300});
    EXPECT_TRUE(console->showing());
    EXPECT_TRUE(console->triggerShowButton->gameObject().activeInHierarchy());
}

// Lines written on another thread wait in the queue and become rows at the next frame, in the
// order they were written, marked with the thread they came from.
TEST_F(Console, WorkerThreadLinesAppearInArrivalOrderOnTheNextFrame) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    std::thread worker([] {
        for (int i = 0; i < 50; ++i)
            engine::Log::Write(i % 5 == 4 ? engine::LogType::Error : engine::LogType::Log,
                               fmt::format("worker {0}", i));
    });
    worker.join();
    EXPECT_TRUE(Rows(*console, "worker").empty()) << "nothing before the frame";
    Step();
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(fmt::format("worker {0}", i));
    EXPECT_EQ(Rows(*console, "worker"), expected);
    const std::string& text = RowOf(*console, "worker 0")->messageText->text();
    EXPECT_NE(text.find("<color=grey>thread "), std::string::npos) << text;
}

// Clearing gives every row back to the pool; the next row starts the colours over.
TEST_F(Console, ClearReturnsEveryRowToThePool) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    console->bgColor1 = {1, 0, 0, 1};
    console->bgColor2 = {0, 0, 1, 1};
    for (int i = 0; i < 5; ++i)
        engine::Log::Info(fmt::format("clear {0}", i));
    Step();
    const size_t kept = console->allLogs().size();
    ASSERT_GE(kept, 5u);
    vyn::PoolManager& pool = *vyn::PoolManager::Instance();
    const int pooledBefore = pool.PooledCount(console->logItem);
    OpenList();
    Tap("ClearButton");
    EXPECT_TRUE(console->allLogs().empty());
    EXPECT_EQ(pool.PooledCount(console->logItem), pooledBefore + static_cast<int>(kept));
    EXPECT_EQ(console->logContainer->childCount(), 0);

    engine::Log::Info("after clear 0");
    engine::Log::Info("after clear 1");
    Step();
    ASSERT_EQ(Rows(*console, "after clear"), (std::vector<std::string>{"after clear 0", "after clear 1"}));
    EXPECT_EQ(console->allLogs()[0]->GetComponent<engine::Image>()->color(), console->bgColor1);
    EXPECT_EQ(console->allLogs()[1]->GetComponent<engine::Image>()->color(), console->bgColor2);
}

// The console keeps the newest kMaxRows rows: older ones go back to the pool and are reused, so
// the number of row objects stops growing; a flood between two frames waits in a queue of the
// same bound.
TEST_F(Console, KeepsTheNewestRowsUpToTheCap) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    engine::Log::SetConsoleEnabled(false);
    const int cap = IngameLogcat::kMaxRows;
    struct Batch {
        int lines;      // written before the next frame
        int firstKept;  // the oldest line kept after the frame
    };
    int written = 0;
    for (const Batch batch : {Batch{600, 0}, Batch{600, 200}, Batch{50, 250}, Batch{2500, 2750}}) {
        for (int i = 0; i < batch.lines; ++i)
            engine::Log::Info(fmt::format("cap {0}", written++));
        Step();
        const std::vector<std::string> rows = Rows(*console, "cap ");
        const int kept = std::min(written, cap);
        ASSERT_EQ(static_cast<int>(rows.size()), kept) << "after " << written;
        EXPECT_EQ(rows.front(), fmt::format("cap {0}", batch.firstKept));
        EXPECT_EQ(rows.back(), fmt::format("cap {0}", written - 1));
        EXPECT_LE(static_cast<int>(console->allLogs().size()), cap);
    }
    engine::Log::SetConsoleEnabled(true);
    EXPECT_EQ(console->skippedCount(), 1500u)
        << "the flood's oldest 1500 lines were pushed out while waiting";
    EXPECT_EQ(console->createdCount() + console->skippedCount(), console->receivedCount());
    // Row objects: the pool's and the kept ones, no more.
    EXPECT_EQ(RowObjects(), cap);
}

// The list follows new rows while it shows the newest one, and stays where a tester scrolled to.
TEST_F(Console, TheListFollowsNewRowsUnlessScrolledBack) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    OpenList();
    for (int i = 0; i < 30; ++i)
        engine::Log::Info(fmt::format("follow {0}", i));
    Step();
    engine::ScrollRect& scroll = *console->scrollView;
    EXPECT_LT(scroll.verticalNormalizedPosition(), 0.01f) << "at the newest row";
    Tap("WarningLogButton");
    engine::Log::Warning("follow warning");
    Step();
    EXPECT_LT(scroll.verticalNormalizedPosition(), 0.01f) << "still at the newest row";
    scroll.SetVerticalNormalizedPosition(1);
    engine::Log::Info("follow later");
    Step();
    EXPECT_GT(scroll.verticalNormalizedPosition(), 0.9f) << "where the tester scrolled to";
}

// The memory handlers: a low-memory notice is an error line; a change of the memory-use grade
// is logged once per new grade.
TEST_F(Console, LogsLowMemoryAndEachNewMemoryGrade) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    host().LowMemory();
    host().MemoryUsageChanged(engine::MemoryUsage::High);
    host().MemoryUsageChanged(engine::MemoryUsage::High);
    host().MemoryUsageChanged(engine::MemoryUsage::Critical);
    host().MemoryUsageChanged(engine::MemoryUsage::Low);
    EXPECT_EQ(log_.Count("LowMemory Warning!"), 1);
    EXPECT_EQ(log_.Count("OnMemoryChanged: High"), 1);
    EXPECT_EQ(log_.Count("OnMemoryChanged: Critical"), 1);
    EXPECT_EQ(log_.Count("OnMemoryChanged: Low"), 1);
    EXPECT_EQ(console->currentMemory(), engine::MemoryUsage::Low);
    Step();
    EXPECT_NE(RowOf(*console, "LowMemory Warning!"), nullptr);
}

// Four threads write 10,000 lines each while the main loop runs frames. Every line passes the
// console once: it becomes a row (seen here after the frame that made it) or, when newer lines
// would push it out before its frame, is dropped from the queue and counted. Each thread's rows
// come in its own order, and the rows kept at the end are the newest ones seen, capped.
TEST_F(Console, FourThreadsLoggingWhileFramesRunKeepEveryLineOnceInOrder) {
    IngameLogcat* console = Open();
    ASSERT_NE(console, nullptr);
    constexpr int kThreads = 4;
    constexpr int kLines = 10000;
    engine::Log::SetConsoleEnabled(false);
    const std::uint64_t receivedBefore = console->receivedCount();
    const std::uint64_t skippedBefore = console->skippedCount();
    std::uint64_t created = console->createdCount();

    std::vector<std::string> seen;
    auto collect = [&] {
        const std::uint64_t fresh = console->createdCount() - created;
        created = console->createdCount();
        const auto& rows = console->allLogs();
        ASSERT_LE(fresh, rows.size()) << "a frame makes at most the rows it keeps";
        for (size_t i = rows.size() - fresh; i < rows.size(); ++i)
            seen.push_back(MessageOf(*rows[i]));
    };

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &running] {
            for (int n = 0; n < kLines; ++n)
                engine::Log::Info(fmt::format("load {0} {1}", t, n));
            running.fetch_sub(1);
        });
    while (running.load() > 0) {
        Step();
        collect();
    }
    for (std::thread& thread : threads)
        thread.join();
    Step();
    collect();
    engine::Log::SetConsoleEnabled(true);

    const std::uint64_t received = console->receivedCount() - receivedBefore;
    const std::uint64_t skipped = console->skippedCount() - skippedBefore;
    EXPECT_EQ(received, static_cast<std::uint64_t>(kThreads * kLines));
    EXPECT_EQ(seen.size() + skipped, received);

    std::map<int, int> last;  // each thread's last line seen
    for (const std::string& line : seen) {
        int t = -1, n = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "load %d %d", &t, &n), 2) << line;
        auto [entry, first] = last.try_emplace(t, n);
        if (!first) {
            EXPECT_GT(n, entry->second) << "thread " << t << " out of order or twice";
            entry->second = n;
        }
    }
    ASSERT_EQ(console->allLogs().size(), static_cast<size_t>(IngameLogcat::kMaxRows));
    const std::vector<std::string> kept = Rows(*console);
    EXPECT_EQ(kept, std::vector<std::string>(seen.end() - IngameLogcat::kMaxRows, seen.end()));
}

}  // namespace
