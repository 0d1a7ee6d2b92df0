// The real transport against a cpp-httplib server on 127.0.0.1. These are
// the only tests that wait on real time: every wait is bounded, and the slow
// handler is released at tear-down so nothing outlives a test.

#include "NetFixture.h"
#include "platform/net/CurlTransport.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tav::net {
namespace {

using testing::listDir;
using testing::Recorder;
using testing::slurp;
using testing::spit;

struct Seen {
    std::string method, path, body;
    std::multimap<std::string, std::string> headers;   // httplib folds names case-insensitively
    bool has(const std::string& name) const { return headers.count(name) > 0; }
    std::string get(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

class LocalServer {
public:
    LocalServer() {
        server_.Get("/hello", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_content("hello world", "text/plain");
        });
        server_.Get("/json", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_content("{\"fresh\":true}", "application/json");
        });
        server_.Get("/html", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_content("<html>captive portal</html>", "text/html");
        });
        server_.Get("/missing", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.status = 404;
            r.set_content("nope", "text/plain");
        });
        server_.Get("/redirect", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_redirect("/hello");
        });
        server_.Post("/echo", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_content(q.body, "text/plain");
        });
        // Promises 100 bytes of JSON, sends 10 and drops the connection.
        server_.Get("/cut", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_header("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT");
            r.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("{\"cut\":tru", 10);
                return false;
            });
        });
        // Answers only when released (tear-down) or after 1.5 s.
        server_.Get("/slow", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::milliseconds(1500), [this] { return release_; });
            r.set_content("{\"late\":true}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void note(const httplib::Request& q) {
        Seen s{q.method, q.path, q.body, {}};
        for (const auto& [k, v] : q.headers) s.headers.emplace(k, v);
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(std::move(s));
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<Seen> seen_;
};

struct HttpReal : ::testing::Test {
    LocalServer server;
    WallClock wall;
    Loop loop{wall};
    VirtualClock fileClock{1767225600.0};   // stamps files: not the system's time
    testing::TempDataDir data;
    fs::FileSystem files{fs::Roots::under(data.path, data.path + "/res"), &fileClock};
    std::shared_ptr<CurlTransport> curl = std::make_shared<CurlTransport>();
    std::optional<Http> http{std::in_place, loop, curl};
    Recorder rec;

    HttpReal() { fs::FileSystem::setCurrent(&files); }
    ~HttpReal() override {
        http.reset();
        fs::FileSystem::setCurrent(nullptr);
    }

    // Runs frames until `done` holds or maxMs of real time passed.
    template <class Pred>
    bool pumpUntil(Pred done, int maxMs = 2000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            loop.runFrame();
        }
        return true;
    }
    void pumpFor(int ms) {
        pumpUntil([] { return false; }, ms);
    }
    bool waitEnded(const Recorder& r, std::size_t n = 1) {
        return pumpUntil([&] { return r.ended() >= n; });
    }
    std::string cache(const std::string& name) const { return files.root(fs::Dir::Caches) + "/" + name; }
    RequestParams toFile(const std::string& name, double timeoutSeconds = 5) {
        RequestParams p;
        p.responseFile = ResponseFile{name, fs::Dir::Caches};
        p.timeoutSeconds = timeoutSeconds;
        return p;
    }
};

TEST_F(HttpReal, GetSendsOnlyTheCallersHeaders) {
    RequestParams p;
    p.headers = {{"X-Tav", "yes"}};
    const std::string url = server.url("/hello?q=a%20b&x=1");
    const RequestId id = http->request(url, "GET", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    const Completion& c = rec.last();
    EXPECT_FALSE(c.isError) << c.errorMessage;
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.response, "hello world");
    EXPECT_EQ(c.url, url);
    EXPECT_EQ(c.requestId, id);
    EXPECT_NE(std::find(c.responseHeaders.begin(), c.responseHeaders.end(),
                        std::make_pair(std::string("Content-Type"), std::string("text/plain"))),
              c.responseHeaders.end());

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].get("X-Tav"), "yes");
    EXPECT_FALSE(seen[0].has("Accept"));
    EXPECT_FALSE(seen[0].has("User-Agent"));
}

