// The shipped rating session, played headless by the program with the shipped remote template:
// the popup opens after the second return home, the top star hands the player to the store's
// review sheet, and the player is remembered as rated once the sheet is submitted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"
#include "engine/graphics/PngDecoder.h"

namespace {

// Lies below the temporary HOME that Play hands the program, so a second Play with the same
// directory starts from what the first one saved.
std::string DataFolder(const testing_support::TempDir& home) {
    return (home.path() / ".local/share/tonkle").string();
}

// Answers the raw status of std::system, which callers compare only with zero. HOME is set for the
// child alone, and the shell truncates rate.log at each start, so the log holds just the latest
// run.
int Play(const testing_support::TempDir& home) {
    const std::string command = "HOME=" + home.str() + " " + std::string(TONKLE_BINARY) +
                                " --headless --remote-config " + TONKLE_CONTENT_DIR +
                                "/remote/template.json --script " + TONKLE_CONTENT_DIR +
                                "/demo/rate.script --screenshots " + home.str() + " > " +
                                (home.path() / "rate.log").string() + " 2>&1";
    return std::system(command.c_str());
}

std::vector<nlohmann::json> ReviewJournal(const testing_support::TempDir& home) {
    std::vector<nlohmann::json> lines;
    // A journal that does not exist fails the first getline and gives an empty list.
    std::ifstream journal(std::filesystem::path(DataFolder(home)) / "sim/review.jsonl");
    for (std::string line; std::getline(journal, line);) {
        // With exceptions off, a malformed or blank line parses to a discarded value, which
        // is_object turns away.
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object()) lines.push_back(entry);
    }
    return lines;
}

std::string LogText(const testing_support::TempDir& home) {
    return testing_support::ReadFileText(home.path() / "rate.log");
}

TEST(RateScript, TheTopStarLeadsToTheStoresSheetAndTheSubmittedReviewMarksThePlayerRated) {
    testing_support::TempDir home;
    ASSERT_EQ(Play(home), 0) << "see " << (home.path() / "rate.log");

    std::vector<std::string> events;
    // Zero is also the fallback for a record without stars, so a missing event or field fails the
    // check for 5 below.
    int submittedStars = 0;
    for (const nlohmann::json& entry : ReviewJournal(home)) {
        events.push_back(entry.value("event", ""));
        if (entry.value("event", "") == "reviewSubmitted") submittedStars = entry.value("stars", 0);
    }
    // Comparing the whole list fixes the order and the number of events; a repeated request fails
    // too.
    EXPECT_EQ(events,
              (std::vector<std::string>{"requestReviewFlow", "reviewFlowRequested", "launchReviewFlow",
                                        "sheetShown", "reviewSubmitted", "launchCompleted"}));
    EXPECT_EQ(submittedStars, 5);
    const std::string log = LogText(home);
    EXPECT_NE(log.find("[IAR] Native review finished"), std::string::npos)
        << "the callback that stores UserRated ran";
    EXPECT_EQ(log.find("[IAR] Play"), std::string::npos);

    for (const char* picture : {"rate_popup", "review_sheet"}) {
        auto png = engine::DecodePng((home.path() / (std::string(picture) + ".png")).string());
        ASSERT_TRUE(png) << picture;
        EXPECT_EQ(png->width(), 1080);
    }
    // The target folder may be there from an earlier run: create_directories accepts that, and
    // overwriting keeps copy_file from failing on old pictures.
    const std::filesystem::path kept = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(kept);
    for (const char* picture : {"rate_popup", "rate_chosen", "review_sheet", "review_stars"})
        std::filesystem::copy_file(home.path() / (std::string(picture) + ".png"),
                                   kept / (std::string(picture) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);

    // A rated player is not asked again: the same session finds no popup to tap.
    ASSERT_NE(Play(home), 0) << "the script's tap on the popup's star must fail";
    // The second Play started the log afresh, so this text can only come from the second run.
    EXPECT_NE(LogText(home).find("no active object named 'Panel/Star5'"), std::string::npos);
    // The journal had six entries after the first run; one more request would raise the total.
    EXPECT_EQ(ReviewJournal(home).size(), events.size()) << "the store was not asked again";
}

}  // namespace
