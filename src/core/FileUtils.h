#pragma once
// Reading and writing whole files with one failure policy: a bad argument writes a fixed line to
// the framework's error log and the call answers false (or an empty result); an error of the file
// system is reported to analytics (the failure report, which the tracking facade sets to its
// LogException: class "FileUtils", the operation's name; the error log until one is set) instead
// of escaping, and the call answers false. Paths are used as the caller gives them:
// nothing is expanded and no shell sees them. Writes replace the file's whole content. Static;
// main thread only (reports go through the tracking facade).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vyn {

class FileUtils {
public:
    using Bytes = std::vector<std::uint8_t>;
    // (class name, operation, message) of a file-system failure.
    using FailureReport = std::function<void(const std::string& className, const std::string& methodName,
                                             const std::string& message)>;
    // Where file-system failures go; process-wide. The kernel knows no analytics of its own.
    static void SetFailureReport(FailureReport report);

    // Refuses an empty path or no bytes.
    static bool SaveFile(const std::string& path, std::span<const std::uint8_t> bytes);
    // Writes `data` as UTF-8; refuses an empty path or empty text.
    static bool SaveFile(const std::string& path, std::string_view data);
    // True when a file (not a folder) is there; a missing one writes "File not found: " and the path.
    static bool IsExitFile(const std::string& path);
    // Creates the folder (and its parents) when it is not there.
    static bool CheckDirectory(const std::string& path);
    // The whole file; `result` is empty unless the answer is true.
    static bool ReadAllBytes(Bytes& result, const std::string& path);
    // Refuses an empty path or no bytes.
    static bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
    // The whole file as text (a leading UTF-8 byte-order mark dropped); `result` is empty unless the
    // answer is true.
    static bool ReadAllText(std::string& result, const std::string& path);
    // Writes `data` as UTF-8 (empty text makes an empty file); refuses an empty path.
    static bool WriteAllText(const std::string& path, std::string_view data);
    static bool Delete(const std::string& path);
};

}  // namespace vyn
