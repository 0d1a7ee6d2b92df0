#pragma once
// A native single-line text field as a scene-graph node: it moves, fades
// and changes depth with its screen.
//
// Events to the listener: "began" when it takes the keyboard focus,
// "editing" for each character typed or deleted, "submitted" for the
// return key, "ended" when it loses the focus to another field or to
// nobody. setText() from code sends no event.
//
// One field at a time has the keyboard focus (setKeyboardFocus; a tap on
// the field takes it). typeText() is the keyboard: the window runner's
// text input and the script's `type` go there. In typed text "\n" is the
// return key and "\b" deletes the last character.
//
// Drawn as a white box with a thin border (unless the background is
// off), the text or the grey placeholder, and a caret while focused.

#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <functional>
#include <memory>
#include <string>

namespace tav::native {

class TextField;

struct TextFieldEvent {
    std::string phase;          // "began", "editing", "submitted", "ended"
    std::string text;           // the text after the change
    std::string oldText;        // editing: the text before it
    std::string newCharacters;  // editing: what was typed ("" for a deletion)
    int numDeleted = 0;         // editing: characters deleted
    int startPosition = 0;      // editing: character index of the change
    TextField* target = nullptr;
};

class TextField : public Group {
public:
    TextField(double w, double h);
    ~TextField() override;
    static std::shared_ptr<TextField> create(Group* parent, double x, double y, double w, double h);

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p);
    void setFont(const std::string& name, double size);
    const std::string& fontName() const { return font_; }
    double fontSize() const { return size_; }
    void setTextColor(const Color& c);
    const Color& textColor() const { return color_; }
    void setHasBackground(bool on);
    bool hasBackground() const { return background_; }
    // "default", "number", "decimal", "phone", "url", "email", "no-emoji".
    bool setInputType(const std::string& type);
    const std::string& inputType() const { return inputType_; }
    void setAutocorrection(bool on) { autocorrection_ = on; }
    bool autocorrection() const { return autocorrection_; }
    void setSecure(bool on);
    bool secure() const { return secure_; }
    double fieldWidth() const { return w_; }
    double fieldHeight() const { return h_; }

    void setListener(std::function<void(const TextFieldEvent&)> fn) { listener_ = std::move(fn); }

    // --- keyboard focus
    static TextField* keyboardFocus();
    // nullptr clears the focus ("ended" to the field that had it).
    static void setKeyboardFocus(TextField* field);
    bool focused() const { return keyboardFocus() == this; }
    // Types into the focused field; false when no field has the focus.
    static bool typeText(const std::string& text);

private:
    void build();
    void refresh();
    void emit(TextFieldEvent e);
    void typeHere(const std::string& text);

    double w_, h_;
    std::string text_, placeholder_, font_ = "Roboto-Regular", inputType_ = "default";
    double size_ = 16;
    Color color_ = Color::black();
    bool background_ = true, autocorrection_ = true, secure_ = false;
    std::function<void(const TextFieldEvent&)> listener_;
    std::shared_ptr<Rect> box_, caret_;
    std::shared_ptr<Text> label_;
};

} // namespace tav::native
