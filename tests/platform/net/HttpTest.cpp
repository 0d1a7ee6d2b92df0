// Http's contract, exercised through FakeTransport on a virtual clock.

#include "NetFixture.h"
#include "platform/net/FakeTransport.h"

#include <sys/stat.h>

#include <cmath>

namespace tav::net {
namespace {

using testing::listDir;
using testing::Recorder;
using testing::slurp;
using testing::spit;

// Members are destroyed in reverse order of declaration, so http goes before the transport, file
// system and loop it works with. Keep http declared after them. Time passes only when a test calls
// loop.advance, so a 30 s time-out costs no real waiting.
struct HttpFake : ::testing::Test {
    VirtualClock clock;
    Loop loop{clock};
    testing::TempDataDir data;
    fs::FileSystem files{fs::Roots::under(data.path, data.path + "/res"), &clock};
    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>(loop);
    Http http{loop, fake};
    Recorder rec;

    // The static current pointers refer to members of this fixture. The destructor body runs
    // before any member is destroyed, so it clears them while loop and files still exist, and
    // nothing is left dangling for the next test.
    HttpFake() {
        Loop::setCurrent(&loop);
        fs::FileSystem::setCurrent(&files);
    }
    ~HttpFake() override {
        fs::FileSystem::setCurrent(nullptr);
        Loop::setCurrent(nullptr);
    }
    std::string cache(const std::string& name) const { return files.root(fs::Dir::Caches) + "/" + name; }
    // Builds parameters for a download into Caches. The name is relative to that root; cache()
    // gives the matching full path for checking the result.
    RequestParams toFile(const std::string& name, double timeoutSeconds = 30) {
        RequestParams p;
        p.responseFile = ResponseFile{name, fs::Dir::Caches};
        p.timeoutSeconds = timeoutSeconds;
        return p;
    }
};

TEST_F(HttpFake, RecordsTheRequestAsSentAndDeliversLaterOnTheLoop) {
    fake->on("http://api.test/", FakeReply::ok("{\"a\":1}"));
    // Moves the clock off its starting value, so the atMs check below can't pass on a field that
    // was merely left at its default.
    loop.advance(250);
    // The rule above matches this URL by its prefix. The space, the malformed %zz and the raw
    // UTF-8 bytes must all reach the transport unchanged, since Http neither encodes nor repairs a
    // URL.
    const std::string url = "http://api.test/summary/user?id=a b&x=%zz&\xC3\xA9";
    RequestParams p;
    p.headers = {{"X-Client", "tav"}, {"Accept-Language", "en"}};
    const RequestId id = http.request(url, "get", rec.listener(), p);

    const FakeRequest* r = fake->last();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, id);
    // The method was passed as "get", so it is upper-cased on the way to the transport.
    EXPECT_EQ(r->method, "GET");
    EXPECT_EQ(r->url, url);
    EXPECT_EQ(r->headers, p.headers);
    EXPECT_FALSE(r->hasBody);
    EXPECT_DOUBLE_EQ(r->atMs, loop.now());
    // No time-out was set in p, so this is the default: 30 s, handed to the transport in
    // milliseconds.
    EXPECT_DOUBLE_EQ(r->timeoutMs, 30000);
    EXPECT_TRUE(r->bodyFile.empty());

