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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <sys/wait.h>
#include <mutex>
#include <thread>

namespace tav::net {
namespace {

using testing::listDir;
using testing::Recorder;
using testing::slurp;
using testing::spit;

// One request as the server received it, copied by value so that a test can look at it after the
// handler has returned.
struct Seen {
    std::string method, path, body;
    // A multimap keeps repeated headers apart, so count() shows a header that was sent twice.
    std::multimap<std::string, std::string> headers;   // httplib folds names case-insensitively
    bool has(const std::string& name) const { return headers.count(name) > 0; }
    // A missing header and an empty one both give "" here; has() tells them apart.
    std::string get(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

// Handlers run on httplib's threads while the test runs on its own, so seen_ and release_ are
// guarded by mutex_ and sent_ is atomic. Each handler notes its request before it answers. A test
// can thus wait for an entry in seen() to know that a transfer has reached the server.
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
                // Returning false makes httplib give up the reply and close the connection, with
                // 90 of the promised 100 bytes unsent.
                return false;
            });
        });
        // A reply with no end in sight: chunks of 64 KiB (every `pace` ms when
        // asked) until the client lets go. Stops at 64 MiB all the same, so a
        // client without a cap fails its test instead of filling memory.
        server_.Get("/endless", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            const int pace = q.has_param("pace") ? std::stoi(q.get_param_value("pace")) : 0;
            r.set_chunked_content_provider("application/json", [this, pace](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, ' ');
                // 64u << 20 is 67108864 bytes, or 1024 chunks. The stopping() check lets tear-down
                // end a reply that is still running.
                if (offset >= (64u << 20) || stopping()) {
                    sink.done();
                    return true;
                }
                if (pace > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pace));
                // The write fails once the client has closed the connection. The chunk is counted
                // after a successful write, so sent_ leaves out the failed one.
                if (!sink.write(chunk.data(), chunk.size())) return false;
                sent_ += chunk.size();
                return true;
            });
        });
        // Declares 40 MiB up front.
        server_.Get("/big", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            r.set_content_provider(40u << 20, "application/octet-stream", [](size_t, size_t length, httplib::DataSink& sink) {
                static const std::string zeros(64 * 1024, '\0');
                // Here length is what remains of the declared size, and min() keeps the last write
                // from going past it.
                return sink.write(zeros.data(), std::min(length, zeros.size()));
            });
        });
        // Answers only when released (tear-down) or after 1.5 s.
        server_.Get("/slow", [this](const httplib::Request& q, httplib::Response& r) {
            note(q);
            // The lock is taken after note(), which locks the same non-recursive mutex itself.
            // While waiting, the condition variable gives the mutex up, so several slow requests
            // can wait together and other handlers can still note theirs.
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::milliseconds(1500), [this] { return release_; });
            r.set_content("{\"late\":true}", "application/json");
        });
        // The system picks a free port, so test processes running at the same time do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind() blocks until the server stops, so it gets a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Tests start sending as soon as the constructor returns, so it waits for the server to
        // run, for at most 2 s.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order matters. Slow handlers are released first, because the listening thread ends after
    // its handlers do, and join() would otherwise wait up to 1.5 s for them. The lock is dropped
    // before notifying and joining, since a woken handler has to take the mutex again.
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
    // Returns a copy made under the lock, as handlers may add entries while the test reads.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    std::size_t endlessBytesSent() const { return sent_; }

private:
    void note(const httplib::Request& q) {
        Seen s{q.method, q.path, q.body, {}};
        for (const auto& [k, v] : q.headers) s.headers.emplace(k, v);
        // The copy is built before locking, so the mutex is held for the push alone.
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
    std::atomic<std::size_t> sent_{0};
    // Takes mutex_, so it must not be called by code that already holds it.
    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex_);
        return release_;
    }
};

