/*
 * Spells accented Latin text with plain letters. A scalar is looked up first in a small table of
 * letters that do not decompose; failing that, ASCII passes straight through, and the rest is
 * decomposed by ICU's NFD and written back without its non-spacing marks, so é becomes e. Where
 * ICU reports a failure the character is kept as it was.
 */
#include "kelvo/pixel_segment/base_letters.h"

#include <string_view>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/text_helpers.h"
#include "core/utf8_scalars.h"

namespace kelvo::pixel_segment {

namespace {

// Letters with no canonical decomposition, spelled as they are usually written without them.
std::u32string_view spelled(char32_t c) {
    switch (c) {
        case U'Ø': return U"O";
        case U'ø': return U"o";
        case U'Æ': return U"AE";
        case U'æ': return U"ae";
        case U'Œ': return U"OE";
        case U'œ': return U"oe";
        case U'Ł': return U"L";
        case U'ł': return U"l";
        case U'Đ':
        case U'Ð': return U"D";
        case U'đ':
        case U'ð': return U"d";
        case U'Þ': return U"TH";
        case U'þ': return U"th";
        case U'ı': return U"i";
        default: return {};
    }
}

}  // namespace

std::string fold_to_base_letters(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    std::string out;
    for (char32_t c : corvanta::utf8_scalars(text)) {
        if (const auto s = spelled(c); !s.empty()) {
            for (char32_t r : s) corvanta::append_utf8(out, r);
            continue;
        }
        // If getNFDInstance failed, nfd must not be used, so this test has to stay ahead of the
        // normalize call. Table letters are still spelled out in that case.
        if (c < 0x80 || U_FAILURE(status)) {
            corvanta::append_utf8(out, c);
            continue;
        }
        icu::UnicodeString decomposed;
        UErrorCode st = U_ZERO_ERROR;
        nfd->normalize(icu::UnicodeString(static_cast<UChar32>(c)), decomposed, st);
        if (U_FAILURE(st)) {
            corvanta::append_utf8(out, c);
            continue;
        }
        for (int32_t i = 0; i < decomposed.length();) {
            const UChar32 d = decomposed.char32At(i);
            // A scalar above U+FFFF takes two UTF-16 units, so the step depends on d.
            i += U16_LENGTH(d);
            if (u_charType(d) != U_NON_SPACING_MARK) corvanta::append_utf8(out, static_cast<char32_t>(d));
        }
    }
    return out;
}

}  // namespace kelvo::pixel_segment
