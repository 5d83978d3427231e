/*
 * Number formatting and UTF-8 handling built around one validator, utf8_sequence_length. The
 * trimming, counting and copying functions step through a text by the length it returns, and move
 * on by a single byte where it returns 0, so malformed input cannot stall them. Case mapping takes
 * a short path for pure ASCII and otherwise repairs the text before ICU sees it. The functions
 * keep no state between calls.
 */
#include "core/text_helpers.h"

#include <fmt/format.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace corvanta {

std::string fixed(double value, int decimals) {
    // A negative precision would make fmt throw.
    if (decimals < 0) decimals = 0;
    return fmt::format("{:.{}f}", value, decimals);
}

// The caller guarantees i < s.size(), as the first byte is read unchecked. The lead byte gives the
// length and the smallest code point that needs it; C0, C1 and F5 to FF can start no valid
// sequence.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) noexcept {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c0 = b(i);
    if (c0 < 0x80) return 1;
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        len = 2, cp = c0 & 0x1F, min = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        len = 3, cp = c0 & 0x0F, min = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        len = 4, cp = c0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this test keeps the loop below
    // inside the view.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char ck = b(i + k);
        if ((ck & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (ck & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the last code point: E0 80 80 decodes to
    // 0, below its minimum of 0x800, and ED A0 80 decodes to 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool is_unicode_space(char32_t cp) noexcept {
    if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
    // Settles the remaining ASCII characters before the switch.
    if (cp < 0x85) return false;
    switch (cp) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return cp >= 0x2000 && cp <= 0x200A;
    }
}

namespace {

// Byte length of the white-space character at i, or 0.
std::size_t space_length(std::string_view text, std::size_t i) noexcept {
    const std::size_t len = utf8_sequence_length(text, i);
    if (len == 0) return 0;
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. E3 80 80 thus gives 0x3000, a space.
    char32_t cp = len == 1 ? static_cast<unsigned char>(text[i]) : static_cast<unsigned char>(text[i]) & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return is_unicode_space(cp) ? len : 0;
}

}  // namespace

std::string_view trim_space(std::string_view text) noexcept {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = space_length(text, begin);
        if (n == 0) break;
        begin += n;
    }
    // Walk forward from the first kept character, remembering where the last one ends.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const std::size_t n = space_length(text, i);
        if (n != 0) {
            i += n;
            continue;
        }
        const std::size_t len = utf8_sequence_length(text, i);
        i += len == 0 ? 1 : len;
        // Only a character that is not a space moves the end, so inner spaces stay: " a b " has
        // begin 1 and end 4 and gives "a b". The result is a view into the caller's text and lives
        // no longer than that.
        end = i;
    }
    return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) noexcept { return trim_space(text).empty(); }

std::size_t utf8_scalar_count(std::string_view text) noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        const std::size_t len = utf8_sequence_length(text, i);
        i += len == 0 ? 1 : len;
    }
    return n;
}

namespace {

constexpr std::string_view k_replacement = "\xEF\xBF\xBD";

// Copies valid sequences unchanged and puts U+FFFD for each invalid byte, which counts as one
// scalar. The output can outgrow the reserved size, since one bad byte becomes three.
std::string sanitised(std::string_view text, std::size_t max_scalars) {
    std::string out;
    out.reserve(text.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size() && n < max_scalars; ++n) {
        const std::size_t len = utf8_sequence_length(text, i);
        if (len == 0) {
            out += k_replacement;
            ++i;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

bool is_ascii(std::string_view text) noexcept {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Maps the whole string at once, not letter by letter, because a mapping may change the length or
// depend on neighbouring letters.
template <typename Map>
std::string case_mapped(std::string_view text, Map map) {
    const std::string valid = sanitised(text, std::string::npos);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
    map(u);
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace

std::string utf8_take(std::string_view text, std::size_t count) { return sanitised(text, count); }

std::string utf8_lossy(std::string_view text) { return sanitised(text, std::string::npos); }

// Picks the shortest form for the value: U+20AC takes three bytes, E2 82 AC. Surrogates are not
// filtered here, so callers replace them first, as utf8_from_utf16 does.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string utf8_from_utf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra increment then skips the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        append_utf8(out, cp);
    }
    return out;
}

std::string upper_full(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    // The root locale keeps the result independent of the user's language, such as the Turkish
    // dotted i.
    return case_mapped(text, [](icu::UnicodeString& u) { u.toUpper(icu::Locale::getRoot()); });
}

std::string lower_full(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return case_mapped(text, [](icu::UnicodeString& u) { u.toLower(icu::Locale::getRoot()); });
}

}  // namespace corvanta
