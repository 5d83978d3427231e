#include "compositor/widgets/normalized_power.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/pixel_support.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/widgets/text_runs.h"
#include "widget_test_support.h"

namespace corvanta::compositor::drawing {
namespace {

using style::MetricStyle;
using testing::texts;

bool has(const std::vector<std::string>& all, const std::string& t) { return std::find(all.begin(), all.end(), t) != all.end(); }

std::vector<std::string> drawn(std::optional<NormalizedPowerReading> r, NormalizedPowerLook look, RectF rect = {0, 0, 300, 100}) {
    RecordingFrame f;
    draw_normalized_power(f, rect, r, 1.0f, look);
    return texts(f);
}

TEST(NormalizedPowerTest, RoundingConventionsAndStatusText) {
    EXPECT_EQ(whole_watts(250.5f), "251");
    EXPECT_EQ(no_decimals(250.5f), "250");
    EXPECT_EQ(no_decimals(251.5f), "252");
    EXPECT_EQ(whole_watts(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(normalized_power_status_text("30s buffer", 212.6f), "30s buffer  AVG 213W");
    EXPECT_EQ(normalized_power_status_text("30s buffer", std::nullopt), "30s buffer");
}

TEST(NormalizedPowerTest, IntensityColourBands) {
    EXPECT_EQ(normalized_power_intensity_color(0.0f), (Rgba{0.2f, 0.6f, 0.95f, 1}));
    EXPECT_EQ(normalized_power_intensity_color(0.75f), (Rgba{0.2f, 0.8f, 0.4f, 1}));
    EXPECT_EQ(normalized_power_intensity_color(0.9f), (Rgba{0.95f, 0.85f, 0.2f, 1}));
    EXPECT_EQ(normalized_power_intensity_color(1.0f), (Rgba{1.0f, 0.25f, 0.25f, 1}));
    const Rgba near_one = normalized_power_intensity_color(0.9999f);
    EXPECT_NEAR(near_one.g, 0.5f, 1e-3);
    EXPECT_EQ(normalized_power_intensity_color(std::numeric_limits<float>::quiet_NaN()), (Rgba{0.2f, 0.6f, 0.95f, 1}));
}

TEST(NormalizedPowerTest, ValueRoundsByLook) {
    const NormalizedPowerReading r{250.5f, 200.0f, false};
    struct Case {
        MetricStyle style;
        const char* value;
    };
    const Case cases[] = {
        {MetricStyle::Modern, "251"},       {MetricStyle::Minimal, "251"},      {MetricStyle::Editorial, "251"},
        {MetricStyle::GradientRing, "250"}, {MetricStyle::SegmentedLed, "250"}, {MetricStyle::Cyberpunk, "250"},
    };
    for (const auto& c : cases) EXPECT_TRUE(has(drawn(r, {.style = c.style}), c.value)) << static_cast<int>(c.style);
    const auto modern = drawn(NormalizedPowerReading{250, 0, false}, {});
    EXPECT_TRUE(has(modern, "avg 0w"));
    EXPECT_TRUE(has(modern, "NORMALIZED") && has(modern, "watts"));
    EXPECT_FALSE(has(drawn(NormalizedPowerReading{250, 0, false}, {.icon_labels = true}), "NORMALIZED"));
}

TEST(NormalizedPowerTest, StatusCards) {
    const NormalizedPowerReading buffering{0, 212.6f, true};
    const auto modern = drawn(buffering, {});
    EXPECT_TRUE(has(modern, "Normalized Power") && has(modern, "30s buffer") && has(modern, "AVG 213W"));
    EXPECT_TRUE(has(drawn(buffering, {.style = MetricStyle::Cyberpunk}), "30s buffer  AVG 213W"));
    EXPECT_FALSE(has(drawn(NormalizedPowerReading{0, 0, true}, {.style = MetricStyle::GradientRing}), "30s buffer  AVG 0W"));
    EXPECT_TRUE(has(drawn(NormalizedPowerReading{0, 0, true}, {.style = MetricStyle::GradientRing}), "30s buffer"));
    EXPECT_TRUE(has(drawn(std::nullopt, {}), "No power data"));
    const auto ring = drawn(std::nullopt, {.style = MetricStyle::GradientRing});
    EXPECT_TRUE(has(ring, "--") && has(ring, "No power data"));

    RecordingFrame hidden;
    draw_normalized_power(hidden, {0, 0, 300, 100}, std::nullopt, 0.0f, {});
    EXPECT_TRUE(hidden.ops().empty());
}

// Lines break where two spaces part a status from its average before they break between words,
// join back whatever fits, and leave a word too wide for the room on a line alone.
TEST(NormalizedPowerTest, StatusLinesBreakAtTheAverageFirst) {
    struct Case {
        const char* text;
        std::size_t room;  // characters
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"30s buffer  AVG 1085W", 21, {"30s buffer  AVG 1085W"}},
        {"30s buffer  AVG 1085W", 12, {"30s buffer", "AVG 1085W"}},
        {"30s buffer  AVG 1085W", 6, {"30s", "buffer", "AVG", "1085W"}},
        {"W  AVG 1085W", 10, {"W", "AVG 1085W"}},
        {"No power data", 9, {"No power", "data"}},
        {"No power data", 3, {"No", "power", "data"}},
        {"a  b  c", 4, {"a  b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapped_lines(c.text, [&](const std::string& t) { return t.size() <= c.room; }), c.lines)
            << c.text << " in " << c.room;
}

// The texts' ink boxes, one text's own layers (a ring's glow, a block's depth) left out, that
// overlap another's.
std::vector<std::string> texts_on_texts(const RecordingFrame& f) {
    std::vector<std::pair<std::string, RectF>> inks;
    for (const auto& op : f.ops_of<TextOp>())
        if (const auto ink = text::ink_box(op.run)) inks.emplace_back(op.run.content, *ink);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            const auto& [a, p] = inks[i];
            const auto& [b, q] = inks[j];
            if (a != b && p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h)
                out.push_back('"' + a + "\" on \"" + b + '"');
        }
    return out;
}

// The texts, and the icons drawn in their place, whose ink lies on a bar, a lamp or a segment: a
// filled rectangle smaller than the card.
std::vector<std::string> texts_on_marks(const RecordingFrame& f, const RectF& card) {
    const auto bounds = [](const Path& p) {
        float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const auto& pt : p.points()) {
            x0 = std::fmin(x0, pt.x), y0 = std::fmin(y0, pt.y);
            x1 = std::fmax(x1, pt.x), y1 = std::fmax(y1, pt.y);
        }
        return RectF{x0, y0, x1 - x0, y1 - y0};
    };
    const auto straight = [](PathVerb v) { return v == PathVerb::MoveTo || v == PathVerb::LineTo || v == PathVerb::Close; };
    std::vector<RectF> marks;
    std::vector<std::pair<std::string, RectF>> inks;
    for (const auto& op : f.ops_of<FillOp>()) {
        const RectF b = bounds(op.path);
        if (b.w * b.h >= 0.25f * card.w * card.h) continue;  // a plate
        if (op.path.points().size() == 4 && std::all_of(op.path.verbs().begin(), op.path.verbs().end(), straight))
            marks.push_back(b);
        else
            inks.emplace_back("icon", b);
    }
    for (const auto& op : f.ops_of<TextOp>())
        if (const auto ink = text::ink_box(op.run)) inks.emplace_back(op.run.content, *ink);
    std::vector<std::string> out;
    for (const auto& [name, p] : inks)
        if (std::any_of(marks.begin(), marks.end(),
                        [&](const RectF& q) { return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h; }))
            out.push_back('"' + name + "\" on a bar");
    return out;
}

const std::pair<const char*, std::optional<NormalizedPowerReading>> kReadings[] = {
    {"buffering", NormalizedPowerReading{0, 1085.4f, true}},
    {"no power", std::nullopt},
    {"a pro's ride", NormalizedPowerReading{400, 368, false}},
    {"a sprint", NormalizedPowerReading{1013, 1013, false}},
};

// The status line with its average, and a computed NP with its average, are wider than a narrow
// card: in every look, with texts or icon labels, drawn into the card race broadcast draws on a
// 1080x1920 file (a card a user may also drag any look's card to, shift held) and into the card a
// preset's NP readout grows to there, the texts keep inside it and clear of one another's ink and
// of the bars.
TEST(NormalizedPowerTest, TheStatusStaysInsideANarrowCard) {
    const RectF cards[] = {{40, 40, 128, 165}, {40, 40, 262, 112}};
    for (const auto& card : cards)
        for (std::uint8_t n = 0; n <= static_cast<std::uint8_t>(MetricStyle::Anime); ++n)
            for (const auto& [name, reading] : kReadings)
                for (const bool icons : {false, true}) {
                    const auto style = static_cast<MetricStyle>(n);
                    SCOPED_TRACE(::testing::Message() << "style " << int(n) << ", " << name << ", " << card.w << " x " << card.h
                                                      << (icons ? ", icon labels" : ""));
                    const NormalizedPowerLook look{.style = style, .show_average = true, .icon_labels = icons};
                    auto f = PreviewFrame::create(int(card.w) + 80, int(card.h) + 80).value();
                    draw_normalized_power(f, card, reading, 1.0f, look);
                    const auto box = testing::ink_box(f, 40);
                    ASSERT_FALSE(box.empty());
                    EXPECT_GE(box.x0, int(card.x) - 1);
                    EXPECT_LE(box.x1, int(card.x + card.w) + 1);
                    EXPECT_GE(box.y0, int(card.y) - 1);
                    EXPECT_LE(box.y1, int(card.y + card.h) + 1);
                    RecordingFrame rec;
                    draw_normalized_power(rec, card, reading, 1.0f, look);
                    EXPECT_EQ(texts_on_texts(rec), std::vector<std::string>{});
                    EXPECT_EQ(texts_on_marks(rec, card), std::vector<std::string>{});
                }
}

// The Power Training preset's NP readout (0.12 of the frame's width, its corner 0.02 in from the
// right and 0.2 up from the bottom) on the files a user exports, its texts raised to the file's
// least size: in every look and state, with texts or icon labels, they stay on the frame and clear
// of one another's ink and of the bars.
TEST(NormalizedPowerTest, ThePresetsReadoutKeepsItsTextsApart) {
    const SizeF files[] = {{540, 960}, {720, 720}, {540, 540}, {1080, 1920}, {1920, 1080}};
    for (const auto& file : files) {
        const float w = 0.12f * file.w, h = 0.42918f * w;
        const RectF card{0.98f * file.w - w, 0.8f * file.h - h, w, h};
        for (std::uint8_t n = 0; n <= static_cast<std::uint8_t>(MetricStyle::Anime); ++n)
            for (const auto& [name, reading] : kReadings)
                for (const bool icons : {false, true}) {
                    const auto style = static_cast<MetricStyle>(n);
                    SCOPED_TRACE(::testing::Message() << "style " << int(n) << ", " << name << ", " << file.w << " x " << file.h
                                                      << (icons ? ", icon labels" : ""));
                    const NormalizedPowerLook look{.style = style, .show_average = true, .icon_labels = icons};
                    const auto draw = [&](DrawTarget& target) {
                        draw_legibly(target, overlay_legibility(file, 1.0f),
                                     [&](DrawTarget& t) { draw_normalized_power(t, card, reading, 1.0f, look); });
                    };
                    auto f = PreviewFrame::create(int(file.w), int(file.h)).value();
                    draw(f);
                    const auto box = testing::ink_box(f, 40);
                    ASSERT_FALSE(box.empty());
                    EXPECT_GE(box.x0, 0);
                    EXPECT_LE(box.x1, int(file.w));
                    EXPECT_LE(box.y1, int(file.h));
                    RecordingFrame rec(file);
                    draw(rec);
                    EXPECT_EQ(texts_on_texts(rec), std::vector<std::string>{});
                    EXPECT_EQ(texts_on_marks(rec, card), std::vector<std::string>{});
                }
    }
}

TEST(NormalizedPowerTest, CyberpunkSegments) {
    // 20 segments at h = 100 (pitch 11 px): f = 0.01 lights one, f = 1 lights all, the last red.
    auto fills = [](float np) {
        RecordingFrame f;
        draw_normalized_power(f, {0, 0, 235, 100}, NormalizedPowerReading{np, 0, false}, 1.0f,
                              {.style = MetricStyle::Cyberpunk, .gauge_max = 400, .dark_background = false});
        return f.ops_of<FillOp>();
    };
    const auto few = fills(4.0f);
    ASSERT_EQ(few.size(), 20u);
    EXPECT_EQ(std::count_if(few.begin(), few.end(), [](const FillOp& op) { return op.colour.a == 1.0f; }), 1);
    const auto all = testing::left_to_right(fills(500.0f));
    EXPECT_EQ(all.back().colour, (Rgba{1.0f, 0.25f, 0.25f, 1.0f}));  // the rightmost
    RecordingFrame narrow;
    draw_normalized_power(narrow, {0, 0, 3, 100}, NormalizedPowerReading{200, 0, false}, 1.0f,
                          {.style = MetricStyle::Cyberpunk, .dark_background = false});
    EXPECT_EQ(narrow.ops_of<FillOp>().size(), 1u);
}

}  // namespace
}  // namespace corvanta::compositor::drawing