    EXPECT_TRUE(rec.events.empty()) << "answered at once, but the listener must wait for the loop";
    loop.advance(20);
    ASSERT_EQ(rec.events.size(), 1u);
    const Completion& c = rec.last();
    EXPECT_EQ(c.phase, "ended");
    EXPECT_EQ(c.requestId, id);
    EXPECT_FALSE(c.isError);
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.response, "{\"a\":1}");
    EXPECT_EQ(c.url, url);
    EXPECT_FALSE(c.responseDir.has_value());
    // A request leaves the in-flight count once its completion has been delivered.
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpFake, FormPostSendsOnlyTheFormContentType) {
    RequestParams p;
    p.form = FormFields{{"device", "iPhone 6,1"}, {"msg", "a&b=c/\xC3\xA9"}};
    p.timeoutSeconds = 6;
    http.request("http://api.test/crash", "POST", rec.listener(), p);
    const FakeRequest* r = fake->last();
    EXPECT_EQ(r->method, "POST");
    // Only the values are escaped: the comma becomes %2C, the slash %2F and the two bytes of the
    // accented letter %C3%A9, while the & and = that join the fields stay as they are.
    EXPECT_EQ(r->body, "device=iPhone%206%2C1&msg=a%26b%3Dc%2F%C3%A9");
    EXPECT_EQ(r->headers, (Headers{{"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_DOUBLE_EQ(r->timeoutMs, 6000);

    // A caller's own content type gives way to the form's.
    p.headers = {{"content-type", "text/plain"}, {"X-Token", "t"}};
    http.request("http://api.test/crash", "POST", rec.listener(), p);
    // The caller's header is matched without regard to letter case, so "content-type" is dropped.
    // The other headers keep their place and the form's own type is added after them.
    EXPECT_EQ(fake->last()->headers,
              (Headers{{"X-Token", "t"}, {"Content-Type", "application/x-www-form-urlencoded"}}));

    // A raw body goes out untouched, with no content type of ours.
    RequestParams raw;
    raw.body = "plain text";
    http.request("http://api.test/raw", "PUT", rec.listener(), raw);
    EXPECT_EQ(fake->last()->body, "plain text");
    EXPECT_TRUE(fake->last()->headers.empty());
}

TEST_F(HttpFake, EveryRequestGetsATimeOut) {
    // Zero, negative and non-finite values fall back to the default of 30 s. A usable value is
    // multiplied by 1000, so 0.5 gives 500 ms, and a huge finite one is held to 86400000 ms, which
    // is 24 hours.
    const std::pair<double, double> cases[] = {{0, 30000}, {-3, 30000}, {NAN, 30000}, {INFINITY, 30000},
                                               {4, 4000},  {0.5, 500},
                                               // beyond what the wire can hold: still a time-out
                                               {1e300, 86400000}};
    for (auto [seconds, ms] : cases) {
        RequestParams p;
        p.timeoutSeconds = seconds;
        // A null listener is allowed: the request is still sent, there is just nobody to tell.
        http.request("http://t/", "GET", nullptr, p);
        EXPECT_DOUBLE_EQ(fake->last()->timeoutMs, ms) << seconds;
    }
}

// isError means that no HTTP reply was obtained. A reply with any of the statuses here, 404 and
// 417 included, completes without error and keeps its body, while a failure or time-out reports
// status 0 and drops bytes already received, such as "partial".
TEST_F(HttpFake, ReplyKindsBecomeCompletions) {
    struct Case {
        const char* what;
        FakeReply reply;
        bool isError;
        int status;
        std::string response;
    };
    const Case cases[] = {
        {"ok", FakeReply::ok("hello"), false, 200, "hello"},
        {"http error is not an error", FakeReply::ok("gone", 404), false, 404, "gone"},
        {"expired account", FakeReply::ok("", 417), false, 417, ""},
        {"transport failure", FakeReply::failure("Could not resolve host", "partial"), true, 0, ""},
        {"never answers: time-out", FakeReply::never(), true, 0, ""},
    };
    for (const auto& c : cases) {
        // The cases share one URL prefix, so the previous case's rule has to go before the next
        // one is added.
        fake->clearRules();
        fake->on("http://k/", c.reply);
        Recorder r;
        RequestParams p;
        p.timeoutSeconds = 5;
        http.request("http://k/x", "GET", r.listener(), p);
        // Runs past the 5 s time-out, so even the reply that never comes has completed. It also
        // means that no completion is still due when r, which the listener points to, goes out of
        // scope.
        loop.advance(5100);
        ASSERT_EQ(r.events.size(), 1u) << c.what;
        EXPECT_EQ(r.last().isError, c.isError) << c.what;
        EXPECT_EQ(r.last().status, c.status) << c.what;
        EXPECT_EQ(r.last().response, c.response) << c.what;
        // An error message is present exactly when isError is set.
        EXPECT_EQ(r.last().errorMessage.empty(), !c.isError) << c.what;
    }
}

TEST_F(HttpFake, DelaysAndTimeOutsRunOnTheVirtualClock) {
    fake->on("http://slow/", FakeReply::ok("late").after(700));
    fake->on("http://never/", FakeReply::never());
    fake->on("http://too-slow/", FakeReply::ok("late").after(3000));
    Recorder slow, never, tooSlow;
    RequestParams p;
    p.timeoutSeconds = 2;
    http.request("http://slow/", "GET", slow.listener(), p);
    http.request("http://never/", "GET", never.listener(), p);
    http.request("http://too-slow/", "GET", tooSlow.listener(), p);

    // Time is counted from the requests. At 690 ms the reply due at 700 is still out; the next 20
    // ms take the clock to 710 and deliver it.
    loop.advance(690);
    EXPECT_TRUE(slow.events.empty());
    loop.advance(20);
    ASSERT_EQ(slow.events.size(), 1u);
    EXPECT_EQ(slow.last().status, 200);

    loop.advance(1270);   // t = 1980
    EXPECT_TRUE(never.events.empty());
    EXPECT_TRUE(tooSlow.events.empty());
    // From 1980 to 2020 ms, which crosses the 2000 ms time-out of both remaining requests.
    loop.advance(40);
    ASSERT_EQ(never.events.size(), 1u);
    ASSERT_EQ(tooSlow.events.size(), 1u);
    EXPECT_TRUE(never.last().isError);
    EXPECT_TRUE(tooSlow.last().isError) << "a reply later than the time-out never arrives";
    // Now at 4020 ms, past the 3000 ms at which the slow reply was due. The count stays at one, so
    // a request that has timed out is not completed a second time.
    loop.advance(2000);
    EXPECT_EQ(tooSlow.events.size(), 1u);
}

TEST_F(HttpFake, AnsweredByHand) {
    // No rule is set in this test, so the requests stay pending until respond, fail or the
    // time-out settles them.
    RequestParams p;
    p.timeoutSeconds = 3;
    const RequestId a = http.request("http://h/a", "GET", rec.listener(), p);
    const RequestId b = http.request("http://h/b", "GET", rec.listener(), p);
    const RequestId c = http.request("http://h/c", "GET", rec.listener(), p);
    EXPECT_EQ(fake->pending(), (std::vector<RequestId>{a, b, c}));

    EXPECT_TRUE(fake->respond(b, 201, "made"));
    // A request can be answered once; a second answer is refused and leaves the first in force.
    EXPECT_FALSE(fake->respond(b, 200, "again"));
    EXPECT_TRUE(fake->fail(a));
    EXPECT_EQ(fake->pending(), (std::vector<RequestId>{c}));
    loop.advance(20);
    ASSERT_EQ(rec.events.size(), 2u);
    // Completions arrive in the order of the answers, not of the requests: b was answered first,
    // so it comes before a.
    EXPECT_EQ(rec.events[0].requestId, b);
    EXPECT_EQ(rec.events[0].status, 201);
    EXPECT_EQ(rec.events[1].requestId, a);
    EXPECT_TRUE(rec.events[1].isError);

    loop.advance(3000);   // c was left alone: it times out like a real one
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[2].requestId, c);
    EXPECT_TRUE(rec.events[2].isError);
    // The time-out has settled c, so it can no longer be answered by hand.
    EXPECT_FALSE(fake->respond(c, 200, "too late"));
}

TEST_F(HttpFake, CancelledRequestsNeverCallTheirListener) {
    fake->on("http://now/", FakeReply::ok("x"));
    fake->on("http://later/", FakeReply::ok("x").after(100));
    // Pending, scheduled, and already answered but not yet delivered.
    const RequestId pending = http.request("http://pending/", "GET", rec.listener());
    const RequestId later = http.request("http://later/", "GET", rec.listener());
    const RequestId now = http.request("http://now/", "GET", rec.listener());
    EXPECT_TRUE(http.cancel(pending));
    EXPECT_TRUE(http.cancel(later));
    EXPECT_TRUE(http.cancel(now));
    // cancel returns true only for a request that is still running. A repeated cancel and an id
    // that was never issued both return false and do no harm.
    EXPECT_FALSE(http.cancel(now));
    EXPECT_FALSE(http.cancel(987654));
    // Goes beyond the default 30 s time-out, so a cancelled request whose timer was still active
    // would show up here as an error event.
    loop.advance(31000);
    EXPECT_TRUE(rec.events.empty());
    // The fake keeps the record of a request after it is cancelled, so find still returns it.
    EXPECT_EQ(fake->find(pending)->state, FakeRequest::State::Cancelled);
    EXPECT_EQ(fake->find(later)->state, FakeRequest::State::Cancelled);

    const RequestId done = http.request("http://now/", "GET", rec.listener());
    loop.advance(20);
    EXPECT_EQ(rec.events.size(), 1u);
    EXPECT_FALSE(http.cancel(done)) << "a delivered request is no longer running";
}

TEST_F(HttpFake, OwnerBoundRequestsDieWithTheirOwner) {
    fake->on("http://now/", FakeReply::ok("x"));
    auto owner = makeOwnerToken();
    RequestParams p;
    p.owner = owner;
    const RequestId waiting = http.request("http://pending/", "GET", rec.listener(), p);
    http.request("http://now/", "GET", rec.listener(), p);   // answered, not yet delivered
    // p still holds its copy of the owner at this point, yet the requests end. The owner field
    // therefore must not keep the token alive; if it did, requests would outlive the object they
    // are bound to.
    owner.reset();
    // Only 100 ms, far short of the time-out, so it is the owner's end that stops the waiting
    // request.
    loop.advance(100);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(fake->find(waiting)->state, FakeRequest::State::Cancelled)
        << "the transfer itself is stopped, not only its completion";
    EXPECT_EQ(http.inFlight(), 0u);

    // The counterpart: while the token lives, a bound request is delivered as usual.
    auto alive = makeOwnerToken();
    p.owner = alive;
    http.request("http://now/", "GET", rec.listener(), p);
    loop.advance(20);
    EXPECT_EQ(rec.events.size(), 1u);
}

TEST_F(HttpFake, ProgressOnlyWhenAsked) {
    fake->on("http://p/", FakeReply::ok("0123456789"));
    http.request("http://p/", "GET", rec.listener());
    loop.advance(20);
    ASSERT_EQ(rec.events.size(), 1u);

    Recorder withProgress;
    RequestParams p;
    p.progress = true;
    http.request("http://p/", "GET", withProgress.listener(), p);
    loop.advance(20);
    // The same reply that gave one event above now gives two, with progress before the end. Its
    // count is in bytes, 10 for "0123456789".
    ASSERT_EQ(withProgress.events.size(), 2u);
    EXPECT_EQ(withProgress.events[0].phase, "progress");
    EXPECT_EQ(withProgress.events[0].bytesTransferred, 10);
    EXPECT_EQ(withProgress.events[1].phase, "ended");
}

TEST_F(HttpFake, ListenerExceptionIsReportedNotThrown) {
    fake->on("http://x/", FakeReply::ok("x"));
    // The listener runs from the loop, which catches what it throws and counts it. The exception
    // does not come out of advance, so one broken listener can't stop the caller that drives the
    // loop.
    http.request("http://x/", "GET", [](const Completion&) { throw std::runtime_error("boom"); });
    loop.advance(20);
    EXPECT_EQ(loop.uncaughtCount(), 1u);
}

// --- downloads ---------------------------------------------------------------

TEST_F(HttpFake, DownloadGoesThroughATemporaryFileIntoPlace) {
    clock.jumpWall(-86400 * 3);   // the app clock, not the system's, stamps the file
    fake->on("http://img/", FakeReply::ok("PNGDATA").after(200));
    const RequestId id = http.request("http://img/1.png", "GET", rec.listener(), toFile("123.png"));

    // The path is fixed as soon as the request is made. It lies in the target's own directory, so
    // the finished file can be renamed into place without crossing file systems.
    const std::string temp = fake->last()->bodyFile;
    const std::string tempFile = std::filesystem::path(temp).filename().string();
    EXPECT_EQ(std::filesystem::path(temp).parent_path().string(), files.root(fs::Dir::Caches));
    // The temporary name starts with ".dl-" and ends with the target's name. isTemporaryName has
    // to recognise this form, so change the two together.
    EXPECT_EQ(tempFile.rfind(".dl-", 0), 0u) << tempFile;
    EXPECT_TRUE(tempFile.ends_with("-123.png")) << tempFile;
    EXPECT_TRUE(fs::FileSystem::isTemporaryName(tempFile));
    (void)id;

    loop.advance(250);
    ASSERT_EQ(rec.events.size(), 1u);
    const Completion& c = rec.last();
    EXPECT_FALSE(c.isError);
    EXPECT_EQ(c.status, 200);
    EXPECT_TRUE(c.fileWritten);
    EXPECT_EQ(c.responseFile, "123.png");
    EXPECT_EQ(c.responseDir, fs::Dir::Caches);
    // The body went to the file, so response stays empty; the byte count still reports the 7 bytes
    // of "PNGDATA".
    EXPECT_EQ(c.response, "");
    EXPECT_EQ(c.bytesTransferred, 7);
    EXPECT_EQ(slurp(cache("123.png")), "PNGDATA");
    // Only the target is left, which shows that the temporary file was moved rather than copied
    // and forgotten.
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"123.png"}));

    struct stat st {};
    ASSERT_EQ(::stat(cache("123.png").c_str(), &st), 0);
    // st_mtime counts whole seconds, so the fraction of the clock's wall time is cut off before
    // comparing.
    EXPECT_EQ(st.st_mtime, static_cast<time_t>(std::floor(clock.wallSeconds())));
}

