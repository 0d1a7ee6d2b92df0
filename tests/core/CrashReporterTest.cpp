// The crash reporter: classification of messages, the crash record's fields,
// the counter, debug mode, and the per-run limits on posts.
#include "StartupFixture.h"

#include "core/CrashReporter.h"
#include "core/Main.h"

#include "platform/net/FormEncoding.h"
#include "platform/text/Encoding.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace tavrin::test {
namespace {

// Tests raise errors through handleSystemErrors(), a loop callback or buildCrashRecord() and read
// the outcome back from the fake transport, the analytics hits, the globals, the counter file or
// the error stream.
class CrashReporterTest : public StartupFixture {
protected:
    // The base set-up runs first, so it cannot overwrite these values. They are the baseline for
    // the expectations below: a counter at "0" reads "1" after one crash, and a "guest" account is
    // posted as user_logged=1.
    void SetUp() override {
        StartupFixture::SetUp();
        G.CRASH_COUNTER = "0";
        G.USER_LOGGED_IN = "guest";
        G.DEVICE_TYPE = "android";
        G.EMBARK_PROCESS_COMPLETE = "complete";
    }
    // Matches by the endpoint as it stands at the time of the call, so a test that empties
    // G.LOGGING_ERROR_POST has to look at transport->requests() instead. The caller does not own
    // the pointers.
    std::vector<const tav::net::FakeRequest*> posts() const { return transport->matching(G.LOGGING_ERROR_POST); }
    // name -> value of a posted form, in order.
    static std::vector<std::pair<std::string, std::string>> fields(const tav::net::FakeRequest& r) {
        std::vector<std::pair<std::string, std::string>> out;
        std::size_t i = 0;
        // With <= an empty rest still gives a pair: the body "a=1&" yields {"a","1"} and then
        // {"",""}, so a stray '&' at the end shows up when the whole record is compared.
        while (i <= r.body.size()) {
            auto amp = r.body.find('&', i);
            std::string pair = r.body.substr(i, amp == std::string::npos ? std::string::npos : amp - i);
            auto eq = pair.find('=');
            // Splitting comes before decoding, so an encoded '&' or '=' inside a value does not
            // cut it. Without a '=', eq is npos and eq + 1 wraps to 0, so "abc" gives
            // {"abc","abc"}. Names are kept as sent.
            out.emplace_back(pair.substr(0, eq), tav::text::percentDecode(pair.substr(eq + 1)));
            if (amp == std::string::npos) break;
            i = amp + 1;
        }
        return out;
    }
    // Answers the first field of that name. A missing field gives "<absent>", which tells it from
    // one posted with an empty value.
    static std::string field(const std::vector<std::pair<std::string, std::string>>& f, const std::string& name) {
        for (auto& [k, v] : f)
            if (k == name) return v;
        return "<absent>";
    }
};

// The order of the rules matters: the 'rotate' message also has the form of a missing method, yet
// must give the SDK type. The ending counts too: "attempt to index field 'rows'" without "(a nil
// value)" falls through to "internal app error", as do a C++ exception text and no message.
TEST_F(CrashReporterTest, ClassifiesByTheFirstMatchingRow) {
    struct Case {
        std::optional<std::string> message;
        const char* type;
    } cases[] = {
        {"x.lua:3: attempt to concatenate a nil value", "nil concatenate error"},
        {"attempt to call method 'rotate' (a nil value)", "SDK rotate error"},
        {"attempt to index global 'box' (a nil value)", "nonexistent object error"},
        {"attempt to call method 'insert' (a nil value)", "nonexistent method error"},
        {"attempt to call global 'redraw' (a nil value)", "nonexistent function error"},
        {"bad argument #-2 to 'removeSelf' (Proxy expected, got nil)", "nonexistent removeSelf error"},
        {"bad argument #-2 to 'insert' (Proxy expected, got nil)", "internal app error"},
        {"attempt to index field 'rows' (a nil value)", "nonexistent array index error"},
        {"attempt to perform arithmetic on global 'count' (a nil value)", "nonexistent variable error"},
        {"attempt to compare number with table (a nil value)", "number vs. table error"},
        {"attempt to index field 'rows'", "internal app error"},
        {"std::bad_alloc", "internal app error"},
        {std::nullopt, "internal app error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.value_or("<none>"));
        EXPECT_EQ(errorTypeForMessage(c.message), c.type);
    }
}

TEST_F(CrashReporterTest, PostsTheRecordOfAnAndroidGuestInFieldOrder) {
    show("scene1");
    G.ACTIVE_TAB = 3;
    G.DEVICE_SUBTYPE = "Nexus 5";
    // This edits the fixture's profile, not the device in use; applyFacts() has to follow for
    // network_type to read "/mobile".
    device.network.mobile = true;
    applyFacts();
    EXPECT_TRUE(handleSystemErrors("attempt to index field 'x' (a nil value)", "trace line 1\nline 2"));
    // A fatal check, since the next line takes the first post by index.
    ASSERT_EQ(posts().size(), 1u);
    const auto& r = *posts()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    using P = std::pair<std::string, std::string>;
    // ElementsAre compares order and number as well as values, so a field added, dropped or moved
    // in the record fails here. The decoded trace also shows that its line break survives the form
    // encoding.
    EXPECT_THAT(fields(r),
                ElementsAre(P{"app_version", "55"}, P{"ostrel_version", "2015.2731"}, P{"ram", "3.00"},
                            P{"texture", "12.00"}, P{"user_logged", "1"}, P{"mobile_id", "mobile id unavailable"},
                            P{"os", "Android"}, P{"os_version", "5.1"}, P{"device_model", "Nexus 5"},
                            P{"scene", "main"}, P{"tab", "3"}, P{"network_type", "network available/mobile"},
                            P{"stack_trace", "trace line 1\nline 2"}, P{"crash_counter", "0"},
                            P{"device_type", "android"}, P{"cpu", "armeabi-v7a"}, P{"embark_complete", "complete"},
                            P{"error_type", "nonexistent array index error"}, P{"dpi", "480"}, P{"width", "2.25"},
                            P{"height", "4"}));
    EXPECT_EQ(G.CRASH_COUNTER, "1");
    EXPECT_EQ(readDoc("crash_counter.pref"), "1\n");
    auto errors = hits("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["description"], "nonexistent array index error");
    EXPECT_EQ(errors[0]["fatal"], false);
}

TEST_F(CrashReporterTest, IosRecordCarriesSubtypeAndNameAndNoDisplayFacts) {
    device = *tav::device::profile("iphone6");
    device.platformVersion = "9.1";
    device.build = "2015.2731";
    device.deviceName = "Ada's phone";
    device.network = {true, false};
    applyDevice();
    // The record draws on globals as well as on the device, so both have to be switched to iOS.
    G.DEVICE_TYPE = "ios";
    G.DEVICE_SUBTYPE = "iPhone 6";
    G.USER_NAME = "0123456789abcdef0123456789abcdef";
    G.USER_LOGGED_IN = "user logged in";
    // With neither message nor trace, the record falls back to fixed words and the general error
    // type.
    handleSystemErrors(std::nullopt, std::nullopt);
    // at(0) throws if nothing was posted, where [0] would read past the end.
    auto f = fields(*posts().at(0));
    EXPECT_EQ(field(f, "device_subtype"), "iPhone 6");
    EXPECT_EQ(field(f, "device_name"), "Ada's phone");
    EXPECT_EQ(field(f, "cpu"), "iPhone7,2");
    EXPECT_EQ(field(f, "user_logged"), "3");
    EXPECT_EQ(field(f, "mobile_id"), G.USER_NAME);
    EXPECT_EQ(field(f, "stack_trace"), "No stack trace received");
    EXPECT_EQ(field(f, "error_type"), "internal app error");
    for (const char* absent : {"dpi", "width", "height"}) EXPECT_EQ(field(f, absent), "<absent>") << absent;

    // Without a device nothing reports the memory in use.
    tav::device::Device::setCurrent(nullptr);
    // The record is still built, with -1 for the memory. CoreFixture::TearDown() makes the
    // runtime's device current again.
    EXPECT_EQ(field(buildCrashRecord("t", "s"), "ram"), "-1");
}

// scene1 and scene2 are posted under words of their own, other scenes under their own name. With
// no scene shown the boot stage stands in, as "defaults set" does in the last row. An account word
// outside the three known ones gives user_logged 4.
TEST_F(CrashReporterTest, SceneAccountAndNetworkWords) {
    struct Case {
        std::string shown, stage, account;
        bool connected, mobile;
        const char *scene, *userLogged, *network;
    } cases[] = {
        {"scene1", "main end", "guest", true, false, "main", "1", "network available/WiFi"},
        {"scene2", "main end", "pending", false, false, "article", "2", "network unavailable"},
        {"scene3-search", "main end", "user logged in", true, true, "scene3-search", "3", "network available/mobile"},
        {"", "defaults set", "", true, false, "defaults set", "4", "network available/WiFi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        show(c.shown);
        // Set in rows with a scene too: "main end" turns up in no expected value, which shows that
        // a scene on display wins over the stage.
        G.bootStage = c.stage;
        G.USER_LOGGED_IN = c.account;
        device.network.connected = c.connected;
        device.network.mobile = c.mobile;
        applyFacts();
        // Building the record directly posts nothing, so the rows do not use up the limit on posts
        // or trip over the check for duplicates.
        auto f = buildCrashRecord("t", "s");
        EXPECT_EQ(field(f, "scene"), c.scene);
        EXPECT_EQ(field(f, "user_logged"), c.userLogged);
        EXPECT_EQ(field(f, "network_type"), c.network);
    }
}

TEST_F(CrashReporterTest, CountsEveryCrashButPostsEachDistinctOneOnceAndTenAtMost) {
    // The three messages differ in their second line alone, which does not make a crash distinct.
    for (int i = 0; i < 3; ++i) handleSystemErrors("attempt to call global 'f' (a nil value)\nat line " + std::to_string(i), "x");
    EXPECT_EQ(posts().size(), 1u) << "same type, first message line and first trace line";
    EXPECT_EQ(readDoc("crash_counter.pref"), "3\n");
    EXPECT_THAT(posts()[0]->body, HasSubstr("crash_counter=0")) << "read before it grows";
    handleSystemErrors("attempt to call global 'f' (a nil value)", "y");
    EXPECT_EQ(posts().size(), 2u) << "another trace";
    // Two posts are out already, so the first eight of these twenty distinct messages reach the
    // limit of ten and the other twelve are dropped.
    for (int i = 0; i < 20; ++i) handleSystemErrors("boom " + std::to_string(i), "z");
    EXPECT_EQ(posts().size(), static_cast<std::size_t>(kMaxCrashPosts));
    // 3 + 1 + 20 = 24 crashes: neither the duplicate check nor the limit holds back the counter or
    // the analytics hits.
    EXPECT_EQ(G.CRASH_COUNTER, "24");
    EXPECT_EQ(hits("error").size(), 24u);
}

// Debug mode replaces the post alone: the message bar shows the error type, and the crash is still
// counted.
TEST_F(CrashReporterTest, DebugModeShowsTheTypeInsteadOfPosting) {
    G.DEBUG_PRINT_OUTPUT_MODE = true;
    handleSystemErrors("attempt to concatenate a nil value", std::nullopt);
    EXPECT_THAT(posts(), IsEmpty());
    EXPECT_EQ(messageBarText(), "nil concatenate error");
    EXPECT_DOUBLE_EQ(messageBarSeconds(loop), 3.5);
    EXPECT_EQ(G.CRASH_COUNTER, "1");
}

TEST_F(CrashReporterTest, NoPostBeforeTheEndpointIsSet) {
    G.LOGGING_ERROR_POST.clear();
    handleSystemErrors("early", std::nullopt);
    // Looks at the requests to any address, because posts() filters by the endpoint just emptied.
    EXPECT_THAT(transport->requests(), IsEmpty());
    EXPECT_EQ(G.CRASH_COUNTER, "1");
}

// A reply counts as failed by its status too: 500 and the redirect 302 do, 201 does not. The
// failure is reported as one analytics error and is not itself handled as a crash, which could set
// off post after post.
TEST_F(CrashReporterTest, AFailedPostIsReportedOnce) {
    struct Case {
        tav::net::FakeReply reply;
        bool failed;
    } cases[] = {
        {tav::net::FakeReply::failure("connection refused"), true},
        {tav::net::FakeReply::ok("oops", 500), true},
        {tav::net::FakeReply::ok("moved", 302), true},
        {tav::net::FakeReply::ok("{}", 201), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // The previous row's rule has to go first, or it could answer this row's post.
        transport->clearRules();
        transport->on(G.LOGGING_ERROR_POST, c.reply);
        analytics.log().clear();
        // The number makes each message new; a repeated one would be taken for a duplicate and
        // never posted, so its reply would go untested.
        handleSystemErrors("distinct " + std::to_string(n++), std::nullopt);
        // The reply arrives through the loop, so the outcome of the post is not known until time
        // moves on.
        loop.advance(20);
        std::vector<std::string> descriptions;
        for (auto& h : hits("error")) descriptions.push_back(h["description"]);
        if (c.failed) EXPECT_THAT(descriptions, ElementsAre("internal app error", "error logging network error"));
        else EXPECT_THAT(descriptions, ElementsAre("internal app error"));
    }
}

TEST_F(CrashReporterTest, NeverReentersAndNeverThrows) {
    int inner = 0;
    // The crash post's request re-enters the handler, then fails itself.
    transport->on(
        [&](const tav::net::FakeRequest&) -> bool {
            // This matcher runs while the outer call is still sending its post. It ends by
            // throwing, so its bool result and the reply given with it are never used. An inner of
            // 2 would mean that the nested call had posted as well.
            ++inner;
            handleSystemErrors("raised inside the handler", std::nullopt);
            throw std::runtime_error("the transport broke too");
        },
        tav::net::FakeReply::never());
    bool handled = false;
    EXPECT_NO_THROW(handled = handleSystemErrors("first", std::nullopt));
    // The broken transport does not change the answer: the error still counts as handled.
    EXPECT_TRUE(handled);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(hits("error").size(), 1u) << "the inner error was dropped";
    // The next crash is handled normally again.
    transport->clearRules();
    // Only the growth is compared, so it does not matter whether the request that threw was
    // recorded. "second" differs from "first", so the duplicate check cannot hide a guard left set
    // by the exception.
    const auto before = posts().size();
    handleSystemErrors("second", std::nullopt);
    EXPECT_EQ(posts().size(), before + 1);
    EXPECT_EQ(inner, 1);
}

TEST_F(CrashReporterTest, ExceptionsOfCallbacksReachTheReporterAsHandled) {
    // This connects the loop's uncaught exceptions to the reporter; without it the throwing timer
    // below would not lead to a post.
    main::registerPlatformListeners();
    loop.setTimer(5, [] { throw std::runtime_error("attempt to call method 'rotate' (a nil value)"); });
    ::testing::internal::CaptureStderr();
    loop.advance(10);
    // The capture ends before the first fatal check, so a failure there cannot leave the error
    // stream redirected for later tests.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(posts().size(), 1u);
    // Checked on the raw body, which fixes the encoding of a space as %20 rather than '+'.
    EXPECT_THAT(posts()[0]->body, HasSubstr("error_type=SDK%20rotate%20error"));
    EXPECT_EQ(G.CRASH_COUNTER, "1");
    // Written once, by the reporter (the loop prints only unhandled ones).
    EXPECT_EQ(err, "uncaught error: attempt to call method 'rotate' (a nil value)\n");
}

// Every uncaught error reaches the error stream, with its trace when it
// has one, whatever the debug settings.
TEST_F(CrashReporterTest, WritesEveryErrorAndItsTraceToTheErrorStream) {
    ::testing::internal::CaptureStderr();
    handleSystemErrors("first", std::string("at tab.cpp:12\nat main.cpp:3"));
    // An empty trace adds no blank line, and a missing message is replaced by fixed words.
    handleSystemErrors(std::nullopt, std::string());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "uncaught error: first\nat tab.cpp:12\nat main.cpp:3\n"
              "uncaught error: No error message received\n");
}

} // namespace
} // namespace tavrin::test
