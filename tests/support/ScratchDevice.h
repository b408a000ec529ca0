#pragma once
// A device (a headless engine) with a data folder of its own and the log's lines kept per test,
// for the tests of what the game keeps on disk and sends out.
#include "engine/core/Application.h"
#include "engine/core/EngineFixture.h"
#include "engine/core/Log.h"
#include "platform/Backend.h"
#include "support/TestNames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

class ScratchDevice : public ::testing::Test, public CoreFixture {
protected:
    /// `kind` names the folder: topbins-<kind>-<pid>-<test> in the temporary folder.
    explicit ScratchDevice(const char* kind) : kind_(kind) {}

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("topbins-" + std::string(kind_) + "-" + std::to_string(::getpid()) + "-" + safeTestName());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Application::setDataDir(dir_.string());
        engine::Log::setMinLevel(engine::LogLevel::Info);
        engine::Log::setSink([this](engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        platform::shutdownBackend(0); // as the game leaves: the poster stops before its folder goes
        engine::Log::setSink(nullptr);
        engine::Log::setMinLevel(engine::LogLevel::Warning);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::vector<std::string> logs;

private:
    const char* kind_;
};

} // namespace testsupport