// Runs Http over the real transport, with real time for the loop and a virtual clock for file
// stamps. Members are destroyed in reverse order, so their declaration order counts: the loop uses
// wall, files uses fileClock and data, and the server stands first so that it outlasts every
// client of it.
struct HttpReal : ::testing::Test {
    LocalServer server;
    WallClock wall;
    Loop loop{wall};
    VirtualClock fileClock{1767225600.0};   // stamps files: not the system's time
    testing::TempDataDir data;
    fs::FileSystem files{fs::Roots::under(data.path, data.path + "/res"), &fileClock};
    std::shared_ptr<CurlTransport> curl = std::make_shared<CurlTransport>();
    // Optional, so that a test can destroy it early and the destructor can end it ahead of the
    // other members.
    std::optional<Http> http{std::in_place, loop, curl};
    Recorder rec;

    HttpReal() { fs::FileSystem::setCurrent(&files); }
    ~HttpReal() override {
        // Transfers are ended while the file system is still the current one; after that the
        // global pointer to the files member can be cleared.
        http.reset();
        fs::FileSystem::setCurrent(nullptr);
    }

    // Runs frames until `done` holds or maxMs of real time passed.
    template <class Pred>
    bool pumpUntil(Pred done, int maxMs = 2000) {
        // The steady clock is not moved by changes to the system time. The condition is tested
        // before the deadline, so one that already holds succeeds whatever the limit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Listeners are called from frames of this loop, on the test's thread. That is why
            // recorders need no lock and why nothing arrives while a test merely sleeps.
            loop.runFrame();
        }
        return true;
    }
    void pumpFor(int ms) {
        // The condition never holds, so frames run for the whole time. Tests use this to show that
        // no late event turns up.
        pumpUntil([] { return false; }, ms);
    }
    bool waitEnded(const Recorder& r, std::size_t n = 1) {
        return pumpUntil([&] { return r.ended() >= n; });
    }
    std::string cache(const std::string& name) const { return files.root(fs::Dir::Caches) + "/" + name; }
    // Parameters for a download into the caches directory, where cache() gives the full path of
    // the same name.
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
    // The escaped query must come back exactly as it was given, with "%20" neither decoded nor
    // encoded a second time.
    EXPECT_EQ(c.url, url);
    EXPECT_EQ(c.requestId, id);
    EXPECT_NE(std::find(c.responseHeaders.begin(), c.responseHeaders.end(),
                        std::make_pair(std::string("Content-Type"), std::string("text/plain"))),
              c.responseHeaders.end());

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].get("X-Tav"), "yes");
    // libcurl adds an Accept header of its own unless told not to, so its absence has to be
    // arranged by the transport.
    EXPECT_FALSE(seen[0].has("Accept"));
    EXPECT_FALSE(seen[0].has("User-Agent"));
}

TEST_F(HttpReal, FormPostCarriesTheEncodedBodyAndOnlyTheFormType) {
    RequestParams p;
    // Long enough that curl would normally ask "Expect: 100-continue".
    p.form = FormFields{{"msg", "a&b=c \xC3\xA9"}, {"pad", std::string(4000, 'x')}};
    http->request(server.url("/echo"), "POST", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    // In the values "&" becomes %26, "=" becomes %3D, a space becomes %20 and not "+", and the two
    // bytes of the accented letter become %C3%A9. The fields keep the order in which they were
    // given.
    const std::string body = "msg=a%26b%3Dc%20%C3%A9&pad=" + std::string(4000, 'x');
    EXPECT_EQ(rec.last().status, 200);
    EXPECT_EQ(rec.last().response, body);
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].get("Content-Type"), "application/x-www-form-urlencoded");
    // Exactly one: a default type sent next to the form type would make this 2.
    EXPECT_EQ(seen[0].headers.count("Content-Type"), 1u);
    for (const char* h : {"Accept", "Expect", "User-Agent"}) EXPECT_FALSE(seen[0].has(h)) << h;
}