TEST_F(HttpReal, FormPostCarriesTheEncodedBodyAndOnlyTheFormType) {
    RequestParams p;
    // Long enough that curl would normally ask "Expect: 100-continue".
    p.form = FormFields{{"msg", "a&b=c \xC3\xA9"}, {"pad", std::string(4000, 'x')}};
    http->request(server.url("/echo"), "POST", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    const std::string body = "msg=a%26b%3Dc%20%C3%A9&pad=" + std::string(4000, 'x');
    EXPECT_EQ(rec.last().status, 200);
    EXPECT_EQ(rec.last().response, body);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].get("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].headers.count("Content-Type"), 1u);
    for (const char* h : {"Accept", "Expect", "User-Agent"}) EXPECT_FALSE(seen[0].has(h)) << h;
}

TEST_F(HttpReal, RepliesAndFailures) {
    const int closedPort = [] {
        // Bound for a moment and closed without listening: connects are refused.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return static_cast<int>(ntohs(a.sin_port));
    }();
    struct Case {
        std::string what, url;
        double timeout;
        bool isError;
        int status;
        std::string response;
    };
    const Case cases[] = {
        {"http error status", server.url("/missing"), 5, false, 404, "nope"},
        {"redirect is not followed", server.url("/redirect"), 5, false, 302, ""},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", 5, true, 0, ""},
        {"time-out", server.url("/slow"), 0.3, true, 0, ""},
        {"reply cut short after its headers", server.url("/cut"), 5, true, 0, ""},
        {"TLS handshake with a plain server", "https" + server.url("/hello").substr(4), 5, true, 0, ""},
        {"scheme we do not speak", "ftp://127.0.0.1/x", 5, true, 0, ""},
        {"malformed url", "http://", 5, true, 0, ""},
    };
    for (const auto& c : cases) {
        Recorder r;
        RequestParams p;
        p.timeoutSeconds = c.timeout;
        const auto t0 = std::chrono::steady_clock::now();
        http->request(c.url, "GET", r.listener(), p);
        ASSERT_TRUE(waitEnded(r)) << c.what;
        EXPECT_EQ(r.last().isError, c.isError) << c.what << ": " << r.last().errorMessage;
        EXPECT_EQ(r.last().status, c.status) << c.what;
        EXPECT_EQ(r.last().response, c.response) << c.what;
        EXPECT_EQ(r.last().url, c.url) << c.what;
        if (c.isError) {
            EXPECT_TRUE(r.last().responseHeaders.empty()) << c.what << ": a failure has no reply";
        }
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1200)) << c.what;
    }
}

TEST_F(HttpReal, OneWorkerRunsTransfersSideBySide) {
    Recorder slow;
    http->request(server.url("/slow"), "GET", slow.listener());
    // Few enough to stay inside the test server's listen backlog (5), where
    // a dropped connect would be retried only after a second.
    for (int i = 0; i < 3; ++i) http->request(server.url("/hello?n=" + std::to_string(i)), "GET", rec.listener());
    ASSERT_TRUE(pumpUntil([&] { return rec.ended() == 3; }, 1000)) << "fast replies wait behind a slow one";
    EXPECT_TRUE(slow.events.empty());
    for (const auto& c : rec.events) EXPECT_EQ(c.response, "hello world");
}

