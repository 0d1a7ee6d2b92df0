/*
 * Runs downloadJson against a fake transport and checks which replies may replace a JSON file
 * already in the documents directory. The start helper builds the request and counts callbacks in
 * an Outcome; nothing completes until the loop clock is advanced, so tests can change conditions
 * in between.
 */
#include "core/JsonDownload.h"

#include "AccountsFixture.h"

using namespace tavrin;
using tav::fs::Dir;
using tav::net::FakeReply;

namespace {

class JsonDownloadTest : public test::AccountsFixture {
protected:
    struct Outcome {
        int calls = 0;
        bool ok = false;
    };
    tav::net::RequestId start(JsonShape shape, Outcome& out, std::size_t minBytes = 0, std::function<bool()> wanted = {}) {
        JsonDownload d;
        d.url = "http://backend.test/x";
        d.fileName = "stored.json";
        d.shape = shape;
        d.minBytes = minBytes;
        d.stillWanted = std::move(wanted);
        // out is captured by reference, so the Outcome has to outlive the download; calls is
        // counted to tell a failure reported once from silence.
        return downloadJson(d, [&out](bool ok, const tav::net::Completion&) {
            ++out.calls;
            out.ok = ok;
        });
    }
    const std::string stored = R"({"old":true})";
};

struct ReplyCase {
    const char* name;
    JsonShape shape;
    std::size_t minBytes;
    FakeReply reply;
    bool accepted;
};

TEST_F(JsonDownloadTest, OnlyA200OfTheExpectedShapeReplacesTheStoredFile) {
    // The "short" row is valid JSON of the right shape, but its 7 bytes are under the minimum of
    // 100.
    const ReplyCase cases[] = {
        {"object", JsonShape::Object, 0, FakeReply::ok(R"({"a":1})"), true},
        {"list", JsonShape::List, 0, FakeReply::ok(R"([1,2])"), true},
        {"list for object", JsonShape::Object, 0, FakeReply::ok(R"([1,2])"), false},
        {"object for list", JsonShape::List, 0, FakeReply::ok(R"({"a":1})"), false},
        {"undecodable", JsonShape::Object, 0, FakeReply::ok(R"({"a":)"), false},
        {"empty body", JsonShape::Object, 0, FakeReply::ok(""), false},
        {"short", JsonShape::Object, 100, FakeReply::ok(R"({"a":1})"), false},
        {"status 500", JsonShape::Object, 0, FakeReply::ok(R"({"a":1})", 500), false},
        {"status 404", JsonShape::Object, 0, FakeReply::ok(R"({"a":1})", 404), false},
        {"transport error", JsonShape::Object, 0, FakeReply::failure("reset", R"({"a")"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted case replaces the file, so each round puts the old content back and drops
        // the previous reply rule.
        files::writeAtomic(Dir::Documents, "stored.json", stored);
        transport->clearRules();
        transport->on("http://backend.test/x", c.reply);
        Outcome out;
        ASSERT_NE(start(c.shape, out, c.minBytes), 0u);
        loop.advance(50);
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.ok, c.accepted);
        auto now = files::read(Dir::Documents, "stored.json");
        if (c.accepted) EXPECT_NE(now, stored);
        else EXPECT_EQ(now, stored);
        // No temporary download file is left behind.
        EXPECT_EQ(files::list(Dir::Documents), std::vector<std::string>{"stored.json"});
    }
}

TEST_F(JsonDownloadTest, ADownloadNoLongerWantedIsDroppedSilently) {
    files::writeAtomic(Dir::Documents, "stored.json", stored);
    // The reply takes 100 ms, which leaves time to withdraw the wish after the request is sent;
    // stillWanted is therefore asked on arrival, and neither the callback nor the file sees the
    // reply.
    transport->on("http://backend.test/x", FakeReply::ok(R"({"new":1})").after(100));
    bool wanted = true;
    Outcome out;
    start(JsonShape::Object, out, 0, [&] { return wanted; });
    wanted = false;
    loop.advance(200);
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(files::read(Dir::Documents, "stored.json"), stored);
}

TEST_F(JsonDownloadTest, RefusedNamesAndNoHttpSendNothing) {
    Outcome out;
    JsonDownload d;
    d.url = "http://backend.test/x";
    d.fileName = "../escape.json";
    // An id of 0 means nothing was sent, and the callback stays silent: a caller learns of the
    // refusal only from the return value.
    EXPECT_EQ(downloadJson(d, [&](bool, const tav::net::Completion&) { ++out.calls; }), 0u);
    tav::net::Http::setCurrent(nullptr);
    d.fileName = "fine.json";
    EXPECT_EQ(downloadJson(d, [&](bool, const tav::net::Completion&) { ++out.calls; }), 0u);
    loop.advance(50);
    EXPECT_EQ(out.calls, 0);
    EXPECT_TRUE(transport->requests().empty());
}

} // namespace
