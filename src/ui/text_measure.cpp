#include "ui/text_measure.h"

#include <cmath>

namespace corvanta::ui {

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

}  // namespace corvanta::ui
