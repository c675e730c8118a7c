/*
 * Creates folders and files through POSIX calls and strips the rights of group and others from
 * them. Failed system calls come back as text made from errno. An empty optional therefore means
 * success, except from MakeUniquePrivateFolder, where it means that no folder was made.
 */
#include "engine/core/PrivateFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string SystemError(int error) {
    return std::strerror(error);
}

// mkdir's mode passes through the umask, which can only take rights away from 0700.
std::optional<std::string> CreateFolder(const std::filesystem::path& folder) {
    // A folder that appeared in the meantime counts as made; whether the final path really is a
    // folder is checked by the caller's stat.
    if (::mkdir(folder.c_str(), kFolderMode) == 0 || errno == EEXIST) return std::nullopt;
    return fmt::format("cannot create {}: {}", folder.string(), SystemError(errno));
}

}  // namespace

std::optional<FolderProblem> MakePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return FolderProblem{false, "no folder given"};
    const std::filesystem::path absolute = std::filesystem::absolute(folder).lexically_normal();
    // Parents first, each made only when missing: existing ones (the home folder) keep their mode.
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // Walks up to the first path that exists. With only /home/u present, /home/u/a/b collects b
    // and then a, and the reverse loop below makes a before b. The root is its own parent, which
    // is what the break tests.
    for (std::filesystem::path at = absolute; !std::filesystem::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (std::optional<std::string> failure = CreateFolder(*it)) return FolderProblem{false, *failure};
    }
    struct stat info {};
    if (::stat(absolute.c_str(), &info) != 0)
        return FolderProblem{false, fmt::format("cannot read {}: {}", absolute.string(), SystemError(errno))};
    if (!S_ISDIR(info.st_mode))
        return FolderProblem{false, fmt::format("{} is not a folder", absolute.string())};
    // Checked before the chmod, which a privileged process could carry out on another user's
    // folder too.
    if (info.st_uid != ::geteuid()) {
        return FolderProblem{
            true, fmt::format("{} belongs to another user (uid {})", absolute.string(), info.st_uid)};
    }
    const mode_t mode = info.st_mode & 07777;
    // Rights are only removed, never added: 0755 has 0055 outside the mask and becomes 0700, while
    // 0500 is left alone. The mask 07777 above lets set-id and sticky bits be cleared too.
    if ((mode & ~kFolderMode) != 0 && ::chmod(absolute.c_str(), mode & kFolderMode) != 0) {
        return FolderProblem{
            false, fmt::format("cannot restrict {} to its owner: {}", absolute.string(), SystemError(errno))};
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> MakeUniquePrivateFolder(const std::filesystem::path& parent,
                                                             std::string_view prefix) {
    // mkdtemp replaces the six X in place, so it needs a writable string, and the same string then
    // holds the real name. The parent must already exist.
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;  // mkdtemp makes it 0700
    return std::filesystem::path(pattern);
}

std::optional<std::string> WritePrivateFile(const std::filesystem::path& path, std::string_view text) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. O_TRUNC
    // drops the old content at once, so it is lost even when a later step fails.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) return fmt::format("cannot write {}: {}", path.string(), SystemError(errno));
    std::optional<std::string> failure;
    // The mode given to open applies only to a new file and passes through the umask, so it is set
    // again here, before any text is written.
    if (::fchmod(fd, kFileMode) != 0)
        failure = fmt::format("cannot restrict {} to its owner: {}", path.string(), SystemError(errno));
    // write may take fewer bytes than asked, so the loop goes on with the rest; an interrupted
    // call is repeated.
    for (std::string_view rest = text; !failure && !rest.empty();) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failure = fmt::format("cannot write {}: {}", path.string(), SystemError(errno));
            break;
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    // close can report a delayed write error; an earlier failure keeps precedence as the cause.
    if (::close(fd) != 0 && !failure)
        failure = fmt::format("cannot write {}: {}", path.string(), SystemError(errno));
    return failure;
}

std::optional<std::string> NarrowToOwner(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return fmt::format("cannot read {}: {}", path.string(), SystemError(errno));
    // 0644 has 0044 too many and becomes 0600; 0400 passes unchanged.
    if ((info.st_mode & 07777 & ~kFileMode) == 0) return std::nullopt;
    if (::chmod(path.c_str(), info.st_mode & kFileMode) != 0)
        return fmt::format("cannot restrict {} to its owner: {}", path.string(), SystemError(errno));
    return std::nullopt;
}

}  // namespace engine
