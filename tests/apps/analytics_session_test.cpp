#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"

namespace {

constexpr const char* kServices[] = {"firebase", "appsflyer", "bytebrew", "facebook"};

// Every record the program handed to an outbox: the ones exported as JSON lines and the ones
// still waiting in the outbox's database.
std::vector<nlohmann::json> HandedOver(const std::filesystem::path& simFolder, const std::string& service) {
    std::vector<nlohmann::json> records;
    std::ifstream exported(simFolder / (service + "-sent.jsonl"));
    for (std::string line; std::getline(exported, line);)
        if (!line.empty()) records.push_back(nlohmann::json::parse(line));
    sqlite3* db = nullptr;
    const std::string database = (simFolder / (service + "-outbox.sqlite")).string();
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT body FROM outbox ORDER BY seq", -1, &select, nullptr) == SQLITE_OK)
            while (sqlite3_step(select) == SQLITE_ROW)
                records.push_back(
                    nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return records;
}

// The vocabulary of the shipped catalogue: its entries' values (the prefix entries, ending in _x
// or _xcount, as prefixes) and the names it lists as the system's own.
struct Vocabulary {
    std::set<std::string> names;
    std::vector<std::string> prefixes;

    bool Knows(const std::string& name) const {
        if (names.count(name)) return true;
        for (const std::string& prefix : prefixes)
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Vocabulary Catalogue() {
    std::ifstream file(std::string(TONKLE_CONTENT_DIR) + "/Resources/TrackingEvent/TrackingEvent.json");
    const nlohmann::json asset = nlohmann::json::parse(file);
    Vocabulary vocabulary;
    for (const auto& [entry, value] : asset.items()) {
        if (!value.is_string() || value.get<std::string>().empty()) continue;
        if (EndsWith(entry, "_x") || EndsWith(entry, "_xcount"))
            vocabulary.prefixes.push_back(value.get<std::string>());
        else
            vocabulary.names.insert(value.get<std::string>());
    }
    const nlohmann::json& system = asset.at("systemNames");
    for (const char* kind : {"events", "parameters", "userProperties"})
        for (const nlohmann::json& name : system.at(kind))
            vocabulary.names.insert(name.get<std::string>());
    for (const nlohmann::json& prefix : system.at("eventPrefixes"))
        vocabulary.prefixes.push_back(prefix.get<std::string>());
    return vocabulary;
}

// Whole sessions of the program, from the first launch: the shipped demo and the unlock of a
// locked item through a rewarded ad. Every event, parameter and user-property name that reached
// an analytics service comes from the catalogue asset.
TEST(AnalyticsSession, EveryNameSentInAWholeSessionComesFromTheCatalogue) {
    const Vocabulary vocabulary = Catalogue();
    std::map<std::string, int> recordsPerService;
    std::set<std::string> unknown;
    std::set<std::string> events;
    for (const char* script : {"session.script", "unlock.script"}) {
        testing_support::TempDir home;
        const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                    " --headless --script " + TONKLE_CONTENT_DIR + "/demo/" + script +
                                    " --screenshots " + home.str() + " > " +
                                    (home.path() / "log.txt").string() + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::filesystem::path sim = home.path() / ".local/share/tonkle/sim";
        for (const char* service : kServices) {
            for (const nlohmann::json& record : HandedOver(sim, service)) {
                ++recordsPerService[service];
                const std::string kind = record.value("kind", "");
                const std::string where = std::string(service) + " " + kind + " ";
                if (kind == "event" || kind == "userProperty") {
                    const std::string name = record.at("name").get<std::string>();
                    if (kind == "event") events.insert(name);
                    if (!vocabulary.Knows(name)) unknown.insert(where + name);
                }
                if (record.contains("params"))
                    for (const auto& [parameter, value] : record.at("params").items()) {
                        (void)value;
                        if (!vocabulary.Knows(parameter)) unknown.insert(where + "parameter " + parameter);
                    }
            }
        }
    }
    EXPECT_TRUE(unknown.empty()) << [&] {
        std::string list;
        for (const std::string& name : unknown)
            list += "\n  " + name;
        return "names outside the catalogue:" + list;
    }();
    // The sessions reached the services the game routes to, with the events a session must have.
    EXPECT_GT(recordsPerService["firebase"], 20);
    EXPECT_GT(recordsPerService["bytebrew"], 20);
    EXPECT_GT(recordsPerService["appsflyer"], 3);
    for (const char* expected : {"vyn_open_app", "vyn_loading_start", "enter_homescene", "vyn_start_level",
                                 "level_start", "ad_impression", "vyn_ad_reward_show", "ad_inter_eligible"})
        EXPECT_TRUE(events.count(expected)) << expected;
}

}  // namespace