TEST_F(HttpReal, FollowsRedirectsOnlyWhenAsked) {
    RequestParams p;
    p.followRedirects = true;
    http->request(server.url("/redirect"), "GET", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    EXPECT_EQ(rec.last().status, 200);
    EXPECT_EQ(rec.last().response, "hello world");
    EXPECT_EQ(rec.last().url, server.url("/redirect"));
}

TEST_F(HttpReal, DownloadIsMovedIntoPlaceAndStampedWithTheAppClock) {
    spit(cache("feed.json"), "{\"old\":1}");
    RequestParams p = toFile("feed.json");
    p.accept = [](const std::string& b) { return !b.empty() && b.front() == '{'; };
    http->request(server.url("/json"), "GET", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    const Completion& c = rec.last();
    EXPECT_EQ(c.status, 200);
    EXPECT_TRUE(c.fileWritten) << c.errorMessage;
    EXPECT_EQ(c.responseFile, "feed.json");
    EXPECT_EQ(c.responseDir, fs::Dir::Caches);
    EXPECT_EQ(c.response, "");
    EXPECT_EQ(slurp(cache("feed.json")), "{\"fresh\":true}");
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}));
    struct stat st {};
    ASSERT_EQ(::stat(cache("feed.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, static_cast<time_t>(fileClock.wallSeconds()));
}

TEST_F(HttpReal, FailedDownloadsKeepThePreviousFile) {
    auto isJson = [](const std::string& b) { return !b.empty() && b.front() == '{'; };
    struct Case {
        const char* what;
        std::string path;
        double timeout;
        bool accept;
    };
    const Case cases[] = {
        {"404", "/missing", 5, false},
        {"time-out", "/slow", 0.3, false},
        {"accept check fails", "/html", 5, true},
        {"redirect", "/redirect", 5, false},
        {"reply cut short", "/cut", 5, false},
    };
    for (const auto& c : cases) {
        spit(cache("feed.json"), "{\"old\":1}");
        Recorder r;
        RequestParams p = toFile("feed.json", c.timeout);
        if (c.accept) p.accept = isJson;
        http->request(server.url(c.path), "GET", r.listener(), p);
        ASSERT_TRUE(waitEnded(r)) << c.what;
        EXPECT_FALSE(r.last().fileWritten) << c.what;
        EXPECT_EQ(slurp(cache("feed.json")), "{\"old\":1}") << c.what;
        EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"})) << c.what;
    }
}

TEST_F(HttpReal, CancelledDownloadCallsNothingAndLeavesNoTrace) {
    spit(cache("feed.json"), "{\"old\":1}");
    const RequestId id = http->request(server.url("/slow"), "GET", rec.listener(), toFile("feed.json"));
    ASSERT_TRUE(pumpUntil([&] { return !server.seen().empty(); }));
    EXPECT_TRUE(http->cancel(id));
    // cancel() returns once the worker let go of the transfer.
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}));
    pumpFor(150);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(slurp(cache("feed.json")), "{\"old\":1}");
}

TEST_F(HttpReal, OwnerGoneCancelsTheTransfer) {
    auto owner = makeOwnerToken();
    RequestParams p = toFile("feed.json");
    p.owner = owner;
    http->request(server.url("/slow"), "GET", rec.listener(), p);
    ASSERT_TRUE(pumpUntil([&] { return !server.seen().empty(); }));
    owner.reset();
    ASSERT_TRUE(pumpUntil([&] { return http->inFlight() == 0; }, 500));
    pumpFor(100);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(listDir(files.root(fs::Dir::Caches)).empty());
}

TEST_F(HttpReal, ShutdownWithTransfersInFlightIsPromptAndSilent) {
    http->request(server.url("/slow"), "GET", rec.listener(), toFile("a.json"));
    http->request(server.url("/slow"), "GET", rec.listener());
    ASSERT_TRUE(pumpUntil([&] { return server.seen().size() == 2; }));
    const auto t0 = std::chrono::steady_clock::now();
    http.reset();
    curl.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    loop.drainPosted();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(listDir(files.root(fs::Dir::Caches)).empty());
}

TEST_F(HttpReal, ProgressWhenAsked) {
    RequestParams p;
    p.progress = true;
    http->request(server.url("/hello"), "GET", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    ASSERT_GE(rec.events.size(), 2u);
    EXPECT_EQ(rec.events.front().phase, "progress");
    EXPECT_EQ(rec.events.back().phase, "ended");
    EXPECT_EQ(rec.ended(), 1u);
}

} // namespace
} // namespace tav::net
