#pragma once
// Makes permission bits bind the calling thread as they bind a player. A process running as root
// passes over them; while this lives, the thread runs without the capabilities that do so.
// One thread: Linux keeps capabilities per thread.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "World.h"

namespace testing_support {

class OwnerPermissions {
public:
    OwnerPermissions() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        }
        binding_ = Refused();
    }
    ~OwnerPermissions() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    OwnerPermissions(const OwnerPermissions&) = delete;  // deleted on purpose: it restores once
    OwnerPermissions& operator=(const OwnerPermissions&) = delete;

    // False when even a file of mode 0400 can be written: permission bits mean nothing here.
    bool binding() const { return binding_; }

private:
    static bool Refused() {
        const TempDir scratch;
        const std::filesystem::path probe = scratch.path() / "read-only";
        { std::ofstream(probe) << "x"; }
        std::filesystem::permissions(probe, std::filesystem::perms::owner_read);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd < 0;
    }

    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool binding_ = false;
};

}  // namespace testing_support