// A file is replaced only by a complete reply that has a good status and passes the accept check.
// Several of these cases are not errors, so a caller must look at fileWritten, and not just
// isError, to know whether there is new content.
TEST_F(HttpFake, FailedDownloadsLeaveThePreviousFileAlone) {
    // A shallow check of the first and last byte, enough to tell the JSON bodies from the HTML
    // page used below.
    auto isJsonObject = [](const std::string& b) { return !b.empty() && b.front() == '{' && b.back() == '}'; };
    struct Case {
        const char* what;
        FakeReply reply;
        bool acceptCheck;
        bool cancel;
        bool isError;
        int status;
    };
    const Case cases[] = {
        {"status 404", FakeReply::ok("{\"error\":1}", 404), false, false, false, 404},
        {"status 500", FakeReply::ok("oops", 500), false, false, false, 500},
        {"redirect not followed", FakeReply::ok("", 302), false, false, false, 302},
        {"reset mid-transfer", FakeReply::failure("reset", "{\"half"), false, false, true, 0},
        {"time-out", FakeReply::never(), false, false, true, 0},
        {"accept check fails", FakeReply::ok("<html>proxy login</html>"), true, false, false, 200},
        {"cancelled", FakeReply::ok("{\"new\":1}").after(500), false, true, false, 0},
    };
    for (const auto& c : cases) {
        // Restores the old content for each case, so one that wrongly replaced the file can't hide
        // behind the next.
        spit(cache("feed.json"), "{\"old\":1}");
        fake->clearRules();
        fake->on("http://feed/", c.reply);
        Recorder r;
        RequestParams p = toFile("feed.json", 2);
        if (c.acceptCheck) p.accept = isJsonObject;
        const RequestId id = http.request("http://feed/x", "GET", r.listener(), p);
        if (c.cancel) {
            // The reply is due at 500 ms, so cancelling at 100 ms catches the download while it is
            // still under way.
            loop.advance(100);
            EXPECT_TRUE(http.cancel(id));
        }
        // Past the 2 s time-out set above, so the reply that never comes has also finished.
        loop.advance(2100);
        EXPECT_EQ(slurp(cache("feed.json")), "{\"old\":1}") << c.what;
        EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}))
            << c.what << ": temporary file left behind";
        if (c.cancel) {
            EXPECT_TRUE(r.events.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(r.events.size(), 1u) << c.what;
        EXPECT_EQ(r.last().isError, c.isError) << c.what;
        EXPECT_EQ(r.last().status, c.status) << c.what;
        EXPECT_FALSE(r.last().fileWritten) << c.what;
        EXPECT_EQ(r.last().responseFile, "feed.json") << c.what;
    }
}

