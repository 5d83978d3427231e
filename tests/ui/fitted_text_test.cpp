// A text cut to its box ends in "…" and offers its whole text on hover; a text that fits shows
// whole and offers nothing.
#include <gtest/gtest.h>
#include <string>

#include "ui/element.h"
#include "ui/testing/harness.h"
#include "ui/text_measure.h"

namespace corvanta::ui {
namespace {

// The harness's font at size 10: every character is 5 px wide.
TEST(Ellipsised, KeepsTheLongestHeadThatFitsWithItsEllipsis) {
    struct Case {
        const char* text;
        float width;
        const char* expected;
    };
    const Case cases[] = {
        {"Speed Gauge", 60, "Speed Gauge"},  // room to spare
        {"Speed Gauge", 55, "Speed Gauge"},  // exactly as wide
        {"Speed Gauge", 54, "Speed Gau\u2026"},
        {"Speed Gauge", 35, "Speed\u2026"},  // a space before the cut goes
        {"Speed Gauge", 3, "\u2026"},       // narrower than one character: the ellipsis alone
        {"T\u00e9l\u00e9graphe", 25, "T\u00e9l\u00e9\u2026"},  // cut between characters, not bytes
        {"", 0, ""},
    };
    const FixedTextMeasurer m;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " in " << c.width);
        const std::string got = ellipsised(m, c.text, {}, 10, c.width);
        EXPECT_EQ(got, c.expected);
        EXPECT_LE(m.width(got, {}, 10), std::max(c.width, 5.0f));
    }
}

Element name_in_row(float width) {
    auto name = text("Elevation Profile").size(10);  // 85 px
    auto tip = container(text("Elevation Profile").size(10)).id("tip");
    auto line = row({text("#").size(10), fitted_text(name, tip)});
    line.width(width);
    return line;
}

TEST(FittedText, ACutTextEndsInAnEllipsisAndShowsWholeOnHover) {
    testing::ViewHarness h(name_in_row(65));  // 60 px left beside the "#"
    EXPECT_EQ(h.drawn_text("Elevation Profile"), "Elevation P\u2026");
    EXPECT_EQ(h.hover_tip("Elevation Profile"), "Elevation Profile");
}

TEST(FittedText, AWholeTextShowsNoTip) {
    testing::ViewHarness h(name_in_row(200));
    EXPECT_EQ(h.drawn_text("Elevation Profile"), "Elevation Profile");
    EXPECT_EQ(h.hover_tip("Elevation Profile"), std::nullopt);
}

TEST(FittedText, InsideAButtonThePressIsTheButtonsAndTheTipStillShows) {
    auto b = button(name_in_row(65));
    b.on_press(7);
    testing::ViewHarness h(row({b}));
    EXPECT_EQ(h.hover_tip("Elevation Profile"), "Elevation Profile");
    EXPECT_EQ(h.click<int>("Elevation Profile"), std::vector<int>{7});
    EXPECT_EQ(h.hover_tip("Elevation Profile"), std::nullopt) << "a press answers the tip";
}

TEST(FittedText, APlainTooltipShowsWhateverItsContentDraws) {
    auto t = tooltip(text("Save").size(10), text("Save the project").size(10), TooltipSide::Bottom);
    testing::ViewHarness h(row({t}).width(200));
    EXPECT_EQ(h.drawn_text("Save"), "Save");
    EXPECT_EQ(h.hover_tip("Save"), "Save the project");
}

}  // namespace
}  // namespace corvanta::ui
