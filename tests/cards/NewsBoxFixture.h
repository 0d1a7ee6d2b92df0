#pragma once
// The engine for news box tests: the cards fixture plus records made as the
// screens and the tab view make them, an event recorder that notes when each
// event arrived, and pictures written into the caches directory.

#include "tests/cards/CardsFixture.h"

#include "cards/BoxEvents.h"
#include "cards/NewsBox.h"
#include "cards/NewsBoxTemplates.h"

#include "core/AppServices.h"

#include "widgets/HeadlineBox.h"
#include "widgets/IconModule.h"

#include "platform/display/Bitmap.h"
#include "platform/fs/FileSystem.h"
#include "platform/render/Capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::test {

struct BoxEvent {
    std::string name;
    Json value, value2;
    bool hasTouch = false;
    double at = 0;  // ms since the test began
};

class NewsBoxFixture : public CardsFixture {
protected:
    // A story as the backend sends it, `ageDays` old.
    static Json story(const std::string& id, double ageDays = 1) {
        return Json{{"id", id},
                    {"title", "Markets rally as central bank holds rates " + id},
                    {"site", "Example Times"},
                    {"summary", "Stocks rose for a third day after the bank kept its rate unchanged."},
                    {"createtime", nowSeconds() - ageDays * 86400},
                    {"image_url", "https://img.example/" + id + ".jpg"},
                    {"image_width", 600},
                    {"image_height", 400},
                    {"nbArticles", 4}};
    }

    // A record filled as the tab view fills it before drawing.
    static BoxTemplateRef rendered(BoxTemplateRef t, double rowNum = 1) {
        t->set(bt::headline, t->get(bt::title).value_or("Article"));
        t->set(bt::timestamp, t->number(bt::createtime, 0));
        t->set(bt::rowNum, rowNum);
        return t;
    }

    // One phone row (or tablet card) of the story, via the simple lists.
    static BoxTemplateRef row(const Json& s) {
        auto items = newsbox::populateSimpleTemplate(Json::array({s}));
        return rendered(items.at(0));
    }

    BoxEventCallback recorder(std::optional<bool> answer = std::nullopt) {
        return [this, answer](const std::optional<BoxTouch>& touch, const std::string& name, const Json& value,
                              const Json& value2) -> std::optional<bool> {
            events.push_back({name, value, value2, touch.has_value(), rt->loop().now() - t0});
            return name == "checkbox status" ? answer : std::nullopt;
        };
    }

    // A box in the screen (it must be made).
    newsbox::NewsBoxPtr put(const BoxTemplateRef& t, bool alreadyFaded = false, double y = 0) {
        auto box = newsbox::create(t, recorder(statusAnswer), alreadyFaded);
        if (!box) throw std::runtime_error("the box was not made");
        auto rowGroup = tav::Group::create(screen.get());
        rowGroup->setY(y);
        rowGroup->insert(box);
        return box;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.name);
        return out;
    }

    // A w x h picture of one colour in the caches directory.
    static void writePicture(const std::string& name, int w, int h, std::uint32_t argb = 0xff3366aa) {
        auto bmp = tav::Bitmap::make(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *reinterpret_cast<std::uint32_t*>(&bmp->data[static_cast<std::size_t>(y * bmp->stride + x * 4)]) =
                    argb;
        auto path = tav::fs::FileSystem::current()->path(tav::fs::Dir::Caches, name);
        ASSERT_TRUE(path && tav::writePng(*bmp, *path));
    }
    static bool cached(const std::string& name) {
        return tav::fs::FileSystem::current()->exists(tav::fs::Dir::Caches, name);
    }

    // The text of a text node or of a text block's lines, joined by blanks.
    static std::string textOf(const tav::NodePtr& n) {
        if (auto t = std::dynamic_pointer_cast<tav::Text>(n)) return t->text();
        std::string out;
        if (auto block = std::dynamic_pointer_cast<headlinebox::HeadlineBox>(n))
            for (auto& line : block->lines()) out += (out.empty() ? "" : " ") + line.text->text();
        return out;
    }

    std::vector<BoxEvent> events;
    std::optional<bool> statusAnswer;
};

} // namespace tavrin::test