TEST_F(HttpFake, AcceptCheckSeesTheDownloadedBytes) {
    fake->on("http://feed/", FakeReply::ok("{\"new\":1}"));
    std::string seen;
    RequestParams p = toFile("feed.json");
    // The check gets the body as a string although the download goes to a file, and its verdict
    // comes before the file is put in place.
    p.accept = [&](const std::string& b) {
        seen = b;
        return true;
    };
    http.request("http://feed/", "GET", rec.listener(), p);
    loop.advance(20);
    EXPECT_EQ(seen, "{\"new\":1}");
    EXPECT_EQ(slurp(cache("feed.json")), "{\"new\":1}");
}

TEST_F(HttpFake, RefusedFileNamesFailWithoutARequest) {
    // A response file must be a plain name in a writable directory. Path separators of either kind
    // and an empty name are refused.
    const std::pair<std::string, fs::Dir> cases[] = {
        {"../escape.json", fs::Dir::Caches}, {"sub/dir.json", fs::Dir::Documents}, {"", fs::Dir::Caches},
        {"back\\slash", fs::Dir::Temporary}, {"txt/subjects.json", fs::Dir::Resources},
    };
    for (const auto& [name, dir] : cases) {
        Recorder r;
        RequestParams p;
        p.responseFile = ResponseFile{name, dir};
        http.request("http://x/", "GET", r.listener(), p);
        // Even a failure known at once is delivered through the loop. Callers may rely on
        // request() returning its id before their listener runs.
        EXPECT_TRUE(r.events.empty()) << name << ": never inside request()";
        loop.advance(20);
        ASSERT_EQ(r.events.size(), 1u) << name;
        EXPECT_TRUE(r.last().isError) << name;
        EXPECT_EQ(r.last().status, 0) << name;
    }
    // Http turns these down by itself: the transport never saw a request.
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_FALSE(std::filesystem::exists(data.path + "/escape.json"));
}

