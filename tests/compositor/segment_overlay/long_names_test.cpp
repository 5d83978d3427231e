// A segment name is the user's, of any length: every banner, progress bar and result card keeps it
// inside the card and clear of the other texts, smaller or ended with an ellipsis.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/segment_overlay/components/fitted_text.h"
#include "compositor/segment_overlay/components/progress.h"
#include "compositor/segment_overlay/components/theme_dispatch.h"
#include "compositor/segment_overlay/fixtures.h"

namespace corvanta::compositor::segment_overlay::components {
namespace {

using drawing::RecordingFrame;
using drawing::RectF;
using drawing::TextOp;

TEST(FitText, KeepsShrinksOrCutsToTheWidth) {
    const float size = 40.0f;
    // Widths are measured with the real font and the cases are built from them, so the test does
    // not depend on one face's metrics.
    const float short_width = text_width("Stelvio", size);
    ASSERT_GT(short_width, 0.0f);
    struct Case {
        const char* text;
        float width;
        const char* want_text;  // null: the text itself
        bool smaller;
    };
    // The smallest size is 0.8 x 40 = 32, which is why the Galibier case measures its room at 32.
    // There is space for "Col du" and the ellipsis plus 1 px, and the space after "du" is dropped
    // before the ellipsis.
    const Case cases[] = {
        {"Stelvio", short_width + 1.0f, nullptr, false},  // fits: as it is
        {"Stelvio", short_width * 0.9f, nullptr, true},   // a little too wide: smaller, whole
        {"Stelvio", short_width * 0.5f, "Ste…", true},    // much too wide: cut at the smallest size
        {"Col du Galibier", text_width("Col du", 32.0f) + text_width("…", 32.0f) + 1.0f, "Col du…", true},
        {"Stelvio", 0.0f, "", false},  // no room: nothing
        {"Stelvio", std::nanf(""), "", false},
    };
    for (const auto& c : cases) {
        const auto got = fit_text(c.text, size, c.width);
        const std::string want = c.want_text ? c.want_text : c.text;
        // How many letters of "Stelvio" fit in half the width depends on the font, so this case
        // only asks for an ellipsis and a shorter name. The ellipsis is 3 bytes in UTF-8: 7 + 3 =
        // 10, and a result under 10 bytes has lost at least one letter.
        if (c.want_text == nullptr || std::string_view(c.want_text) != "Ste…")
            EXPECT_EQ(got.text, want) << c.text << " in " << c.width;
        else
            EXPECT_TRUE(got.text.ends_with("…") && got.text.size() < std::string(c.text).size() + 3) << got.text;
        EXPECT_EQ(got.size < size, c.smaller) << c.text << " in " << c.width;
        EXPECT_GE(got.size, 0.8f * size - 1e-3f);
        // An empty result has no width to check, and for the NaN case the comparison below would
        // fail whatever the text.
        if (!got.text.empty()) {
            EXPECT_LE(text_width(got.text, got.size), c.width + 0.5f) << got.text;
        }
    }
    // Characters, not bytes: an accented name is never cut inside a letter.
    const auto accented = fit_text("Télégraphe Télégraphe Télégraphe", size, text_width("Télé…", 32.0f) + 1.0f);
    // Each "é" is two bytes, so a cut by bytes could leave half a letter before the ellipsis.
    EXPECT_TRUE(accented.text.starts_with("Télé")) << accented.text;
}

struct Box {
    float x0, y0, x1, y1;
};

// The run's advance across, and from cap height to a little below the baseline: where the ink of
// capitals, digits and most lower-case letters lies (a face's ascent and descent hold more).
Box box_of(const TextOp& op) {
    const auto l = drawing::text::layout_text(op.run);
    if (!l) return {0, 0, 0, 0};
    // For a 40 px run with its baseline at y = 100 the box goes from 71.2 down to 104.8.
    return {l->left, l->baseline - 0.72f * op.run.size, l->left + l->width, l->baseline + 0.12f * op.run.size};
}

// Looks for the start of the name, so a shortened copy still counts, and in capitals too because
// some looks upper-case it. A name cut to fewer than four letters would not be recognised.
bool is_name(const TextOp& op) {
    return op.run.content.find("Mont") != std::string::npos || op.run.content.find("MONT") != std::string::npos;
}

// It must begin with "Mont", which is how is_name tells it from the other texts.
const std::string kLong = "Montée de l'Alpe d'Huez par les vingt-et-un lacets depuis Le Bourg-d'Oisans jusqu'à la station";

// The grades, category and profile give the looks further texts and shapes to place, so the name
// has something to run into.
state::SegmentOverlayEntry long_entry() {
    auto e = test::segments::entry();
    e.name = kLong;
    e.average_grade = 8.1f;
    e.maximum_grade = 13.0f;
    e.climb_category = 5;
    e.gradient_profile = std::vector<float>{6, 8, 11, 9, 7, 13, 8};
    return e;
}

// Each text run inside the card, and the name apart from every other text (its shadows repeat it).
void expect_texts_inside(const RecordingFrame& f, const RectF& card, const std::string& what) {
    const auto ops = f.ops_of<TextOp>();
    // A fatal assertion returns from this helper only; the calling test goes on with its next
    // theme.
    ASSERT_FALSE(ops.empty()) << what;
    bool name_seen = false;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Box b = box_of(ops[i]);
        name_seen = name_seen || is_name(ops[i]);
        // One pixel of slack on either side. Only the horizontal extent is held against the card;
        // heights matter in the overlap check below.
        EXPECT_TRUE(b.x0 >= card.x - 1 && b.x1 <= card.x + card.w + 1)
            << what << ": \"" << ops[i].run.content << "\" spans x " << b.x0 << ".." << b.x1 << " out of the card " << card.x
            << ".." << card.x + card.w;
        for (std::size_t j = i + 1; j < ops.size(); ++j) {
            // Only pairs of the name and another text go on. Two copies of the name, or two other
            // texts, may overlap without failing here.
            if (ops[i].run.content == ops[j].run.content || is_name(ops[i]) == is_name(ops[j])) continue;
            const Box o = box_of(ops[j]);
            // The comparisons are strict, so boxes that merely share an edge do not meet.
            const bool meet = b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1;
            EXPECT_FALSE(meet) << what << ": \"" << ops[i].run.content << "\" meets \"" << ops[j].run.content << "\"";
        }
    }
    EXPECT_TRUE(name_seen) << what << ": the name is drawn, shortened or whole";
}

const ThemeType kThemes[] = {ThemeType::Modern, ThemeType::Gradient, ThemeType::LED, ThemeType::Cyberpunk, ThemeType::Minimal};

TEST(LongSegmentNames, StayInsideTheBanner) {
    for (const auto type : kThemes) {
        const auto& preset = theme_preset(type);
        auto banner = preset.banner;
        // All three details are switched on whatever the preset says, since they compete with the
        // name for room.
        banner.show_distance = banner.show_gradient = banner.show_climb_category = true;
        const RectF rect{0, 0, 960, 140};
        RecordingFrame f;
        drawing::draw_segment_banner_theme(f, long_entry(), banner, preset.colors, rect, 1.0f, 1.0f, true, type,
                                           {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        expect_texts_inside(f, rect, fmt::format("banner {}", int(type)));
    }
}

TEST(LongSegmentNames, StayInsideTheProgressBar) {
    for (const auto type : kThemes) {
        for (const auto style : {ProgressStyle::Detailed, ProgressStyle::DualBar}) {
            const auto& preset = theme_preset(type);
            auto config = preset.progress;
            config.style = style;
            config.show_distance = config.show_elapsed = config.show_segment_name = true;
            const RectF rect{0, 0, 1150, 150};
            progress::ProgressValues v;
            v.progress = 0.5f;
            // 3725 s is 1:02:05, so the elapsed time needs its longer form with hours and leaves
            // the name less room.
            v.elapsed = 3725.0f;
            RecordingFrame f;
            progress::draw_progress(f, long_entry(), config, preset.colors, rect, v, type, {1, 0.42f, 0.208f, 1},
                                    {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
            expect_texts_inside(f, rect, fmt::format("progress {} style {}", int(type), int(style)));
        }
    }
}

TEST(LongSegmentNames, StayInsideTheResultCard) {
    for (const auto type : kThemes) {
        const auto& preset = theme_preset(type);
        auto config = preset.result;
        // Full fractions let the card take as much of the rect as the layout allows.
        config.width_fraction = config.height_fraction = 1.0f;
        const RectF rect{0, 0, 670, 700};
        const auto r = state::SegmentResult::make(1187.0f, 1260.0f, 980.0f, true, false, {}, std::nullopt);
        RecordingFrame f;
        drawing::draw_segment_result_theme(f, long_entry(), r, config, preset.colors, rect, 1.0f, 1.0f, type, nullptr, 1.0,
                                           {1, 0.42f, 0.208f, 1}, {0.65f, 0.45f, 0.95f, 1}, std::nullopt);
        // The limits come from result_card_rect, given the same rect, config and scale as the
        // draw, because the card need not fill the whole rect.
        expect_texts_inside(f, drawing::result_card_rect(rect, config, 1.0f), fmt::format("result {}", int(type)));
    }
}

}  // namespace
}  // namespace corvanta::compositor::segment_overlay::components
