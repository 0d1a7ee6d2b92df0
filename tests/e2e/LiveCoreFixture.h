#pragma once
// LiveCoreFixture: the app core in-process on the wall clock, over real HTTP
// to the sample backend run as a child process (its request log in a
// temporary file), on an Android phone profile with the repository's
// resources. The core is started as far as the start-up sequence's settings,
// device and database steps; a test then calls the core's own operations and
// waits, always with a bound, for what the backend answers.

#include "E2eSupport.h"

#include "core/AppServices.h"
#include "core/AppState.h"
#include "core/Constants.h"
#include "core/Database.h"
#include "core/Device.h"
#include "core/Globals.h"
#include "core/HomeHooks.h"
#include "core/Records.h"
#include "core/Settings.h"

#include "platform/analytics/Analytics.h"
#include "platform/app/Runtime.h"
#include "platform/net/Http.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tavrin::e2e {

class LiveCoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(SAMPLE_BACKEND_BIN).empty() || !std::filesystem::exists(SAMPLE_BACKEND_BIN))
            GTEST_SKIP() << "sample backend not built";
        logPath = (std::filesystem::temp_directory_path() /
                   ("tavrin-live-core-" + std::to_string(getpid()) + "-" + testName() + ".log"))
                      .string();
        std::filesystem::remove(logPath);
        std::string error;
        ASSERT_TRUE(backend.start(error, logPath)) << error;
        root = backend.root();

        tav::RuntimeOptions o;
        o.device = "android-phone";
        o.virtualTime = false;
        o.realNetwork = true;
        o.headless = true;
        o.pangoText = false;
        o.resourcesDir = std::string(TAVRIN_SOURCE_DIR) + "/resources";
        o.backend = root;
        runtime = std::make_unique<tav::Runtime>(o);

        resetAppState();
        settings::setOverride(settings::kBackendRoot, root);
        settings::setOverride(settings::kGeocodeHost, root);
        settings::setOverride(settings::kMailDomain, "devices.example");
        setGlobalConstants();
        detectDevice();
        setDefaultVariablesWhenSwitchingUsers("boot");
        ASSERT_TRUE(initializeSQL());
    }
    void TearDown() override {
        resetAppState();  // closes the database, drops the hooks and settings
        runtime.reset();
        if (!logPath.empty()) std::filesystem::remove(logPath);
    }

    // Runs the loop until `done` holds or `seconds` of wall time passed.
    bool waitFor(const std::function<bool()>& done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runtime->step(20);
        }
        return true;
    }
    // A GET of the backend, answered in memory.
    std::optional<Json> getJson(const std::string& path) {
        std::optional<Json> out;
        bool finished = false;
        runtime->http().request(root + path, "GET", [&](const tav::net::Completion& c) {
            finished = true;
            if (!c.isError && c.status == 200) out = parseReplyText(c.response);
        });
        waitFor([&] { return finished; }, 10);
        return out;
    }
    // The analytics errors the app sent.
    std::vector<std::string> analyticsErrors() const {
        std::vector<std::string> out;
        for (const auto& e : runtime->analytics().log().calls("error")) out.push_back(e.value("description", ""));
        return out;
    }
    // The backend's log lines (method, path, query, form, status) of `path`.
    std::vector<Json> logged(const std::string& path) const {
        std::vector<Json> out;
        std::istringstream in(slurp(logPath));
        for (std::string line; std::getline(in, line);) {
            auto j = Json::parse(line, nullptr, false);
            if (j.is_object() && j.value("path", "") == path) out.push_back(j);
        }
        return out;
    }

    BackendProcess backend;
    std::string root, logPath;
    std::unique_ptr<tav::Runtime> runtime;

private:
    static std::string testName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? info->name() : "test";
    }
};

} // namespace tavrin::e2e