TEST_F(HttpFake, ConcurrentDownloadsOfOneNameDoNotMix) {
    spit(cache("u.json"), "old");
    RequestParams p = toFile("u.json");
    const RequestId a = http.request("http://u/", "GET", rec.listener(), p);
    const RequestId b = http.request("http://u/", "GET", rec.listener(), p);
    // Each download has its own temporary file even when the target is the same, so the two
    // transfers can't write into each other.
    EXPECT_NE(fake->find(a)->bodyFile, fake->find(b)->bodyFile);
    fake->respond(a, 200, "first");
    // The 404 is settled after the good reply. It may discard only its own temporary file, so
    // "first" has to survive.
    fake->respond(b, 404, "missing");
    loop.advance(20);
    EXPECT_EQ(slurp(cache("u.json")), "first");
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"u.json"}));
}

TEST_F(HttpFake, LeftoversOfAnEarlierRunAreRemovedButNotRunningDownloads) {
    spit(cache(".dl-7-feed.json"), "{\"half");
    spit(cache(".tmp-write-1234-0"), "{\"half");
    spit(cache("feed.json"), "{}");
    // A leading dot alone doesn't mark a leftover; this name has neither temporary prefix and must
    // stay.
    spit(cache(".hidden"), "x");
    const RequestId id = http.request("http://slow/", "GET", rec.listener(), toFile("img.png"));
    const std::string running = fake->find(id)->bodyFile;
    spit(running, "partial");   // as if the transfer were under way
    // The two are .dl-7-feed.json and .tmp-write-1234-0. The running download has the same kind of
    // name and is spared only because Http knows that it is in use.
    EXPECT_EQ(http.removeLeftovers(fs::Dir::Caches), 2);
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)),
              (std::vector<std::string>{std::filesystem::path(running).filename().string(), ".hidden", "feed.json"}));
    EXPECT_EQ(http.removeLeftovers(fs::Dir::Resources), 0);
}

