#pragma once
// Folders and files that only the user running the program may read: folders 0700 and files 0600,
// whatever the umask. Used for the application's data folder. Any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct FolderProblem {
    bool foreign = false;  // the folder exists but belongs to another user
    std::string reason;
};

// Creates `folder` and its missing parents as 0700, and takes every right of the group and of
// others away from `folder` when it exists with them. A folder that belongs to another user is
// refused. Nothing when the folder is ready.
std::optional<FolderProblem> MakePrivateFolder(const std::filesystem::path& folder);

// Makes a new folder of the form "<parent>/<prefix>XXXXXX" with a name nobody can guess, 0700.
std::optional<std::filesystem::path> MakeUniquePrivateFolder(const std::filesystem::path& parent,
                                                             std::string_view prefix);

// Writes `text` as the whole content of `path`, a file of mode 0600 (narrowed when it was wider).
// The reason of a failure, or nothing.
std::optional<std::string> WritePrivateFile(const std::filesystem::path& path, std::string_view text);

// Narrows an existing file to 0600 when its mode is wider. The reason of a failure, or nothing.
std::optional<std::string> NarrowToOwner(const std::filesystem::path& path);

}  // namespace engine
