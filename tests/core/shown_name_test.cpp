// Names from files as a notice or a list shows them: nothing in them breaks the line or turns the
// text around it, and a long one keeps its start and its end.
#include "core/shown_name.h"

#include <gtest/gtest.h>

#include "core/text_helpers.h"

namespace corvanta {
namespace {

// Room counts Unicode scalars, not bytes. A longer name keeps two thirds of the room at its start,
// rounded down, then the ellipsis, then its tail: room 60 gives 40 + 1 + 19, and room 10 gives 6 +
// 1 + 3.
TEST(ShownName, ControlCharactersShowAsMarksAndLongNamesKeepBothEnds) {
    // The text is a std::string so that a row can hold a NUL; that row passes its length of 8
    // bytes, in which U+0085 takes two, because the constructor without a length would stop at the
    // NUL.
    const struct {
        const char* name;
        std::string text;
        std::size_t room;
        std::string shown;
    } cases[] = {
        {"a plain name", "GX010042.MP4", 60, "GX010042.MP4"},
        {"accents and emoji", "Rund um den Säntis 🚴.mp4", 60, "Rund um den Säntis 🚴.mp4"},
        {"a line break", "clip\nMissing files: none.mp4", 60, "clip\u21B5Missing files: none.mp4"},
        {"CR LF and a tab", "a\r\nb\tc", 60, "a\u21B5\u21B5b\u21E5c"},
        {"line and paragraph separators", "a\u2028b\u2029c", 60, "a\u21B5b\u21B5c"},
        {"an escape sequence", "\x1b[2Jclip.mp4", 60, "\uFFFD[2Jclip.mp4"},
        {"NUL, DEL and a C1 control",
         std::string("a\0b\x7f"
                     "c\u0085d",
                     8),
         60, "a\uFFFDb\uFFFDc\uFFFDd"},
        {"a right-to-left override", "clip\u202Egnp.exe", 60, "clip\uFFFDgnp.exe"},
        {"isolates and marks", "\u2066a\u2069\u200Fb\u061C", 60, "\uFFFDa\uFFFD\uFFFDb\uFFFD"},
        {"bytes that are no UTF-8", "clip\xff\xfe.mp4", 60, "clip\uFFFD\uFFFD.mp4"},
        {"exactly the room", std::string(60, 'x'), 60, std::string(60, 'x')},
        {"one past the room", std::string(40, 'a') + std::string(21, 'z'), 60,
         std::string(40, 'a') + "\u2026" + std::string(19, 'z')},
        {"4,000 characters", std::string(3990, 'n') + "_final.mp4", 60,
         std::string(40, 'n') + "\u2026" + std::string(9, 'n') + "_final.mp4"},
        {"broken bytes counted as one each", std::string(30, 'a') + std::string(90, '\xc3'), 10,
         "aaaaaa\u2026\uFFFD\uFFFD\uFFFD"},
        {"no room", "name", 0, ""},
        {"room for the ellipsis alone", "name", 1, "\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = shown_name(c.text, c.room);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(utf8_scalar_count(shown), c.room);
        // Checked on the result as a whole, so a control character cannot slip through in the part
        // kept after the ellipsis either.
        EXPECT_EQ(shown.find_first_of("\n\r\t\x1b"), std::string::npos);
        // A lossy copy changes nothing only when its input is already valid UTF-8, so equality
        // proves that no cut fell inside a sequence.
        EXPECT_EQ(utf8_lossy(shown), shown) << "valid UTF-8";
    }
    // Without a room argument the limit is kShownNameChars: one place goes to the ellipsis and the
    // rest to one-byte letters.
    EXPECT_EQ(shown_name(std::string(100, 'q')).size(), kShownNameChars - 1 + 3);  // "…" is three bytes
}

}  // namespace
}  // namespace corvanta