TEST_F(HttpReal, RepliesAndFailures) {
    const int closedPort = [] {
        // Bound for a moment and closed without listening: connects are refused.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address has port 0, which asks the kernel for a free one. getsockname() then
        // reads the choice back in network byte order, hence the ntohs() below.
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
        // A fresh recorder for each case, so that waiting for one ended request cannot be
        // satisfied by the case before.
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
        // The slow handler answers after 1.5 s, so staying under 1.2 s shows that the 0.3 s
        // time-out ended the request and not the server's late reply.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1200)) << c.what;
    }
}

TEST_F(HttpReal, OneWorkerRunsTransfersSideBySide) {
    Recorder slow;
    http->request(server.url("/slow"), "GET", slow.listener());
    // Few enough to stay inside the test server's listen backlog (5), where
    // a dropped connect would be retried only after a second.
    for (int i = 0; i < 3; ++i) http->request(server.url("/hello?n=" + std::to_string(i)), "GET", rec.listener());
    // The limit of 1000 ms is shorter than the 1.5 s of the slow reply. If the fast requests had
    // to queue behind it, they could not finish in time.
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
    // The completion names the URL that was asked for, not the one the redirect led to.
    EXPECT_EQ(rec.last().url, server.url("/redirect"));
}

TEST_F(HttpReal, DownloadIsMovedIntoPlaceAndStampedWithTheAppClock) {
    // An older file is already there, so the download has to replace it and not merely create it.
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
    // A body that goes to a file is not also handed over in memory.
    EXPECT_EQ(c.response, "");
    EXPECT_EQ(slurp(cache("feed.json")), "{\"fresh\":true}");
    // A lone entry in the listing shows that the temporary file was renamed and not copied and
    // left behind.
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}));
    struct stat st {};
    ASSERT_EQ(::stat(cache("feed.json").c_str(), &st), 0);
    // The virtual clock stands at a fixed time, so a stamp taken from the system's clock would not
    // match.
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
    // A 404 or a redirect counts as a completed request when the body stays in memory, but for a
    // download neither may replace the file. The /html case is a complete 200 reply which fails
    // because its first character is "<" and not "{".
    const Case cases[] = {
        {"404", "/missing", 5, false},
        {"time-out", "/slow", 0.3, false},
        {"accept check fails", "/html", 5, true},
        {"redirect", "/redirect", 5, false},
        {"reply cut short", "/cut", 5, false},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so a file damaged by one case cannot affect the next.
        spit(cache("feed.json"), "{\"old\":1}");
        Recorder r;
        RequestParams p = toFile("feed.json", c.timeout);
        if (c.accept) p.accept = isJson;
        http->request(server.url(c.path), "GET", r.listener(), p);
        ASSERT_TRUE(waitEnded(r)) << c.what;
        EXPECT_FALSE(r.last().fileWritten) << c.what;
        EXPECT_EQ(slurp(cache("feed.json")), "{\"old\":1}") << c.what;
        // The listing also proves that the temporary file is gone after each kind of failure.
        EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"})) << c.what;
    }
}

TEST_F(HttpReal, CancelledDownloadCallsNothingAndLeavesNoTrace) {
    spit(cache("feed.json"), "{\"old\":1}");
    const RequestId id = http->request(server.url("/slow"), "GET", rec.listener(), toFile("feed.json"));
    // Waiting until the server has noted the request makes sure that cancel() meets a running
    // transfer and not one still waiting to start.
    ASSERT_TRUE(pumpUntil([&] { return !server.seen().empty(); }));
    EXPECT_TRUE(http->cancel(id));
    // cancel() returns once the worker let go of the transfer.
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}));
    // Frames keep running for a while, so a completion posted before the cancel would show up
    // here.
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
    // The parameters are still in scope and the reset is enough to cancel, so p.owner watches the
    // token without keeping it alive. Nothing calls cancel(); the transfer ends while frames run.
    owner.reset();
    // 500 ms is well short of the slow reply's 1.5 s, so the request cannot have left the count by
    // finishing normally.
    ASSERT_TRUE(pumpUntil([&] { return http->inFlight() == 0; }, 500));
    pumpFor(100);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(listDir(files.root(fs::Dir::Caches)).empty());
}

