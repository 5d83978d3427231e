/*
 * Turns text into lines that fit a width, by wrapping or by cutting with an ellipsis, using
 * whatever measurer it is given. Counting and cutting go by UTF-8 characters, while results are
 * byte ranges or strings. The same width test decides whether a text is drawn cut and whether its
 * tooltip has something to show.
 */
#include "ui/text_measure.h"

#include <cmath>

#include "ui/tree_query.h"

namespace corvanta::ui {

// Counts the bytes that are not continuation bytes, so a letter followed by a combining accent
// counts as two.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::size_t utf8_offset(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --chars;
    }
    return i;
}

float FixedTextMeasurer::width(std::string_view text, const Font&, float size) const {
    return static_cast<float>(utf8_length(text)) * size * advance_;
}

// Each paragraph yields at least one line, so empty text gives one empty line and a trailing
// newline adds another. At 8 pixels a character and a width of 40, "aa bb cc" becomes bytes 0 to 5
// and 6 to 8.
std::vector<TextLine> break_lines(const TextMeasurer& m, std::string_view text, const Font& font, float size, float max_width) {
    std::vector<TextLine> lines;
    std::size_t para = 0;
    while (true) {
        std::size_t nl = text.find('\n', para);
        std::size_t para_end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view p = text.substr(para, para_end - para);
        if (!std::isfinite(max_width) || m.width(p, font, size) <= max_width) {
            lines.push_back({para, para_end, m.width(p, font, size)});
        } else {
            // Greedy word wrap; spaces at a break are dropped.
            std::size_t line_begin = para, pos = para;
            std::size_t line_end = para;
            while (pos < para_end) {
                std::size_t word_end = text.find(' ', pos);
                if (word_end == std::string_view::npos || word_end > para_end) word_end = para_end;
                float w = m.width(text.substr(line_begin, word_end - line_begin), font, size);
                // The second test holds back the break while the line has no word yet, which
                // leaves an overlong word whole.
                if (w > max_width && line_end > line_begin) {
                    lines.push_back({line_begin, line_end, m.width(text.substr(line_begin, line_end - line_begin), font, size)});
                    line_begin = pos;
                }
                line_end = word_end;
                pos = word_end;
                while (pos < para_end && text[pos] == ' ') ++pos;
            }
            lines.push_back({line_begin, line_end, m.width(text.substr(line_begin, line_end - line_begin), font, size)});
        }
        if (nl == std::string_view::npos) break;
        para = nl + 1;
    }
    return lines;
}

std::string ellipsised(const TextMeasurer& m, std::string_view text, const Font& font, float size, float max_width) {
    constexpr std::string_view kEllipsis = "\u2026";
    // The small tolerance absorbs float rounding; text_is_cut uses the same one, so both agree on
    // what is cut.
    if (m.width(text, font, size) <= max_width + 0.01f) return std::string(text);
    auto cut_at = [&](std::size_t chars) {
        std::string_view head = text.substr(0, utf8_offset(text, chars));
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        return std::string(head) + std::string(kEllipsis);
    };
    // The longest head that fits with its ellipsis; widths grow with the head.
    std::size_t lo = 0, hi = utf8_length(text);
    while (lo < hi) {
        // Rounded up so that lo = mid always advances; with lo 3 and hi 4, rounding down would
        // repeat 3 forever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (m.width(cut_at(mid), font, size) <= max_width + 0.01f)
            lo = mid;
        else
            hi = mid - 1;
    }
    // If no head fits, lo is still 0 and the ellipsis stands alone, even when it is wider than the
    // box.
    return cut_at(lo);
}

float text_pixels(const Node& text, float default_size) { return text.text.size > 0 ? text.text.size : default_size; }

std::string drawn_line(const TextMeasurer& m, const Node& text, float default_size) {
    if (!text.text.ellipsis) return text.text.content;
    return ellipsised(m, text.text.content, text.text.font, text_pixels(text, default_size), text.bounds.width);
}

bool text_is_cut(const TextMeasurer& m, const Node& text, float default_size) {
    return text.text.ellipsis &&
           m.width(text.text.content, text.text.font, text_pixels(text, default_size)) > text.bounds.width + 0.01f;
}

bool tooltip_shows(const TextMeasurer& m, const Node& tooltip, float default_size) {
    // The first child is the content and the second the tip, so with fewer there is nothing to
    // show.
    if (tooltip.children.size() < 2) return false;
    if (!tooltip.tip_when_cut) return true;
    bool cut = false;
    visit(tooltip.children[0].node(), [&](Node& n) {
        if (n.kind == Kind::Text && text_is_cut(m, n, default_size)) cut = true;
        // A node with several forms also counts as cut when its current child is not the first
        // form, or when it has no child.
        if (!n.forms.empty() && (n.children.empty() || n.children.front().ptr() != n.forms.front().ptr())) cut = true;
        return !cut;
    });
    return cut;
}

}  // namespace corvanta::ui
