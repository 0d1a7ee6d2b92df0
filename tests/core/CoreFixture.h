#pragma once
// A fresh app state for core tests: temporary directories, a virtual clock
// driving a loop, reset globals and constants.

#include "core/AppServices.h"
#include "core/Constants.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/Settings.h"

#include "platform/fs/FileSystem.h"
#include "platform/loop/Loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace tavrin::test {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        root = std::filesystem::temp_directory_path() / ("tavrin-core-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(root / "res");
        fs = std::make_unique<tav::fs::FileSystem>(tav::fs::Roots::under(root.string(), (root / "res").string()),
                                                   &clock);
        tav::fs::FileSystem::setCurrent(fs.get());
        tav::Loop::setCurrent(&loop);
        resetGlobals();
        settings::reset();
        hooks() = PlatformHooks{};
        hooks().deviceInfo = [this] { return device; };
        tavrinutils::resetDisplayState();
        clearRecordedAnalyticsErrors();
        setGlobalConstants();
    }
    void TearDown() override {
        tav::fs::FileSystem::setCurrent(nullptr);
        tav::Loop::setCurrent(nullptr);
        hooks() = PlatformHooks{};
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string docPath(const std::string& name) const { return (root / "documents" / name).string(); }
    std::string readDoc(const std::string& name) const {
        std::ifstream in(docPath(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(tav::fs::Dir d, const std::string& name, const std::string& content) {
        std::ofstream(*fs->path(d, name), std::ios::binary) << content;
    }

    tav::VirtualClock clock{1767225600.0};
    tav::Loop loop{clock};
    std::filesystem::path root;
    std::unique_ptr<tav::fs::FileSystem> fs;
    DeviceInfo device;
};

} // namespace tavrin::test
