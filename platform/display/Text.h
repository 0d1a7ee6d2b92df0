#pragma once
#include "platform/display/Node.h"

namespace tav {

enum class TextAlign { Left, Center, Right };

struct TextLayoutInfo {
    double width = 0;     // widest line's logical advance, in points
    double height = 0;    // all lines, in points (one line's height when empty)
    int lines = 1;
    double baseline = 0;  // first line's baseline from the top
};

// Measures text in content points, independent of the pixel scale and of
// hinting, so wrapping is the same headless and windowed. The renderer
// installs its Pango measurer; tests may install FixedTextMetrics.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // wrapWidth 0 = one line (explicit "\n" still breaks).
    virtual TextLayoutInfo measure(const std::string& text, const std::string& font, double size,
                                   double wrapWidth, TextAlign align) = 0;
    static TextMetrics& current();
    static void setCurrent(TextMetrics* m);  // null restores the fixed metrics
    // Bumped when the measurer changes so nodes re-measure.
    static std::uint64_t generation();
};

// Every byte is 0.5 em wide, lines are 1.2 em high; wraps at spaces.
class FixedTextMetrics : public TextMetrics {
public:
    TextLayoutInfo measure(const std::string& text, const std::string& font, double size, double wrapWidth,
                           TextAlign align) override;
};

// Single-line text (boxWidth 0) or multi-line text wrapped to boxWidth.
// The fill colour is the text colour. width()/height() are the measured box
// (boxWidth when wrapping; boxHeight when one is set).
class Text : public Node {
public:
    Text(std::string text, std::string font, double size, double boxWidth = 0, double boxHeight = 0,
         TextAlign align = TextAlign::Left);
    static std::shared_ptr<Text> create(Group* parent, const std::string& text, double x, double y,
                                        const std::string& font, double size, double boxWidth = 0,
                                        double boxHeight = 0, TextAlign align = TextAlign::Left);

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& font() const { return font_; }
    void setFont(const std::string& f);
    double fontSize() const { return size_; }
    void setFontSize(double s);
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }
    void setBoxWidth(double w);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign a);

    const TextLayoutInfo& layout() const;
    double width() const override;
    double height() const override;
    double textWidth() const { return layout().width; }   // logical advance of the widest line
    void setWidth(double w) override { setBoxWidth(w); }
    void setHeight(double) override {}

protected:
    Text(NodeKind k, std::string text, std::string font, double size, double boxWidth, double boxHeight,
         TextAlign align);

private:
    // Sets a field the shaped layout depends on; a change re-shapes on the next read.
    template <class T>
    void setShaping(T& field, const T& value) {
        if (field == value) return;
        field = value;
        layoutValid_ = false;
        touch();
    }

    std::string text_, font_;
    double size_, boxW_, boxH_;
    TextAlign align_;
    mutable TextLayoutInfo layout_;
    mutable std::uint64_t layoutKey_ = 0;  // revision + metrics generation it was made for
    mutable bool layoutValid_ = false;
};

// Single-line text with a light edge above and a dark one below.
class EmbossedText : public Text {
public:
    EmbossedText(std::string text, std::string font, double size);
    static std::shared_ptr<EmbossedText> create(Group* parent, const std::string& text, double x, double y,
                                                const std::string& font, double size);
    Color highlight{1, 1, 1, 0.5};
    Color shadow{0, 0, 0, 0.5};
};

using TextPtr = std::shared_ptr<Text>;

} // namespace tav