TEST_F(HttpFake, EveryReplyHasACapAndAReplyPastItFails) {
    struct Case {
        const char* what;
        bool toFile;
        std::int64_t maxBytes;
        std::int64_t cap;   // what the transport is asked to hold to
    };
    // The default depends on where the body goes: 8 << 20 is 8388608 bytes in memory and 32 << 20
    // is 33554432 bytes for a file. Zero and negative values select the default, not an unlimited
    // reply.
    const Case cases[] = {
        {"in memory", false, 0, 8 << 20},
        {"to a file", true, 0, 32 << 20},
        {"the caller's cap", true, 100, 100},
        {"a cap of less than one byte is the default", false, -5, 8 << 20},
    };
    for (const auto& c : cases) {
        RequestParams p = c.toFile ? toFile("feed.json") : RequestParams{};
        p.maxBytes = c.maxBytes;
        http.request("http://cap/", "GET", rec.listener(), p);
        EXPECT_EQ(fake->last()->maxBodyBytes, c.cap) << c.what;
    }
    // Ends the four requests above, which no rule answers. Two of them are downloads, and their
    // temporary files would otherwise appear in the directory listing below.
    http.cancelAll();

    spit(cache("feed.json"), "{\"old\":1}");
    // One byte more than the cap of 100, the smallest reply that has to fail.
    fake->on("http://big/", FakeReply::ok(std::string(101, 'x')));
    for (bool inFile : {false, true}) {
        Recorder r;
        RequestParams p = inFile ? toFile("feed.json") : RequestParams{};
        p.maxBytes = 100;
        http.request("http://big/", "GET", r.listener(), p);
        loop.advance(20);
        ASSERT_EQ(r.events.size(), 1u) << inFile;
        EXPECT_TRUE(r.last().isError) << inFile;
        EXPECT_EQ(r.last().errorMessage, "reply larger than 100 bytes") << inFile;
        // An oversized reply is dropped whole: no first 100 bytes in memory, and no shortened file
        // in place of the old one.
        EXPECT_TRUE(r.last().response.empty()) << inFile;
        EXPECT_FALSE(r.last().fileWritten) << inFile;
    }
    EXPECT_EQ(slurp(cache("feed.json")), "{\"old\":1}");
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}));
}

