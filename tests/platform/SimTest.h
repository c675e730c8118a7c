/*
 * Gives a simulator test its own data path, input files under the folder's sim directory and a
 * count of captured warnings and errors.
 */
#pragma once
// A fresh application data folder for one simulator test, and the log of what it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "World.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"

namespace sim_test {

class SimTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so data_ already has its path here.
    SimTest() { engine::Application::Configure({.dataPath = data_.str()}); }

    std::filesystem::path SimFile(std::string_view name) const { return data_.path() / "sim" / name; }
    void WriteFile(std::string_view name, std::string_view text) const {
        std::filesystem::create_directories(data_.path() / "sim");
        // The temporary stream closes at the end of the statement, so the text is on file before a
        // simulator loads it.
        std::ofstream(SimFile(name), std::ios::binary | std::ios::trunc) << text;
    }
    int Problems() const {
        return log_.CountOfType(engine::LogType::Warning) + log_.CountOfType(engine::LogType::Error);
    }

    testing_support::TempDir data_;
    engine::LogCapture log_;
};

}  // namespace sim_test
