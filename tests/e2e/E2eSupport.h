#pragma once
// Helpers shared by the end-to-end tests: the sample backend as a child
// process, shell commands, files and PNG sizes, and HeadlessAppRun, the
// fixture of tavrin-news run headless against a backend of its own.

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef SAMPLE_BACKEND_BIN
#define SAMPLE_BACKEND_BIN ""
#endif

namespace tavrin::e2e {

// The sample backend on a free port ("--port 0" prints "listening on PORT"
// first), stopped when the object goes.
class BackendProcess {
public:
    BackendProcess() = default;
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // logPath empty: no request log.
    bool start(std::string& error, const std::string& logPath = "") {
        int out[2];
        if (pipe(out) != 0) return error = "pipe", false;
        pid_ = fork();
        if (pid_ < 0) return error = "fork", false;
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            if (logPath.empty())
                execl(SAMPLE_BACKEND_BIN, SAMPLE_BACKEND_BIN, "--port", "0", static_cast<char*>(nullptr));
            else
                execl(SAMPLE_BACKEND_BIN, SAMPLE_BACKEND_BIN, "--port", "0", "--log", logPath.c_str(),
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        auto at = text.find("listening on ");
        if (at == std::string::npos) return error = "no port in: " + text, false;
        port_ = static_cast<int>(std::strtol(text.c_str() + at + 13, nullptr, 10));
        return port_ > 0;
    }
    ~BackendProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int st = 0;
            waitpid(pid_, &st, 0);
        }
    }
    int port() const { return port_; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct ShellRun {
    int status = -1;
    std::string output;
};

// Runs a shell command; its exit status and what it printed (both streams).
inline ShellRun shell(const std::string& cmd) {
    ShellRun r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header; {0, 0} when it is not a PNG.
inline std::pair<int, int> pngSize(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!f.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, h)) return {0, 0};
    auto be = [&](int o) { return h[o] << 24 | h[o + 1] << 16 | h[o + 2] << 8 | h[o + 3]; };
    return {be(16), be(20)};
}

// Every text drawn under a node of a display-tree dump, in tree order.
inline void drawnTexts(const nlohmann::json& node, std::vector<std::string>& out) {
    if (auto it = node.find("text"); it != node.end() && it->is_string()) out.push_back(*it);
    if (auto it = node.find("children"); it != node.end())
        for (const auto& c : *it) drawnTexts(c, out);
}

// tavrin-news run headless on the virtual clock on an iPhone 5 against a
// sample backend of its own, which logs every request into the test's
// directory (removed after a test that passed). Data directories are
// sub-directories of it, by name.
class HeadlessAppRun : public ::testing::Test {
protected:
    explicit HeadlessAppRun(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        if (std::string(SAMPLE_BACKEND_BIN).empty() || !std::filesystem::exists(SAMPLE_BACKEND_BIN))
            GTEST_SKIP() << "sample backend not built";
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + "-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        ASSERT_TRUE(backend.start(error, (dir / "backend.jsonl").string())) << error;
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) std::filesystem::remove_all(dir);
    }

    // Runs the app on the data directory `data` with `script` on `device`; the
    // sanitizers' known system-library leaks are ignored.
    ShellRun runApp(const std::string& data, const std::string& script, const std::string& device = "iphone5") {
        std::ofstream(dir / "script.txt") << script;
        return shell(std::string("env LSAN_OPTIONS=suppressions=") + TAVRIN_SOURCE_DIR +
                     "/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1 " + TAVRIN_NEWS_BIN + " --resources " +
                     TAVRIN_SOURCE_DIR + "/resources --headless --virtual-time --device " + device + " --backend " +
                     backend.root() + " --data-dir " + (dir / data).string() + " --script " +
                     (dir / "script.txt").string());
    }
    // A stored preference of the run on `data`, as its file holds it.
    std::string pref(const std::string& data, const std::string& key) const {
        return slurp(dir / data / "documents" / (key + ".pref"));
    }
    // A call to the backend (a GET, or a form POST when `form` is given);
    // true on a 200. The reply's body goes to `body` when given.
    bool callBackend(const std::string& pathAndQuery, const std::string& form = "", std::string* body = nullptr) {
        CURL* c = curl_easy_init();
        if (!c) return false;
        const std::string url = backend.root() + pathAndQuery;
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 5000L);
        curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1");
        if (!form.empty()) curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.c_str());
        std::string reply;
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* data, size_t s, size_t n, void* to) {
            static_cast<std::string*>(to)->append(data, s * n);
            return s * n;
        });
        long status = 0;
        bool ok = curl_easy_perform(c) == CURLE_OK &&
                  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
        curl_easy_cleanup(c);
        if (body) *body = std::move(reply);
        return ok;
    }
    // The backend's request log, by path.
    std::vector<nlohmann::json> requests(const std::string& path) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "backend.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("path", "") == path) out.push_back(j);
        }
        return out;
    }

    BackendProcess backend;
    std::filesystem::path dir;

private:
    std::string prefix_;
};

} // namespace tavrin::e2e
