#pragma once
// The Unicode scalar values of a UTF-8 text, for code that lays glyphs out one character at a time.
#include <string_view>
#include <vector>

#include "core/text_helpers.h"

namespace corvanta {

// Every invalid byte becomes one U+FFFD.
[[nodiscard]] inline std::vector<char32_t> utf8_scalars(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_sequence_length(text, i);
        if (n == 0) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp = n == 1 ? b0 : (b0 & (0x7Fu >> n));
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += n;
    }
    return out;
}

}  // namespace corvanta
