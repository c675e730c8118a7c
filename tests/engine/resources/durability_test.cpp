// A store written by a process that is killed at arbitrary moments: it always opens, it holds
// exactly one committed frame, and never one older than the last commit the writer reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "World.h"
#include "child/CrashFrame.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/resources/PreferenceStore.h"

extern char** environ;

namespace {

using engine::PreferenceStore;

// The writer running as a child process, with its standard output on a pipe.
class Writer {
public:
    explicit Writer(const std::filesystem::path& store) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string program = PREFS_CRASH_WRITER;
        std::string path = store.string();
        char* argv[] = {program.data(), path.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Writer() {
        Kill();
        if (out_ >= 0) ::close(out_);
    }
    Writer(const Writer&) = delete;  // deleted on purpose: one owner reaps the child
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid_ > 0 && out_ >= 0; }

    // Reads until the writer has printed the text; false when it died first.
    bool WaitFor(std::string_view text) {
        while (output_.find(text) == std::string::npos) {
            if (!ReadSome()) return false;
        }
        return true;
    }

    // Kills the writer and returns the last frame it reported saved (0 for none), with whether
    // it was still running, as a writer that stopped by itself has failed.
    std::pair<int, bool> Kill() {
        if (pid_ <= 0) return {0, false};
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        while (ReadSome()) {
        }
        const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return {LastSaved(), wasKilled};
    }

private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int LastSaved() const {
        const size_t end = output_.rfind('\n');
        if (end == std::string::npos) return 0;
        const size_t start = output_.rfind("saved ", end);
        if (start == std::string::npos) return 0;
        return std::stoi(output_.substr(start + 6, end - start - 6));
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

// Checks that the store holds exactly frame `counter` as the writer wrote it.
void ExpectWholeFrame(const PreferenceStore& store, int counter) {
    using namespace crash_frame;
    if (counter == 0) {
        EXPECT_FALSE(store.HasKey("blob"));
        return;
    }
    EXPECT_NE(counter % kUncommittedEvery, 0) << "a frame that was never committed on its own";
    for (int j = 0; j < kFloats; ++j)
        EXPECT_EQ(store.GetFloat(FloatKey(j), -1), FloatOf(counter, j));
    for (int j = 0; j < kTexts; ++j)
        EXPECT_EQ(store.GetString(TextKey(j)), TextOf(counter, j));
    EXPECT_EQ(store.GetString("blob"), BlobOf(counter));
    if (counter % 2 == 1) {
        EXPECT_EQ(store.GetString("odd"), OddOf(counter));
    } else {
        EXPECT_FALSE(store.HasKey("odd"));
    }
}

TEST(PreferenceStoreDurability, SurvivesTheWriterBeingKilledAtAnyMoment) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "prefs.sqlite";
    std::mt19937 random(20261222);  // fixed: the same moments in every run, as far as the scheduler allows
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    int previous = 0;

    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int saved = 0;
        {
            Writer writer(file);
            ASSERT_TRUE(writer.started());
            // Most rounds let it commit once, so that the kill lands among its writes; every
            // eighth round kills it at any moment from its start, while it opens the store and
            // recovers the log too.
            if (round % 8 != 7) {
                ASSERT_TRUE(writer.WaitFor("saved "));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            const auto [lastSaved, wasKilled] = writer.Kill();
            ASSERT_TRUE(wasKilled) << "the writer stopped by itself";
            saved = lastSaved;
        }
        engine::LogCapture log;
        PreferenceStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        ASSERT_EQ(log.CountOfType(engine::LogType::Error), 0);
        const int counter = store.GetInt("counter", 0);
        EXPECT_GE(counter, saved) << "a commit the writer reported is lost";
        EXPECT_GE(counter, previous) << "the store went back in time";
        ExpectWholeFrame(store, counter);
        previous = counter;
        if (HasFailure()) break;
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt-1"));
}

}  // namespace
