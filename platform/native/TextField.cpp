/*
 * Turns typed bytes and focus changes into edits of one UTF-8 string, redraws and listener events.
 * Changes that show go through refresh(), which works out the drawing from the stored fields, and
 * emit() sends events once the state is up to date. The fields share one weak focus reference, so
 * having the focus keeps no field alive.
 */
#include "platform/native/TextField.h"

#include "platform/loop/Loop.h"
#include "platform/text/Utf8.h"

namespace tav::native {

namespace {
std::weak_ptr<TextField> g_focus;

// Characters as the text helpers count them: an ill-formed byte is one.
int utf8Length(const std::string& s) { return static_cast<int>(text::utf8Length(s)); }

// Byte length of the last whole character (1 for stray bytes).
std::size_t lastCharBytes(const std::string& s) {
    if (s.empty()) return 0;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, four bytes at most: "a" plus
    // C3 A9 goes from index 2 to 1 and gives 2.
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && s.size() - i < 4) --i;
    return s.size() - i;
}
} // namespace

TextField::TextField(double w, double h) : w_(w), h_(h) {}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create(Group* parent, double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return nullptr;
    // build() needs a shared pointer to the field, so it runs after make_shared and not in the
    // constructor.
    auto f = std::make_shared<TextField>(w, h);
    f->setName("native-textfield");
    f->build();
    f->setPosition(x, y);
    if (parent) parent->insert(f);
    return f;
}

void TextField::build() {
    box_ = makeNode<Rect>(this, w_, h_);
    box_->setStroke(Color{0.7, 0.7, 0.7, 1}, 1);
    label_ = makeNode<Text>(this, "", font_, size_);
    caret_ = makeNode<Rect>(this, 1.5, size_ * 1.2);
    caret_->setFill(0.0, 0.48, 1.0, 1);
    caret_->setVisible(false);
    // The field owns the box and the box stores this listener; a strong pointer here would be a
    // cycle that keeps both alive.
    std::weak_ptr<TextField> self = std::static_pointer_cast<TextField>(ptr());
    box_->addTapListener([self](const TouchEvent&) {
        if (auto f = self.lock()) setKeyboardFocus(f.get());
        return true;
    });
    onRemoved([self] {
        // The keyboard goes away with a removed field, without events.
        auto f = self.lock();
        if (!f || g_focus.lock() == f) g_focus.reset();
    });
    refresh();
}

void TextField::refresh() {
    bool empty = text_.empty();
    std::string shown = text_;
    if (secure_) {
        shown.clear();
        for (int i = 0; i < utf8Length(text_); ++i) shown += "\xE2\x80\xA2";  // bullet
    }
    label_->setText(empty ? placeholder_ : shown);
    label_->setFont(font_);
    label_->setFontSize(size_);
    label_->setFill(empty ? Color{0.6, 0.6, 0.6, 1} : color_);
    double lh = size_ * 1.2;
    label_->setPosition(4, (h_ - lh) / 2);
    // The background stays hit-testable when hidden, so taps still focus.
    box_->setAlpha(background_ ? 1 : 0);
    box_->setHitTestable(true);
    caret_->setHeight(lh);
    // Measured after the label has its new text, font and size, or the caret would sit at the old
    // end.
    caret_->setPosition(4 + (empty ? 0 : label_->textWidth()), (h_ - lh) / 2);
    caret_->setVisible(focused());
}

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    refresh();
}

void TextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    refresh();
}

void TextField::setFont(const std::string& name, double size) {
    if (!name.empty()) font_ = name;
    if (size > 0) size_ = size;
    refresh();
}

void TextField::setTextColor(const Color& c) {
    color_ = c;
    refresh();
}

void TextField::setHasBackground(bool on) {
    background_ = on;
    refresh();
}

bool TextField::setInputType(const std::string& type) {
    static const char* kTypes[] = {"default", "number", "decimal", "phone", "url", "email", "no-emoji"};
    for (const char* k : kTypes)
        if (type == k) {
            inputType_ = type;
            return true;
        }
    return false;
}

void TextField::setSecure(bool on) {
    secure_ = on;
    refresh();
}

void TextField::emit(TextFieldEvent e) {
    e.target = this;
    if (!listener_) return;
    // Keep the field alive while its listener runs (it may remove it).
    auto keep = ptr();
    // A copy, because the listener may call setListener() and so destroy the function that is
    // running.
    auto fn = listener_;
    runGuarded([&] { fn(e); });
}

TextField* TextField::keyboardFocus() {
    auto f = g_focus.lock();
    // A removed field can still be held elsewhere, so a successful lock() does not prove that it
    // may keep the focus.
    if (f && !f->isAlive()) {
        g_focus.reset();
        return nullptr;
    }
    return f.get();
}

void TextField::setKeyboardFocus(TextField* field) {
    if (field && !field->isAlive()) field = nullptr;
    auto old = g_focus.lock();
    if (old.get() == field) return;
    // The focus moves before any event, so refresh() hides the old field's caret and its "ended"
    // listener already sees the new focus.
    if (field)
        g_focus = std::static_pointer_cast<TextField>(field->ptr());
    else
        g_focus.reset();
    if (old && old->isAlive()) {
        old->refresh();
        old->emit(TextFieldEvent{"ended", old->text_, "", "", 0, 0, nullptr});
    }
    // The "ended" listener may have moved the focus again; then this field gets no "began".
    if (field && keyboardFocus() == field) {
        field->refresh();
        field->emit(TextFieldEvent{"began", field->text_, "", "", 0, 0, nullptr});
    }
}

bool TextField::typeText(const std::string& text) {
    TextField* f = keyboardFocus();
    if (!f) return false;
    auto keep = f->ptr();
    f->typeHere(text);
    return true;
}

void TextField::typeHere(const std::string& text) {
    std::size_t i = 0;
    // When the loop ends early the rest is dropped, not handed on: if "submitted" in "ab\ncd"
    // moves the focus, "cd" goes nowhere.
    while (i < text.size()) {
        if (!isAlive() || !focused()) return;  // a listener moved the focus
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') {
            ++i;
            emit(TextFieldEvent{"submitted", text_, "", "", 0, 0, nullptr});
            continue;
        }
        if (c == '\b') {
            ++i;
            if (text_.empty()) continue;
            std::string old = text_;
            text_.erase(text_.size() - lastCharBytes(text_));
            refresh();
            // The new length is the index of the deleted character: "abc" becomes "ab", position
            // 2.
            emit(TextFieldEvent{"editing", text_, old, "", 1, utf8Length(text_), nullptr});
            continue;
        }
        // The lead byte gives the length: C3 takes 2 bytes, E2 takes 3, a stray continuation byte
        // 1. substr() stops at the end of the text, so a cut-off character adds just the bytes
        // present.
        std::size_t n = 1;
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        std::string ch = text.substr(i, n);
        i += n;
        std::string old = text_;
        int pos = utf8Length(text_);
        text_ += ch;
        refresh();
        emit(TextFieldEvent{"editing", text_, old, ch, 0, pos, nullptr});
    }
}

} // namespace tav::native