TEST_F(HttpReal, ShutdownWithTransfersInFlightIsPromptAndSilent) {
    http->request(server.url("/slow"), "GET", rec.listener(), toFile("a.json"));
    http->request(server.url("/slow"), "GET", rec.listener());
    // Both requests, one to a file and one to memory, must have reached the server before the
    // shutdown is timed.
    ASSERT_TRUE(pumpUntil([&] { return server.seen().size() == 2; }));
    const auto t0 = std::chrono::steady_clock::now();
    // Http shares ownership of the transport, so both have to go. With the second reset the
    // fixture's own reference is dropped as well, and the shutdown falls inside the measured time.
    http.reset();
    curl.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    // Runs whatever was posted to the loop before the shutdown. Such leftovers must reach no
    // listener, even though http no longer exists.
    loop.drainPosted();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(listDir(files.root(fs::Dir::Caches)).empty());
}

TEST_F(HttpReal, RepliesPastTheirCapFailCleanly) {
    struct Case {
        const char* what;
        std::string path;
        bool toFile;
        std::int64_t maxBytes;
        std::string error;   // "" for a reply that passes
    };
    // A maxBytes of 0 selects the default: 8388608 bytes (8 MiB) in memory and 33554432 (32 MiB)
    // for a download. /big declares 41943040 bytes, more than either cap used with it. The cap
    // itself is allowed: "hello world" has 11 bytes and passes at 11 but fails at 10, and the JSON
    // reply has exactly 14.
    const Case cases[] = {
        {"endless reply in memory, default cap", "/endless", false, 0, "reply larger than 8388608 bytes"},
        {"endless download, default cap", "/endless", true, 0, "reply larger than 33554432 bytes"},
        {"declared length past the caller's cap", "/big", false, 1 << 20, "reply larger than 1048576 bytes"},
        {"declared length past the download cap", "/big", true, 0, "reply larger than 33554432 bytes"},
        {"exactly at the cap", "/hello", false, 11, ""},
        {"one byte past the cap", "/hello", false, 10, "reply larger than 10 bytes"},
        {"download exactly at the cap", "/json", true, 14, ""},
    };
    for (const auto& c : cases) {
        spit(cache("feed.json"), "{\"old\":1}");
        Recorder r;
        RequestParams p = c.toFile ? toFile("feed.json", 20) : RequestParams{};
        // Long enough for tens of megabytes to arrive, so that the cap ends the transfer and not
        // the time-out.
        p.timeoutSeconds = 20;
        p.maxBytes = c.maxBytes;
        http->request(server.url(c.path), "GET", r.listener(), p);
        ASSERT_TRUE(pumpUntil([&] { return r.ended() == 1; }, 20000)) << c.what;
        const Completion& done = r.last();
        if (c.error.empty()) {
            EXPECT_FALSE(done.isError) << c.what << ": " << done.errorMessage;
            EXPECT_EQ(done.status, 200) << c.what;
            EXPECT_EQ(done.fileWritten, c.toFile) << c.what;
            continue;
        }
        EXPECT_TRUE(done.isError) << c.what;
        // The server did answer 200, but a reply past its cap is reported like one that never
        // came.
        EXPECT_EQ(done.status, 0) << c.what;
        EXPECT_EQ(done.errorMessage, c.error) << c.what;
        EXPECT_TRUE(done.response.empty()) << c.what;
        EXPECT_FALSE(done.fileWritten) << c.what;
        EXPECT_EQ(slurp(cache("feed.json")), "{\"old\":1}") << c.what;
        EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}))
            << c.what << ": the partial file stays";
    }
    // The two endless cases take about 8 and 32 MiB before they are cut, 40 in total. The other 16
    // MiB allow for data sent but not yet read; one reply left to run would add 64 MiB by itself.
    EXPECT_LT(server.endlessBytesSent(), std::size_t{56} << 20) << "the endless replies were not cut off";
}

