/*
 * Decodes the name to scalar values, shortens it by count and encodes it again with marks for
 * control characters. A mark replaces exactly one character, so the marks never change the length
 * that was measured.
 */
#include "core/shown_name.h"

#include <vector>

#include "core/utf8_scalars.h"

namespace corvanta {
namespace {

char32_t mark_of(char32_t c) {
    if (c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029) return U'\u21B5';
    if (c == U'\t') return U'\u21E5';
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                         c == 0x200E || c == 0x200F || c == 0x061C;
    return control ? U'\uFFFD' : c;
}

}  // namespace

std::string shown_name(std::string_view name, std::size_t max_chars) {
    const std::vector<char32_t> chars = utf8_scalars(name);
    std::string out;
    const auto append = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) append_utf8(out, mark_of(chars[i]));
    };
    if (chars.size() <= max_chars) {
        append(0, chars.size());
        return out;
    }
    // Must come before the subtraction below, which would wrap around at zero.
    if (max_chars == 0) return out;
    // A third of the room for the end: the extension and a number or date before it.
    const std::size_t tail = (max_chars - 1) / 3;
    // One place goes to the ellipsis: 48 gives a tail of 15 and a head of 32.
    const std::size_t head = max_chars - 1 - tail;
    append(0, head);
    out += "\u2026";
    append(chars.size() - tail, chars.size());
    return out;
}

}  // namespace corvanta
