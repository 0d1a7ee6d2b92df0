/*
 * Drives a text field through focus changes, typed characters and taps, then checks the listener's
 * events and the field's final state. Keyboard focus is static on TextField: typeText goes to
 * whichever field holds it and returns false when none does. Tests therefore set the focus first,
 * type, and read the recorded events. Since that focus is shared between tests, tear-down clears
 * it before the base fixture goes.
 */
#include "NativeFixture.h"

#include "platform/input/Input.h"
#include "platform/native/TextField.h"

#include <string>
#include <vector>

using namespace tav;
using namespace tav::native;

namespace {

struct Recorder {
    std::vector<TextFieldEvent> events;
    std::vector<std::string> phases() const {
        std::vector<std::string> p;
        for (const auto& e : events) p.push_back(e.phase);
        return p;
    }
};

class TextFieldTest : public NativeTest {
protected:
    std::shared_ptr<TextField> make(Recorder& r) {
        auto f = TextField::create(stage->screens(), 10, 20, 200, 30);
        // The listener keeps a reference to the recorder, so the recorder has to outlive the last
        // event the field can send.
        f->setListener([&r](const TextFieldEvent& e) { r.events.push_back(e); });
        return f;
    }
    // Members, not test locals: TearDown's focus change still reports to them.
    Recorder r, ra, rb;
    void TearDown() override {
        // A test may end with its field still focused, as the typing test does. Clearing the focus
        // here sends "ended" while the fixture's members still exist.
        TextField::setKeyboardFocus(nullptr);
        NativeTest::TearDown();
    }
};

} // namespace

TEST_F(TextFieldTest, TypingSendsEditingPerCharacterAndReturnSubmits) {
    auto f = make(r);
    EXPECT_FALSE(TextField::typeText("x"));  // nobody has the keyboard
    TextField::setKeyboardFocus(f.get());
    EXPECT_TRUE(f->focused());
    // Two letters and a backspace each give one "editing"; the newline gives "submitted" and adds
    // nothing to the text. Event 0 is the "began" sent by setKeyboardFocus, so the typed
    // characters start at index 1.
    ASSERT_TRUE(TextField::typeText("ab\b\n"));
    EXPECT_EQ(r.phases(), (std::vector<std::string>{"began", "editing", "editing", "editing", "submitted"}));
    EXPECT_EQ(r.events[1].newCharacters, "a");
    EXPECT_EQ(r.events[2].oldText, "a");
    EXPECT_EQ(r.events[2].text, "ab");
    EXPECT_EQ(r.events[2].startPosition, 1);
    // A deletion is also an "editing" event, and its text is the value after the change: "ab" has
    // become "a".
    EXPECT_EQ(r.events[3].numDeleted, 1);
    EXPECT_EQ(r.events[3].text, "a");
    EXPECT_EQ(r.events[4].text, "a");
    EXPECT_EQ(f->text(), "a");
}

TEST_F(TextFieldTest, BackspaceRemovesAWholeUtf8Character) {
    auto f = make(r);
    TextField::setKeyboardFocus(f.get());
    // The three characters take 1, 2 and 3 bytes, so the last one starts at byte 3 but at
    // character 2.
    TextField::typeText("n\xC3\xA9\xE2\x82\xAC");  // n é €
    EXPECT_EQ(r.events.back().startPosition, 2);   // characters, not bytes
    TextField::typeText("\b");
    EXPECT_EQ(f->text(), "n\xC3\xA9");
    // Two characters are left. The third backspace meets an empty field and must leave it empty.
    TextField::typeText("\b\b\b");  // one more than there is
    EXPECT_EQ(f->text(), "");
}

TEST_F(TextFieldTest, SetTextSendsNoEventAndFocusMovesWithBeganAndEnded) {
    auto a = make(ra);
    auto b = make(rb);
    a->setText("from code");
    EXPECT_TRUE(ra.events.empty());
    TextField::setKeyboardFocus(a.get());
    TextField::setKeyboardFocus(a.get());  // already focused: nothing
    TextField::setKeyboardFocus(b.get());
    TextField::setKeyboardFocus(nullptr);
    EXPECT_EQ(ra.phases(), (std::vector<std::string>{"began", "ended"}));
    // Text set by code sends no event of its own, yet the "ended" event carries it.
    EXPECT_EQ(ra.events[1].text, "from code");
    EXPECT_EQ(rb.phases(), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(TextField::keyboardFocus(), nullptr);
}

TEST_F(TextFieldTest, ATapOnTheFieldTakesTheFocusEvenWithoutBackground) {
    input::Dispatcher dispatcher(*stage, loop);
    auto f = make(r);
    f->setHasBackground(false);
    // The field spans x 10 to 210 and y 20 to 50, so this point misses it on both axes.
    dispatcher.tap(300, 200);  // elsewhere
    EXPECT_FALSE(f->focused());
    dispatcher.tap(100, 35);   // inside the 200 x 30 field at (10, 20)
    EXPECT_TRUE(f->focused());
    EXPECT_EQ(r.phases(), (std::vector<std::string>{"began"}));
}

TEST_F(TextFieldTest, ARemovedFieldLosesTheKeyboard) {
    auto f = make(r);
    TextField::setKeyboardFocus(f.get());
    // The test's shared_ptr keeps the object alive after removal, so its text can still be read
    // below.
    f->removeSelf();
    EXPECT_EQ(TextField::keyboardFocus(), nullptr);
    EXPECT_FALSE(TextField::typeText("x"));
    EXPECT_EQ(f->text(), "");
}

TEST_F(TextFieldTest, ListenerThatClearsFocusStopsTheRestOfTheTyping) {
    auto f = TextField::create(stage->screens(), 0, 0, 100, 30);
    // The listener runs inside typeText. It drops the focus at the newline, so "bc" finds no field
    // and the "ended" event arrives before typeText returns.
    f->setListener([&](const TextFieldEvent& e) {
        r.events.push_back(e);
        if (e.phase == "submitted") TextField::setKeyboardFocus(nullptr);
    });
    TextField::setKeyboardFocus(f.get());
    TextField::typeText("a\nbc");
    EXPECT_EQ(f->text(), "a");
    EXPECT_EQ(r.phases(), (std::vector<std::string>{"began", "editing", "submitted", "ended"}));
}

TEST_F(TextFieldTest, SettingsAreKeptAndBadInputTypeIsRefused) {
    auto f = make(r);
    f->setPlaceholder("Search");
    f->setFont("Roboto-Light", 14);
    f->setTextColor(Color{0.2, 0.2, 0.2, 1});
    f->setAutocorrection(false);
    EXPECT_TRUE(f->setInputType("email"));
    // A refused type returns false and leaves the earlier "email" in force.
    EXPECT_FALSE(f->setInputType("telepathy"));
    EXPECT_EQ(f->inputType(), "email");
    EXPECT_EQ(f->fontName(), "Roboto-Light");
    EXPECT_DOUBLE_EQ(f->fontSize(), 14);
    EXPECT_FALSE(f->autocorrection());
    EXPECT_EQ(TextField::create(nullptr, 0, 0, 0, 30), nullptr);
}