TEST_F(HttpReal, DownloadsAreOwnerOnly) {
    // With an empty mask the process removes no permission bits, so the 0600 checked below must
    // come from how the file is created. The mask belongs to the whole process and is restored
    // before the first assertion that could leave the test.
    const mode_t saved = ::umask(0);
    http->request(server.url("/json"), "GET", rec.listener(), toFile("feed.json"));
    const bool ended = waitEnded(rec);
    ::umask(saved);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(rec.last().fileWritten) << rec.last().errorMessage;
    struct stat st {};
    ASSERT_EQ(::stat(cache("feed.json").c_str(), &st), 0);
    // 07777 keeps the permission bits and the set-id and sticky bits, and drops the file type that
    // st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// --- the transport itself ------------------------------------------------------

struct Waited {
    // Collects results straight from the transport, with no loop in between. The callback runs on
    // the worker's thread, hence the mutex and the condition variable.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TransportResult> results;
    // The result is stored and announced before the optional throw, so the test sees the call even
    // when the callback then fails.
    Transport::Done done(bool thenThrow = false) {
        return [this, thenThrow](TransportResult r) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                results.push_back(std::move(r));
            }
            changed.notify_all();
            if (thenThrow) throw std::runtime_error("listener failed");
        };
    }
    bool waitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked before sleeping, so results that came in earlier count too.
        // After 10 s it gives up and returns false.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return results.size() >= n; });
    }
};

TransportRequest get(const std::string& url, const std::string& bodyFile = "") {
    TransportRequest q;
    q.id = newRequestId();
    q.url = url;
    q.timeoutMs = 5000;
    q.bodyFile = bodyFile;
    return q;
}

TEST(CurlWorker, NothingThrownByACallbackEndsTheProcessOrTheWorker) {
    LocalServer server;
    CurlTransport curl;
    Waited w;
    // A progress report that throws (memory running out on the way to the
    // loop) fails its transfer with the reason.
    TransportRequest q = get(server.url("/hello"));
    q.wantProgress = true;
    // The exception starts in a callback on the worker's thread. Left uncaught there it would end
    // the process, so the transport has to turn it into a failed transfer.
    curl.start(q, w.done(), [](TransportProgress) { throw std::bad_alloc(); });
    ASSERT_TRUE(w.waitFor(1));
    EXPECT_TRUE(w.results[0].transportError);
    // A prefix match: what follows these words, such as the exception's own text, is left open.
    EXPECT_EQ(w.results[0].errorMessage.rfind("progress report failed", 0), 0u) << w.results[0].errorMessage;
    EXPECT_TRUE(w.results[0].body.empty());

    // A completion that throws has had its call; the worker goes on.
    curl.start(get(server.url("/hello")), w.done(true), {});
    ASSERT_TRUE(w.waitFor(2));
    // A third transfer on the same transport succeeds, which shows that the worker survived both
    // exceptions.
    curl.start(get(server.url("/hello")), w.done(), {});
    ASSERT_TRUE(w.waitFor(3));
    EXPECT_EQ(w.results[2].status, 200);
    EXPECT_EQ(w.results[2].body, "hello world");
}

TEST(CurlWorker, APlantedLinkAtTheBodyFileFailsTheTransfer) {
    LocalServer server;
    testing::TempDataDir data;
    spit(data.path + "/victim", "keep");
    const std::string body = data.path + "/.dl-planted-feed.json";
    // The link sits at the path where the body is to be written. An open that followed it would
    // overwrite the file it points to.
    ASSERT_EQ(::symlink((data.path + "/victim").c_str(), body.c_str()), 0);
    CurlTransport curl;
    Waited w;
    curl.start(get(server.url("/json"), body), w.done(), {});
    ASSERT_TRUE(w.waitFor(1));
    EXPECT_TRUE(w.results[0].transportError);
    EXPECT_NE(w.results[0].errorMessage.find("cannot create"), std::string::npos) << w.results[0].errorMessage;
    // An error alone would not be enough: the link's target must also be unchanged.
    EXPECT_EQ(slurp(data.path + "/victim"), "keep");
}

