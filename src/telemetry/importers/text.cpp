/*
 * Trims, splits, lower-cases and validates text that may hold invalid UTF-8, and turns paths into
 * displayable names. The white-space walkers rest on decode_utf8, which reports a bad sequence as
 * length 0, so broken bytes pass through as ordinary characters instead of failing the call. Some
 * functions only forward to the core helpers. No state is kept between calls.
 */
#include "telemetry/importers/text.h"

#include <fmt/format.h>

#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "core/json/writer.h"
#include "core/text_helpers.h"

namespace corvanta::telemetry::text {

bool is_unicode_space(char32_t cp) noexcept { return corvanta::is_unicode_space(cp); }

// The caller must ensure i < s.size(). `cp` may be overwritten even when 0 is returned, so it
// means something only for a nonzero length. The bytes E2 80 83 build up as 0x2, 0x80, 0x2003 and
// return 3.
std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& cp) noexcept {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c0 = b(i);
    if (c0 < 0x80) {
        cp = c0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes, and F5 upward
    // would exceed U+10FFFF; these lead bytes end in the final `return 0`.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        len = 2;
        cp = c0 & 0x1F;
        min = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        len = 3;
        cp = c0 & 0x0F;
        min = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        len = 4;
        cp = c0 & 0x07;
        min = 0x10000;
    } else
        return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char ck = b(i + k);
        if ((ck & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (ck & 0x3F);
    }
    // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below its minimum 0x800; F4
    // 90 80 80 gives 0x110000; ED A0 80 gives the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

namespace {

std::size_t space_at(std::string_view s, std::size_t i) noexcept {
    char32_t cp;
    const std::size_t n = decode_utf8(s, i, cp);
    // 0 stands for both "not a space" and "invalid", so callers step over one byte in either case.
    return n != 0 && is_unicode_space(cp) ? n : 0;
}

}  // namespace

std::string_view trim(std::string_view s) noexcept {
    // Nearly every value read is a bare number: an ASCII non-space at both ends needs no walk
    // (a multi-byte space would end in a continuation byte).
    const auto bare = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && u != 0x20 && !(u >= 0x09 && u <= 0x0D);
    };
    // "12.5" returns here unchanged; " 12" or a value ending in a non-ASCII character takes the
    // full trim.
    if (!s.empty() && bare(s.front()) && bare(s.back())) return s;
    return corvanta::trim_space(s);
}

// The words are views into `s`, whose storage must outlive them. For "a  b" the first space ends
// "a" and resets `start`, the second adds nothing, and "b" is pushed after the loop.
std::vector<std::string_view> split_whitespace(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0, start = std::string_view::npos;
    while (i < s.size()) {
        const std::size_t n = space_at(s, i);
        if (n != 0) {
            if (start != std::string_view::npos) words.push_back(s.substr(start, i - start));
            start = std::string_view::npos;
            i += n;
        } else {
            if (start == std::string_view::npos) start = i;
            // Single-byte steps are enough inside a multi-byte character: its continuation bytes
            // do not decode, so none can pass for a space.
            ++i;
        }
    }
    if (start != std::string_view::npos) words.push_back(s.substr(start));
    return words;
}

std::string remove_whitespace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = space_at(s, i);
        if (n != 0) {
            i += n;
            continue;
        }
        out += s[i++];
    }
    return out;
}

std::string to_lower(std::string_view s) {
    bool ascii = true;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii || !is_valid_utf8(s)) return ascii_lower(s);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    // The root locale keeps the result independent of the machine's language settings. The byte
    // length can change: U+0130 takes two bytes and becomes "i" plus a combining dot, three bytes.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool is_valid_utf8(std::string_view s) noexcept { return json::is_valid_utf8(s); }

std::string utf8_lossy(std::string_view s) { return corvanta::utf8_lossy(s); }

std::optional<std::string> file_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    const std::string native = name.native();
    // A path ending in a slash has an empty filename and so yields no name.
    if (native.empty() || native == "." || native == "..") return std::nullopt;
    return utf8_lossy(native);
}

std::optional<std::string> file_stem(const std::filesystem::path& path) {
    const std::string native = path.filename().native();
    if (native.empty() || native == "." || native == "..") return std::nullopt;
    // Only the last extension goes: "run.tar.gz" gives "run.tar", and ".csv" stays ".csv".
    return utf8_lossy(path.filename().stem().native());
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    // Zero takes the plural word, as in "0 points".
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace corvanta::telemetry::text
