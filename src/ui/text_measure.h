#pragma once
// Text measurement behind an interface: the window measures with its real fonts, headless layout
// and tests with a fixed-advance font.
#include <string>
#include <string_view>
#include <vector>

#include "ui/element.h"

namespace corvanta::ui {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance width of one line of text (no line breaks inside) in logical pixels.
    virtual float width(std::string_view text, const Font& font, float size) const = 0;
};

// Every character advances size * `advance` pixels: layout results are exact and easy to predict.
class FixedTextMeasurer final : public TextMeasurer {
public:
    explicit FixedTextMeasurer(float advance = 0.5f) : advance_(advance) {}
    float width(std::string_view text, const Font& font, float size) const override;

private:
    float advance_;
};

struct TextLine {
    std::size_t begin = 0, end = 0;  // byte range in the text
    float width = 0;
};

// Breaks at explicit newlines and, when `max_width` is finite, greedily between words. A word wider
// than the line stays whole on a line of its own.
std::vector<TextLine> break_lines(const TextMeasurer& m, std::string_view text, const Font& font, float size, float max_width);

// One line of `text` that fits `max_width`: the whole text, else its first characters and "…".
std::string ellipsised(const TextMeasurer& m, std::string_view text, const Font& font, float size, float max_width);

// A text node's size in pixels (`default_size` when it names none).
float text_pixels(const Node& text, float default_size);
// The line an ellipsised text draws in its laid-out box; other texts draw their content.
std::string drawn_line(const TextMeasurer& m, const Node& text, float default_size);
// Whether an ellipsised text is narrower in its box than its whole content.
bool text_is_cut(const TextMeasurer& m, const Node& text, float default_size);
// Whether a hovered tooltip shows its tip: always, or while its text is cut for a fitted text.
bool tooltip_shows(const TextMeasurer& m, const Node& tooltip, float default_size);

std::size_t utf8_length(std::string_view s);
// Byte offset of the character with index `chars` (clamped to the end).
std::size_t utf8_offset(std::string_view s, std::size_t chars);

}  // namespace corvanta::ui
