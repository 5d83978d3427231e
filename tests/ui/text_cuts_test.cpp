// A kept cut stands only while its text, font, size and width stay: any of them changed, the
// line is cut again.
#include <gtest/gtest.h>
#include <string>

#include "ui/text_cuts.h"

namespace corvanta::ui {
namespace {

// Every character `advance` x size wide, a fifth wider in bold; counts the widths it is asked for.
class CountingMeasurer final : public TextMeasurer {
public:
    float width(std::string_view text, const Font& font, float size) const override {
        ++calls;
        return FixedTextMeasurer(font.weight >= 700 ? 1.2f * advance : advance).width(text, font, size);
    }
    float advance = 0.5f;
    mutable int calls = 0;
};

TEST(TextCuts, AChangedTextFontSizeOrWidthIsCutAgain) {
    const Font regular{};
    Font bold;
    bold.weight = 700;
    struct Case {
        const char* what;
        const char* text;
        Font font;
        float size, width;
    };
    // Each case follows the first one, "Elevation Profile" at size 10 in 60 px ("Elevation P…").
    const Case cases[] = {
        {"the same", "Elevation Profile", regular, 10, 60},
        {"wider: whole", "Elevation Profile", regular, 10, 100},
        {"narrower", "Elevation Profile", regular, 10, 30},
        {"another text", "Speed Gauge", regular, 10, 35},
        {"another text of the same head", "Elevation Gain", regular, 10, 60},
        {"smaller", "Elevation Profile", regular, 8, 60},
        {"another font", "Elevation Profile", bold, 10, 60},
    };
    CountingMeasurer m;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextCuts cuts;
        ASSERT_EQ(cuts.cut(m, "Elevation Profile", regular, 10, 60), "Elevation P\u2026");
        cuts.end_frame();
        EXPECT_EQ(cuts.cut(m, c.text, c.font, c.size, c.width), ellipsised(m, c.text, c.font, c.size, c.width));
    }
}

TEST(TextCuts, KeepsTheCutsOfTheTextsOnScreenOnly) {
    CountingMeasurer m;
    TextCuts cuts;
    for (int i = 0; i < 50; ++i) (void)cuts.cut(m, "Overlay " + std::to_string(i), {}, 10, 30);
    (void)cuts.cut(m, "Elevation Profile", {}, 10, 60);
    cuts.end_frame();

    // Frame after frame the one text still drawn is not measured again.
    const int measured = m.calls;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(cuts.cut(m, "Elevation Profile", {}, 10, 60), "Elevation P\u2026");
        cuts.end_frame();
    }
    EXPECT_EQ(m.calls, measured);
    EXPECT_EQ(cuts.size(), 1u) << "the texts no longer drawn gave up their cuts";
}

}  // namespace
}  // namespace corvanta::ui