TEST_F(HttpFake, APlantedLinkNeverTakesADownloadOutside) {
    spit(data.path + "/victim", "keep");
    spit(cache("feed.json"), "{\"old\":1}");
    const RequestId a = http.request("http://feed/", "GET", rec.listener(), toFile("feed.json"));
    const RequestId b = http.request("http://feed/", "GET", rec.listener(), toFile("feed.json"));
    const std::string tempA = fake->find(a)->bodyFile;
    const std::string nameA = std::filesystem::path(tempA).filename().string();
    EXPECT_NE(nameA, ".dl-" + std::to_string(a) + "-feed.json") << "named after the request id";
    // The fixed parts, ".dl-" and "-feed.json", take 14 characters, and 16 more stand between
    // them, so the whole name has 30.
    EXPECT_EQ(nameA.size(), std::string(".dl--feed.json").size() + 16) << nameA << ": no random part";
    EXPECT_NE(tempA, fake->find(b)->bodyFile);
    // Someone who learnt the name in time plants a link there.
    ASSERT_EQ(::symlink((data.path + "/victim").c_str(), tempA.c_str()), 0);
    // Something already exists at the download's temporary path, so this request must fail rather
    // than write through the link. The other download has a different name and goes on unaffected.
    fake->respond(a, 200, "{\"evil\":1}");
    fake->respond(b, 200, "{\"new\":1}");
    loop.advance(20);
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_TRUE(rec.events[0].isError);
    EXPECT_FALSE(rec.events[0].fileWritten);
    EXPECT_TRUE(rec.events[1].fileWritten) << rec.events[1].errorMessage;
    EXPECT_EQ(slurp(data.path + "/victim"), "keep");
    EXPECT_EQ(slurp(cache("feed.json")), "{\"new\":1}");
    // The link is gone as well, so cleaning up removes the entry at the temporary path but leaves
    // the file it points to.
    EXPECT_EQ(listDir(files.root(fs::Dir::Caches)), (std::vector<std::string>{"feed.json"}));
    struct stat st {};
    ASSERT_EQ(::stat(cache("feed.json").c_str(), &st), 0);
    // The mask 0077 covers the group and other permission bits; a finished download has none of
    // them set.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "readable by others";
}

TEST_F(HttpFake, DestroyingHttpDropsItsRequestsAndTheirFiles) {
    fake->on("http://now/", FakeReply::ok("done"));
    {
        // This second Http shares the loop and transport with the fixture's, and both outlive it.
        // Completions already queued on the loop must therefore become harmless when it is
        // destroyed.
        Http local(loop, fake);
        local.request("http://pending/", "GET", rec.listener(), toFile("a.json"));
        local.request("http://now/", "GET", rec.listener(), toFile("b.json"));   // answered, undelivered
    }
    // Long enough for the 30 s time-out of the pending request, so neither a late time-out nor the
    // queued answer can reach the listener unnoticed.
    loop.advance(31000);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(listDir(files.root(fs::Dir::Caches)).empty());
}

} // namespace
} // namespace tav::net
