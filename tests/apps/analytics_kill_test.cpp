#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kServices[] = {"firebase", "appsflyer", "bytebrew", "facebook"};
constexpr long long kRoundSpan = 1'000'000;  // the probes of round r are numbered from r * kRoundSpan

// A child process whose standard output the test reads line by line.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            std::vector<char*> args;
            for (const std::string& arg : argv)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~Child() {
        Kill(SIGKILL);
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;  // deleted on purpose: one owner waits for the process
    Child& operator=(const Child&) = delete;

    // The next whole line, waiting until `until`; none when the time is up or the output ended.
    std::optional<std::string> ReadLine(Clock::time_point until) {
        while (true) {
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || out_ < 0) return std::nullopt;
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[4096];
            const ssize_t read = ::read(out_, chunk, sizeof chunk);
            if (read <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(read));
        }
    }
    // Signals the process and waits for it; the exit status (-1 when it was already reaped).
    int Kill(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        return Wait();
    }
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

class Collector {
public:
    Collector(std::string out, int port) : out_(std::move(out)), port_(port) {}
    // Starts the collector; answers the URL of its batches.
    std::string Start() {
        process_ = std::make_unique<Child>(
            std::vector<std::string>{TONKLE_COLLECTOR, "--out", out_, "--port", std::to_string(port_)});
        const auto line = process_->ReadLine(Clock::now() + std::chrono::seconds(20));
        if (!line) return {};
        std::smatch found;
        if (!std::regex_search(*line, found, std::regex("http://127\\.0\\.0\\.1:(\\d+)(/\\S+)"))) return {};
        port_ = std::stoi(found[1]);
        return found[0];
    }
    void Stop() { process_.reset(); }

private:
    std::string out_;
    int port_;
    std::unique_ptr<Child> process_;
};

// The probe numbers the collector holds, by service, each as often as it is there; read on from
// where the last reading stopped.
class CollectedProbes {
public:
    explicit CollectedProbes(std::filesystem::path events) : path_(std::move(events)) {}

    const std::map<std::string, std::multiset<long long>>& Read() {
        std::ifstream file(path_);
        file.seekg(offset_);
        for (std::string line; std::getline(file, line);) {
            if (file.eof()) break;  // a line still being written: read it next time
            offset_ += static_cast<std::streamoff>(line.size() + 1);
            Add(line);
        }
        return collected_;
    }

private:
    void Add(const std::string& line) {
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("name", "") != "kill_probe") return;
        // AppsFlyer and ByteBrew take their parameters as texts.
        const nlohmann::json& seq = event.at("params").at("seq");
        collected_[event.value("service", "")].insert(seq.is_string() ? std::stoll(seq.get<std::string>())
                                                                      : seq.get<long long>());
    }

    std::filesystem::path path_;
    std::streamoff offset_ = 0;
    std::map<std::string, std::multiset<long long>> collected_;
};

int Rounds() {
    const char* rounds = std::getenv("TONKLE_KILL_ROUNDS");
    return rounds ? std::max(3, std::atoi(rounds)) : 200;
}

// The program is killed at random moments while it logs events to the four services, 200 times,
// with the collector down for a stretch of the rounds. In the end the collector holds every
// event that had reached an outbox's database (every probe up to the last "durable" line of its
// round), each exactly once, and per round only an unbroken run of probes from the first: what
// is lost to a kill is a tail not yet committed, never an event in the middle.
TEST(AnalyticsKill, EveryCommittedEventArrivesOnceThroughKillsAndACollectorOutage) {
    testing_support::TempDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::filesystem::path events = dir.path() / "events.jsonl";
    Collector collector(events.string(), 0);
    const std::string url = collector.Start();
    ASSERT_FALSE(url.empty());

    const int rounds = Rounds();
    const int downFrom = rounds / 3, downTo = rounds / 2;
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> lifeMs(20, 400);
    std::map<int, long long> durable;  // by round: the last probe reported on the disk
    auto driver = [&](long long first, long long count, double seconds) {
        return std::make_unique<Child>(std::vector<std::string>{
            TONKLE_KILL_DRIVER, "--data", data, "--content", TONKLE_CONTENT_DIR, "--generated",
            TONKLE_GENERATED_DIR, "--collector", url, "--first", std::to_string(first), "--count",
            std::to_string(count), "--seconds", std::to_string(seconds)});
    };
    for (int round = 0; round < rounds; ++round) {
        if (round == downFrom) collector.Stop();
        if (round == downTo) {
            ASSERT_EQ(collector.Start(), url) << "the collector comes back on its port";
        }
        const long long first = round * kRoundSpan;
        durable[round] = first - 1;
        auto program = driver(first, kRoundSpan, 30);
        const auto ready = program->ReadLine(Clock::now() + std::chrono::seconds(30));
        ASSERT_EQ(ready.value_or("(nothing)"), "ready") << "round " << round;
        const auto killAt = Clock::now() + std::chrono::milliseconds(lifeMs(random));
        while (const auto line = program->ReadLine(killAt)) {
            if (line->rfind("durable ", 0) == 0) durable[round] = std::stoll(line->substr(8));
        }
        program->Kill(SIGKILL);
    }

    // A last run sends what the outboxes still hold, until the collector has every durable probe.
    CollectedProbes reader(events);
    auto complete = [&] {
        const auto& collected = reader.Read();
        for (const char* service : kServices) {
            const auto found = collected.find(service);
            for (const auto& [round, last] : durable)
                if (last >= round * kRoundSpan && (found == collected.end() || !found->second.count(last)))
                    return false;
        }
        return true;
    };
    {
        auto drain = driver(0, 0, 600);
        const auto until = Clock::now() + std::chrono::seconds(600);
        while (!complete() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        drain->Kill(SIGTERM);
    }
    collector.Stop();

    const auto& collected = reader.Read();
    long long probes = 0;
    for (const char* service : kServices) {
        SCOPED_TRACE(service);
        ASSERT_TRUE(collected.count(service));
        const std::multiset<long long>& seqs = collected.at(service);
        probes += static_cast<long long>(seqs.size());
        for (const auto& [round, last] : durable) {
            const long long first = round * kRoundSpan;
            const auto begin = seqs.lower_bound(first), end = seqs.lower_bound(first + kRoundSpan);
            long long expected = first;
            for (auto it = begin; it != end; ++it, ++expected)
                ASSERT_EQ(*it, expected)
                    << "round " << round << ": a probe repeated or missing in the middle";
            EXPECT_GT(expected, last) << "round " << round << ": probes up to " << last
                                      << " were on the disk, the collector has up to " << expected - 1;
        }
    }
    long long reportedDurable = 0;
    for (const auto& [round, last] : durable)
        reportedDurable += last - round * kRoundSpan + 1;
    EXPECT_GT(reportedDurable, rounds) << "the rounds lived long enough to commit events";
    std::printf("%d rounds, %lld probes reported on the disk per service, %lld probes collected in all\n",
                rounds, reportedDurable, probes);
}

}  // namespace
