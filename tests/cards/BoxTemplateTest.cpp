/*
 * Pins down how the card record and the touch report behave for the code that passes them around.
 * A record is JSON underneath, read and written through typed keys, so a field can be absent,
 * given with the kind its key expects, or given with another kind, and the readers must tell these
 * apart. The later tests cover records shared by pointer, page text entries read with their own
 * keys, and a touch report that outlives the element it came from.
 */
#include "cards/BoxEvents.h"
#include "cards/BoxTemplate.h"

#include "platform/display/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrin {
namespace {

// An unset flag answers no to both is and isFalse. isFalse needs a stored false, so a reader can
// tell "turned off" from "not mentioned".
TEST(BoxTemplate, AbsentDiffersFromGivenFalse) {
    BoxTemplate t;
    EXPECT_FALSE(t.has(bt::useCard));
    EXPECT_FALSE(t.is(bt::useCard));
    EXPECT_FALSE(t.isFalse(bt::useCard));
    t.set(bt::useCard, false);
    EXPECT_TRUE(t.has(bt::useCard));
    EXPECT_FALSE(t.is(bt::useCard));
    EXPECT_TRUE(t.isFalse(bt::useCard));
    t.set(bt::useCard, true);
    EXPECT_TRUE(t.is(bt::useCard));
    t.clear(bt::useCard);
    EXPECT_FALSE(t.has(bt::useCard));
}

TEST(BoxTemplate, ReadersAnswerOnlyForTheirKind) {
    BoxTemplate t(Json{{"rowHeight", "90"}, {"useTitle", 1}, {"title", 5}, {"text", "x"}, {"textY", 0.2}});
    EXPECT_EQ(t.get(bt::rowHeight), std::nullopt);  // numeric text is not a number here
    EXPECT_EQ(t.get(bt::useTitle), std::nullopt);   // 1 is not a flag
    EXPECT_FALSE(t.is(bt::useTitle));
    EXPECT_EQ(t.get(bt::title), std::nullopt);
    EXPECT_EQ(t.get(bt::text), std::nullopt);
    EXPECT_EQ(t.get(bt::textY), 0.2);
    // number returns its second argument when get finds no number, so the text "90" yields 7 here.
    EXPECT_EQ(t.number(bt::rowHeight, 7), 7);
    EXPECT_TRUE(t.has(bt::rowHeight));  // given, though of another kind
}

// A rejected value also erases the stored one: rowHeight goes from 90 to absent when NaN is set,
// it does not stay 90.
TEST(BoxTemplate, NonFiniteNumbersAndNonListsAreNotStored) {
    BoxTemplate t;
    t.set(bt::rowHeight, 90);
    t.set(bt::rowHeight, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(t.has(bt::rowHeight));
    t.set(bt::cropH, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(t.has(bt::cropH));
    t.set(bt::title, "A");
    t.set(bt::title, static_cast<const char*>(nullptr));
    EXPECT_FALSE(t.has(bt::title));
    t.set(bt::radioButtonText, Json{"a", "b"});
    EXPECT_EQ(t.get(bt::radioButtonText)->size(), 2u);
    t.set(bt::radioButtonText, Json("a"));
    EXPECT_FALSE(t.has(bt::radioButtonText));
    EXPECT_TRUE(BoxTemplate(Json::array()).json().is_object());
}

// The second pointer changes the same record, while clone copies the fields, so the false set in b
// leaves the true in a.
TEST(BoxTemplate, SharedByReferenceClonedApart) {
    auto a = BoxTemplate::create();
    auto holder = a;  // the tab view's reference
    holder->set(bt::markedAsTapped, true);
    EXPECT_TRUE(a->is(bt::markedAsTapped));
    auto b = a->clone();
    b->set(bt::markedAsTapped, false);
    EXPECT_TRUE(a->is(bt::markedAsTapped));
    EXPECT_TRUE(b->isFalse(bt::markedAsTapped));
}

TEST(BoxTemplate, PageTextsReadWithTheirOwnKeys) {
    Json entry{{"string", "Tavrin News"}, {"size", 27}, {"useAbsolute", true}};
    EXPECT_EQ(bt::get(entry, bt::pagetext::string), "Tavrin News");
    EXPECT_EQ(bt::get(entry, bt::pagetext::size), 27);
    EXPECT_TRUE(bt::isSet(entry, bt::pagetext::useAbsolute));
    EXPECT_EQ(bt::get(Json(3), bt::pagetext::size), std::nullopt);
}

TEST(BoxEvents, TouchIsACopyWithoutTheScene) {
    auto node = std::make_shared<tav::Group>();
    node->setName("threeDotMenu");
    tav::TouchEvent e;
    e.phase = tav::TouchPhase::Ended;
    e.x = 10, e.y = 20, e.xStart = 11, e.yStart = 21, e.isTap = true;
    e.target = node.get();
    // The name is copied here, while the node still lives; no pointer to the node is carried over,
    // hence the null target later.
    BoxTouch t = BoxTouch::from(e);
    node.reset();  // the element is gone; the report still stands
    EXPECT_EQ(t.targetName, "threeDotMenu");
    EXPECT_EQ(t.x, 10);
    tav::TouchEvent back = t.toTouchEvent();
    EXPECT_EQ(back.target, nullptr);
    EXPECT_EQ(back.phase, tav::TouchPhase::Ended);
    EXPECT_EQ(back.yStart, 21);
    EXPECT_TRUE(back.isTap);
}

} // namespace
} // namespace tavrin
