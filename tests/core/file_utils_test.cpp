/*
 * Checks file helpers that answer true or false instead of throwing, against real files in the
 * test world's data folder. Each test prepares files, calls a helper, then looks at three places:
 * the disk, the error lines in the log, and the "exception" events sent to analytics. Refused
 * arguments and missing files only write log lines, while errors from the file system are also
 * reported as events. Both the log and the events build up over a test, so table-driven cases
 * either clear the log or count on from earlier cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SentEvents.h"
#include "World.h"
#include "analytics/Tracking.h"
#include "core/FileUtils.h"

using vyn::FileUtils;

namespace {

class Files : public testing_support::World {
protected:
    std::string PathOf(const std::string& name) const { return (data_.path() / name).string(); }
    std::string Write(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned. Binary mode keeps newlines as given.
        std::ofstream(data_.path() / name, std::ios::binary) << content;
        return PathOf(name);
    }
    // Gives an empty string for a file that can't be opened too, so it can't tell a missing file
    // from an empty one.
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The failures reported to analytics in this run ("exception" events), in order.
    static std::vector<const testing_support::SentEvent*> Reports() {
        return testing_support::SentNamed("exception");
    }
    // Error lines of the run, in order.
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const auto& entry : log_.Entries())
            if (entry.type == engine::LogType::Error) lines.push_back(entry.message);
        return lines;
    }
};

TEST_F(Files, ReadAllTextOfAMissingFileWritesTwoLinesAndAnswersNothing) {
    const std::string missing = PathOf("missing.txt");
    // Filled beforehand to show that a failed read clears the output instead of leaving old text
    // in it.
    std::string text = "left over";
    EXPECT_FALSE(FileUtils::ReadAllText(text, missing));
    EXPECT_EQ(text, "");
    // The existence check writes the first line and ReadAllText adds its own after it, so the
    // order matters.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"File not found: " + missing,
                                                  "ReadAllText wrong with path: '" + missing + "'"}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Files, SavingOverALongerFileLeavesExactlyTheNewContent) {
    // The sizes written to this path go 25, 3, 2, 1 and 2 bytes. A write that didn't truncate
    // would leave a tail of the older content behind the shorter one.
    const std::string path = Write("save.txt", "a much longer old content");
    ASSERT_TRUE(FileUtils::SaveFile(path, std::string_view("new")));
    EXPECT_EQ(Content(path), "new");
    const std::vector<std::uint8_t> bytes = {1, 2};
    ASSERT_TRUE(FileUtils::SaveFile(path, bytes));
    EXPECT_EQ(Content(path), std::string("\x01\x02", 2));
    ASSERT_TRUE(FileUtils::WriteAllText(path, "x"));
    EXPECT_EQ(Content(path), "x");
    ASSERT_TRUE(FileUtils::WriteAllBytes(path, bytes));
    EXPECT_EQ(Content(path), std::string("\x01\x02", 2));
}

TEST_F(Files, WrittenBytesAndTextReadBackWhole) {
    // Longer than 65,536 bytes, so a read that stopped after one 64 KB block would be noticed.
    // Multiplying by 7 and keeping the low byte runs through all 256 values, zero and line-break
    // bytes included; index 37, for example, gives 259 - 256 = 3.
    std::vector<std::uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    const std::string path = PathOf("blob.bin");
    ASSERT_TRUE(FileUtils::WriteAllBytes(path, bytes));
    // The leftover 9 must be replaced: a read that appended would return one byte too many.
    FileUtils::Bytes read = {9};
    ASSERT_TRUE(FileUtils::ReadAllBytes(read, path));
    EXPECT_EQ(read, bytes);

    // Multi-byte UTF-8 characters and a newline must come back byte for byte, with no conversion
    // either way.
    const std::string text = "caf\xC3\xA9 \xE2\x99\xAA\n";
    ASSERT_TRUE(FileUtils::WriteAllText(path, text));
    std::string back;
    ASSERT_TRUE(FileUtils::ReadAllText(back, path));
    EXPECT_EQ(back, text);
    // The three leading bytes are the UTF-8 byte order mark, which ReadAllText leaves out of its
    // result.
    Write("bom.txt", "\xEF\xBB\xBFhello");
    ASSERT_TRUE(FileUtils::ReadAllText(back, PathOf("bom.txt")));
    EXPECT_EQ(back, "hello");

    // Empty text is valid for WriteAllText and leaves an existing file of length 0, whereas
    // SaveFile refuses empty content. The read below also has to empty a buffer that still holds
    // 70,000 bytes.
    ASSERT_TRUE(FileUtils::WriteAllText(path, ""));
    EXPECT_TRUE(FileUtils::IsExitFile(path));
    ASSERT_TRUE(FileUtils::ReadAllBytes(read, path));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(Errors().empty());
}

// Each refused argument with the line it writes; nothing is written to disk and nothing reported.
TEST_F(Files, BadArgumentsWriteTheirLineAndAnswerFalse) {
    const std::string path = PathOf("out.bin");
    const std::string missing = PathOf("missing.bin");
    const std::vector<std::uint8_t> none;
    // The lines are the complete expected error output of the call, in order, so an extra line
    // fails the case as much as a missing one.
    struct Case {
        std::function<bool()> call;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {[&] { return FileUtils::SaveFile(path, none); },
         {"<color=red>Save File Fail</color> " + path + " - 0"}},
        {[&] {
             // The empty path leaves two spaces before the dash in the expected line, and the 3 is
             // the number of bytes offered.
             return FileUtils::SaveFile("", std::vector<std::uint8_t>{1, 2, 3});
         },
         {"<color=red>Save File Fail</color>  - 3"}},
        {[&] { return FileUtils::SaveFile(path, std::string_view()); },
         {"<color=red>Check File Fail</color> " + path}},
        {[&] { return FileUtils::SaveFile("", std::string_view("x")); },
         {"<color=red>Check File Fail</color> "}},
        {[&] { return FileUtils::WriteAllBytes(path, none); },
         {"<color=red>Write All Bytes Fail</color> " + path + " - 0"}},
        {[&] { return FileUtils::WriteAllBytes("", std::vector<std::uint8_t>{4}); },
         {"<color=red>Write All Bytes Fail</color>  - 1"}},
        {[&] { return FileUtils::WriteAllText("", "x"); }, {"WriteAllText wrong with path: ''"}},
        {[&] { return FileUtils::CheckDirectory(""); }, {"CheckDirectory wrong with path null'"}},
        {[&] { return FileUtils::IsExitFile(""); }, {}},
        {[&] { return FileUtils::IsExitFile(missing); }, {"File not found: " + missing}},
        {[&] {
             FileUtils::Bytes bytes;
             return FileUtils::ReadAllBytes(bytes, missing);
         },
         {"File not found: " + missing}},
        {[&] {
             // An empty path is refused before the existence check, so there is one line here,
             // while a path to a missing file gives two.
             std::string text;
             return FileUtils::ReadAllText(text, "");
         },
         {"ReadAllText wrong with path: ''"}},
        {[&] { return FileUtils::Delete(""); }, {"Delete wrong with path: ''"}},
        {[&] { return FileUtils::Delete(missing); },
         {"File not found: " + missing, "Delete wrong with path: '" + missing + "'"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Cleared for each case, since Errors() returns every error line still in the log.
        log_.Clear();
        EXPECT_FALSE(cases[i].call()) << "case " << i;
        EXPECT_EQ(Errors(), cases[i].lines) << "case " << i;
    }
    // Several cases above name this path with empty content; a helper that opened the file before
    // checking would have created it.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Files, CheckDirectoryMakesTheFolderAndItsParentsOnceAndDeleteRemovesAFile) {
    const std::string folder = PathOf("a/b/c");
    ASSERT_TRUE(FileUtils::CheckDirectory(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The second call finds the folder in place and must still answer true.
    ASSERT_TRUE(FileUtils::CheckDirectory(folder));
    EXPECT_FALSE(FileUtils::IsExitFile(folder)) << "a folder is no file";

    const std::string file = Write("a/b/c/f.txt", "x");
    ASSERT_TRUE(FileUtils::Delete(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(Reports().empty());
}

// File-system errors are reported under the operation's name with the path and the system's
// reason, never thrown; the file already there is left alone.
TEST_F(Files, FileSystemErrorsAreReportedToAnalyticsNotThrown) {
    // Two obstacles make the system refuse: a folder where a file should be written, and a plain
    // file where a parent folder is needed.
    const std::string folder = PathOf("folder");
    std::filesystem::create_directories(folder);
    const std::string file = Write("plain.txt", "kept");
    const std::string underFile = file + "/inner.txt";
    const std::vector<std::uint8_t> bytes = {1};
    struct Case {
        const char* operation;
        std::string path;
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        {"SaveFile", folder, [&] { return FileUtils::SaveFile(folder, bytes); }},
        {"SaveFile", folder, [&] { return FileUtils::SaveFile(folder, std::string_view("x")); }},
        {"WriteAllBytes", folder, [&] { return FileUtils::WriteAllBytes(folder, bytes); }},
        {"WriteAllText", underFile, [&] { return FileUtils::WriteAllText(underFile, "x"); }},
        {"CheckDirectory", file, [&] { return FileUtils::CheckDirectory(file); }},
        {"CheckDirectory", underFile, [&] { return FileUtils::CheckDirectory(underFile); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Starts as true, so a call that throws and never assigns it fails the next check too.
        bool answer = true;
        EXPECT_NO_THROW(answer = cases[i].call()) << "case " << i;
        EXPECT_FALSE(answer) << "case " << i;
        // Events aren't cleared between cases, so case i must bring the total to i + 1: exactly
        // one report per failure. Asserted, because the next line indexes that report.
        ASSERT_EQ(Reports().size(), i + 1) << "case " << i;
        const testing_support::SentEvent& report = *Reports()[i];
        EXPECT_EQ(testing_support::SentText(report, "class"), "FileUtils") << "case " << i;
        EXPECT_EQ(testing_support::SentText(report, "method"), cases[i].operation) << "case " << i;
        // The error line holds the whole message; the event its first 90 characters.
        std::string line;
        // The log still holds the lines of earlier cases, so the last match is kept, which belongs
        // to this case.
        for (const std::string& error : Errors())
            if (error.starts_with("[Tracking][")) line = error;
        const std::string prefix = std::string("[Tracking][FileUtils.") + cases[i].operation +
                                   "] Exception: path=" + cases[i].path + ", err=";
        // A result of 0 from rfind with start 0 means the line begins with the prefix. The
        // system's own wording follows it and varies, so only its presence is checked.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_GT(line.size(), prefix.size()) << "the system's reason is given";
        const std::string message = line.substr(line.find("path="));
        EXPECT_EQ(testing_support::SentText(report, "errormsg"), message.substr(0, 90)) << "case " << i;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(Content(file), "kept");
}

}  // namespace
