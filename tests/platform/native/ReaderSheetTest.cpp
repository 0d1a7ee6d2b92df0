/*
 * Follows a ReaderSheet from show to close. One sheet can be open at a time, its load result
 * arrives as "loaded" or "failed" when the loop advances, and closing it adds "done". The fixture
 * keeps only the event types, in order, so the tests compare that list.
 */
#include "NativeFixture.h"

#include <string>
#include <vector>

using namespace tav;
using namespace tav::native;

namespace {
class ReaderTest : public NativeTest {
protected:
    std::vector<std::string> events;
    std::function<void(const ReaderEvent&)> listener() {
        return [this](const ReaderEvent& e) { events.push_back(e.type); };
    }
};
} // namespace

TEST_F(ReaderTest, LoadsOnTheNextTickAndIsDoneByATapOnDone) {
    ReaderSheet& r = native.reader();
    ASSERT_TRUE(r.show("https://news.example/1", true, true, listener()));
    EXPECT_TRUE(r.readerMode());
    EXPECT_FALSE(r.show("https://news.example/2", false, true, listener()));  // one at a time
    EXPECT_TRUE(events.empty());
    loop.advance(20);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    ASSERT_NE(r.node(), nullptr);
    EXPECT_EQ(r.node()->parent(), stage->top());
    // The Done row is the last child of the sheet.
    auto* sheet = static_cast<Group*>(r.node());
    // The row is found by its position; the name check on the next line catches a change in the
    // order of the children.
    Node* done = sheet->child(sheet->numChildren() - 1).get();
    EXPECT_EQ(done->name(), "reader-done");
    TouchEvent tap;
    tap.isTap = true;
    EXPECT_TRUE(done->dispatchTap(tap));
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "done"}));
    EXPECT_FALSE(r.showing());
    // The tap has already closed the sheet, so there is nothing left to finish.
    EXPECT_FALSE(r.done());
    loop.advance(20);
}

TEST_F(ReaderTest, FailsWhenToldAndIsRefusedWhereUnavailable) {
    ReaderSheet& r = native.reader();
    r.failNextLoad();
    ASSERT_TRUE(r.show("https://x", false, false, listener()));
    loop.advance(20);
    // A failed load leaves the sheet open, so it still has to be closed and reports that
    // separately.
    EXPECT_TRUE(r.done());
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "done"}));

    native.capabilities().readerMode = false;
    // Without the capability the sheet still opens, but the requested reader mode is dropped.
    ASSERT_TRUE(r.show("https://x", true, false, listener()));
    EXPECT_FALSE(r.readerMode());
    r.done();
    // Closed before it loaded: no late "loaded".
    loop.advance(20);
    EXPECT_EQ(events.back(), "done");

    native.capabilities().readerSheet = false;
    EXPECT_FALSE(r.available());
    EXPECT_FALSE(r.show("https://x", false, false, listener()));
    EXPECT_FALSE(r.show("", false, false, listener()));
}
