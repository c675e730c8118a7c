// Where a desktop run keeps its data, by the environment it starts in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/Application.h"

namespace {

// Sets or unsets an environment variable for as long as it lives.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) saved_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Variable() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    Variable(const Variable&) = delete;  // deleted on purpose: it restores once
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

struct Environment {
    const char* dataHome;  // XDG_DATA_HOME; null: unset
    const char* home;      // HOME; null: unset
    std::optional<std::string> folder;
};

TEST(DesktopDataFolder, FollowsXdgDataHomeThenHomeAndIsNothingWithoutEither) {
    const Environment cases[] = {
        {"/data/of/ada", "/home/ada", "/data/of/ada/tonkle"},
        {nullptr, "/home/ada", "/home/ada/.local/share/tonkle"},
        {"", "/home/ada", "/home/ada/.local/share/tonkle"},               // empty counts as unset
        {"relative/data", "/home/ada", "/home/ada/.local/share/tonkle"},  // only absolute paths count
        {"/data/of/ada", nullptr, "/data/of/ada/tonkle"},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "", std::nullopt},
        {"", "relative/home", std::nullopt},
    };
    for (const Environment& c : cases) {
        const Variable dataHome("XDG_DATA_HOME", c.dataHome);
        const Variable home("HOME", c.home);
        EXPECT_EQ(engine::Application::DesktopDataFolder("tonkle"), c.folder)
            << "XDG_DATA_HOME " << (c.dataHome ? c.dataHome : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
    }
}

}  // namespace