// A download killed mid-transfer (SIGKILL) leaves its temporary file; the
// next run's clean-up removes it and the previous file is still whole. The
// child runs server, loop and transport of its own, so nothing is forked
// while other threads run.
TEST(CurlKill, KilledDownloadLeavesAPartThatTheCleanUpRemoves) {
    testing::TempDataDir data;
    const fs::Roots roots = fs::Roots::under(data.path, data.path + "/res");
    {
        fs::FileSystem files(roots, nullptr);
        // The previous version is written before the fork, so parent and child both start from a
        // complete feed.json.
        ASSERT_TRUE(files.write(fs::Dir::Caches, "feed.json", "{\"old\":1}"));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child does not leave this block: it loops until it is killed, or exits with status 3 if
    // the request ends. _exit() skips the clean-up of the test process it was copied from, and the
    // rest of the test runs in the parent alone.
    if (child == 0) {
        LocalServer server;
        WallClock wall;
        Loop loop{wall};
        fs::FileSystem files(roots, nullptr);
        fs::FileSystem::setCurrent(&files);
        Http http(loop, std::make_shared<CurlTransport>());
        RequestParams p;
        p.responseFile = ResponseFile{"feed.json", fs::Dir::Caches};
        p.timeoutSeconds = 60;
        // At 5 ms for each 64 KiB chunk, the 512 chunks up to the default download cap take at
        // least 2.5 s. That leaves the parent time to find the partial file and kill the child.
        http.request(server.url("/endless?pace=5"), "GET", [](const Completion&) { ::_exit(3); }, p);
        for (;;) {
            loop.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Kill it once the transfer has put bytes on disk.
    const std::string caches = roots.caches;
    std::string part;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (part.empty() && std::chrono::steady_clock::now() < until) {
        for (const auto& name : listDir(caches)) {
            std::error_code ec;
            // The file may vanish between the listing and the size query. file_size() then sets ec
            // and returns the largest possible value, which is above 0, so the error has to be
            // checked as well.
            if (name.rfind(".dl-", 0) == 0 && std::filesystem::file_size(caches + "/" + name, ec) > 0 && !ec)
                part = name;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before the result of the search is asserted, so a failed search leaves
    // no zombie process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(part.empty()) << "the download never started";
    // Death by SIGKILL proves that the transfer was cut off. An exit status of 3 would mean that
    // the request had ended first.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // The partial file is expected first because "." sorts before "f".
    EXPECT_EQ(listDir(caches), (std::vector<std::string>{part, "feed.json"}));

    fs::FileSystem next(roots, nullptr);   // the next run
    // Exactly one file is removed: the partial one goes and the finished feed.json stays.
    EXPECT_EQ(next.removeLeftovers(), 1);
    EXPECT_EQ(listDir(caches), (std::vector<std::string>{"feed.json"}));
    EXPECT_EQ(next.read(fs::Dir::Caches, "feed.json"), "{\"old\":1}");
}

TEST_F(HttpReal, ProgressWhenAsked) {
    RequestParams p;
    p.progress = true;
    http->request(server.url("/hello"), "GET", rec.listener(), p);
    ASSERT_TRUE(waitEnded(rec));
    // At least one progress report and the completion. How many reports come depends on the
    // transfer, so just the first and last phases are fixed, with a single "ended".
    ASSERT_GE(rec.events.size(), 2u);
    EXPECT_EQ(rec.events.front().phase, "progress");
    EXPECT_EQ(rec.events.back().phase, "ended");
    EXPECT_EQ(rec.ended(), 1u);
}

} // namespace
} // namespace tav::net
