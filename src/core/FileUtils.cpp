/*
 * Does whole-file reads, writes, deletes and folder creation so that a file-system error inside
 * Guarded comes back as false. Operations check their arguments first, then run the file work as a
 * lambda in Guarded. WriteWhole and OpenForReading throw through Fail, and Guarded catches that
 * and passes the text to Report, which calls the callback kept by Reporter or falls back to the
 * error log. IsExitFile works outside Guarded and takes an error code instead.
 */
#include "core/FileUtils.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "core/Logs.h"

namespace vyn {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The failure of the last stream call, with the system's reason when it gave one.
[[noreturn]] void Fail(const char* what) {
    // Copied before anything else runs, since a later library call may overwrite errno. WriteWhole
    // and OpenForReading zero it before opening, so 0 here means the system gave no reason.
    const int code = errno;
    if (code == 0) throw std::runtime_error(what);
    // system_error appends the system's text to `what`, so the reported reason carries both the
    // failed step and its cause.
    throw std::system_error(code, std::generic_category(), what);
}

FileUtils::FailureReport& Reporter() {
    static FileUtils::FailureReport report;  // process-wide, set once by the analytics facade
    return report;
}

void Report(const char* operation, const std::string& path, std::string reason) {
    if (reason.empty()) reason = "Unknow";
    const std::string message = "path=" + path + ", err=" + reason;
    const FileUtils::FailureReport& report = Reporter();
    // An empty std::function must not be called: it would throw bad_function_call. A callback that
    // is set must not throw either, because it runs in Guarded's catch handler, outside the try
    // block.
    if (!report) {
        Logs::LogError("[FileUtils] " + std::string(operation) + ": " + message);
        return;
    }
    report("FileUtils", operation, message);
}

// Runs `body`; whatever it throws is reported under `operation` and answers false.
template <class Body>
bool Guarded(const char* operation, const std::string& path, Body&& body) {
    try {
        // A false returned by the body itself passes through without a report; only exceptions are
        // reported.
        return body();
    } catch (const std::exception& e) {
        Report(operation, path, e.what());
    } catch (...) {
        Report(operation, path, "");
    }
    return false;
}

// Replaces the file's content with `size` bytes at `data`; throws on any failure.
void WriteWhole(const std::string& path, const char* data, std::size_t size) {
    // A stream need not set errno on failure, so a value left by some earlier call would otherwise
    // be reported as the cause.
    errno = 0;
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    if (!out) Fail("cannot open the file for writing");
    out.write(data, static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so an error such as a full disk may show only now. The check has
    // to come after it, because the stream's destructor would swallow the failure.
    out.close();
    if (!out) Fail("cannot write the file");
}

std::ifstream OpenForReading(const std::string& path) {
    errno = 0;
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in) Fail("cannot open the file for reading");
    return in;
}
}  // namespace

bool FileUtils::SaveFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || bytes.empty()) {
        Logs::LogError(fmt::format("<color=red>Save File Fail</color> {0} - {1}", path, bytes.size()));
        return false;
    }
    return Guarded("SaveFile", path, [&] {
        WriteWhole(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    });
}

bool FileUtils::SaveFile(const std::string& path, std::string_view data) {
    if (path.empty() || data.empty()) {
        Logs::LogError("<color=red>Check File Fail</color> " + path);
        return false;
    }
    return Guarded("SaveFile", path, [&] {
        WriteWhole(path, data.data(), data.size());
        return true;
    });
}

bool FileUtils::IsExitFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;  // a path that cannot be looked at counts as no file
    if (fs::is_regular_file(fs::path(path), error)) return true;
    Logs::LogError("File not found: " + path);
    return false;
}

bool FileUtils::CheckDirectory(const std::string& path) {
    if (path.empty()) {
        Logs::LogError("CheckDirectory wrong with path null'");
        return false;
    }
    return Guarded("CheckDirectory", path, [&] {
        // The answer of create_directories is ignored because it only tells whether a folder was
        // made; errors arrive as exceptions.
        if (!fs::is_directory(fs::path(path))) fs::create_directories(fs::path(path));
        return true;
    });
}

bool FileUtils::ReadAllBytes(Bytes& result, const std::string& path) {
    // Cleared first and filled only by the final move, so every false answer leaves the result
    // empty.
    result.clear();
    if (!IsExitFile(path)) return false;
    return Guarded("ReadAllBytes", path, [&] {
        std::ifstream in = OpenForReading(path);
        Bytes bytes(fs::file_size(fs::path(path)));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // If the size was 100 but only 60 bytes arrive, the call answers false with an ordinary
        // log line and no failure report. An empty file gives 0 of 0 and succeeds.
        if (static_cast<std::size_t>(in.gcount()) < bytes.size()) {
            Logs::Log("Not all bytes were read from the file.");
            return false;
        }
        result = std::move(bytes);
        return true;
    });
}

bool FileUtils::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || bytes.empty()) {
        Logs::LogError(fmt::format("<color=red>Write All Bytes Fail</color> {0} - {1}", path, bytes.size()));
        return false;
    }
    // Same write as the byte version of SaveFile; only the log text and the reported operation
    // name differ.
    return Guarded("WriteAllBytes", path, [&] {
        WriteWhole(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return true;
    });
}

bool FileUtils::ReadAllText(std::string& result, const std::string& path) {
    result.clear();
    // A missing file logs two lines, one from IsExitFile and one here; an empty path skips that
    // call and logs only this one.
    if (path.empty() || !IsExitFile(path)) {
        Logs::LogError("ReadAllText wrong with path: '" + path + "'");
        return false;
    }
    return Guarded("ReadAllText", path, [&] {
        std::ifstream in = OpenForReading(path);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) Fail("cannot read the file");
        // Bytes EF BB BF 68 69 become "hi"; without this the mark would stay as invisible leading
        // characters.
        if (text.starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
        result = std::move(text);
        return true;
    });
}

bool FileUtils::WriteAllText(const std::string& path, std::string_view data) {
    if (path.empty()) {
        Logs::LogError("WriteAllText wrong with path: '" + path + "'");
        return false;
    }
    return Guarded("WriteAllText", path, [&] {
        WriteWhole(path, data.data(), data.size());
        return true;
    });
}

bool FileUtils::Delete(const std::string& path) {
    if (path.empty() || !IsExitFile(path)) {
        Logs::LogError("Delete wrong with path: '" + path + "'");
        return false;
    }
    // remove answers false without throwing if the file vanished after the check, so that case is
    // not reported.
    return Guarded("Delete", path, [&] { return fs::remove(fs::path(path)); });
}

void FileUtils::SetFailureReport(FailureReport report) {
    // Passing an empty function sends later failures back to the error log.
    Reporter() = std::move(report);
}

}  // namespace vyn
