#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

#include "common/log_capture.h"
#include "compositor/drawing/recording_frame.h"
#include "fixture.h"
#include "ui/timeline/paint.h"
#include "ui/timeline/program.h"

using namespace corvanta::test::timeline_widget;
namespace cd = corvanta::compositor::drawing;

namespace {

std::vector<std::string> texts(const cd::RecordingFrame& f) {
    std::vector<std::string> out;
    for (const auto& op : f.ops_of<cd::TextOp>()) out.push_back(op.run.content);
    return out;
}

bool has_text(const cd::RecordingFrame& f, const std::string& t) {
    const auto all = texts(f);
    return std::find(all.begin(), all.end(), t) != all.end();
}

cd::RecordingFrame record(const tw::TimelineCanvas& c, const tw::TimelineInteraction& in = {}, float w = 1000, float h = 300) {
    cd::RecordingFrame f({w, h});
    c.draw(f, {w, h}, in);
    return f;
}

}  // namespace

TEST(TimelineDrawing, VideoRowColoursPlayheadAndRange) {
    tw::TimelineCanvas c = three_clips();  // clips at x 112-212, 212-312, 312-412
    c.set_playhead(15);                    // x 262
    {
        auto f = render(c);
        EXPECT_TRUE(shows(f, 190, 60, 0.25f, 0.45f, 0.75f));
        EXPECT_TRUE(shows(f, 290, 60, 0.35f, 0.55f, 0.8f));
        EXPECT_TRUE(shows(f, 390, 60, 0.2f, 0.4f, 0.7f));
        EXPECT_TRUE(shows(f, 262, 100, 1, 0.42f, 0.21f));   // the playhead line over the rows
        EXPECT_FALSE(shows(f, 262, 120, 1, 0.42f, 0.21f));  // and no further than the last band
        EXPECT_TRUE(shows(f, 262, 60, 1, 0.42f, 0.21f));
        // the export bar at 0.8 over the ruler band; no shade for the whole range
        EXPECT_TRUE(shows(f, 300, 22, 0.816f, 0.352f, 0.186f));
        EXPECT_TRUE(shows(f, 500, 22, 0.08f, 0.08f, 0.09f));
    }
    c.set_active_clip(2);
    c.set_export_range(10, 20);
    {
        auto f = render(c);
        EXPECT_TRUE(shows(f, 290, 60, 0.4f, 0.65f, 0.95f));  // the active clip
        EXPECT_TRUE(shows(f, 240, 32, 0.6f, 0.8f, 1.0f));    // its outline
        // a custom range shades the ruler and the rows outside it
        EXPECT_TRUE(shows(f, 150, 22, 0.056f, 0.056f, 0.063f));
        EXPECT_TRUE(shows(f, 190, 60, 0.1875f, 0.3375f, 0.5625f));
        EXPECT_TRUE(shows(f, 290, 22, 0.816f, 0.352f, 0.186f));
    }
}

TEST(TimelineDrawing, RulerTicksAndLabels) {
    struct Case {
        float pps;
        double scroll;
        std::vector<std::string> first_labels;
    } cases[] = {
        {40, 0, {"0:00", "0:05", "0:10"}},        // under 30 s visible: ticks every 1 s, labels every 5 s
        {0.1f, 0, {"0:00", "50:00", "1:40:00"}},  // over 7200 s: ticks every 600 s, labels every 3000 s
        {1, 3590, {"1:00:00"}},
        {40, 60, {"1:00", "1:05"}},
    };
    for (const Case& k : cases) {
        tw::TimelineCanvas c;
        c.set_zoom_and_scroll(k.scroll, k.pps);
        const auto all = texts(record(c));
        for (std::size_t i = 0; i < k.first_labels.size(); ++i) {
            ASSERT_LT(i, all.size());
            EXPECT_EQ(all[i], k.first_labels[i]) << k.pps;
        }
    }
}

TEST(TimelineDrawing, ExportRangeHintAndDurationPill) {
    tw::TimelineCanvas c = three_clips();  // the range spans 300 px
    EXPECT_TRUE(has_text(record(c), "Drag ends to trim export"));
    c.set_zoom(5);  // 150 px: too narrow for the hint
    EXPECT_FALSE(has_text(record(c), "Drag ends to trim export"));
    c.set_zoom(10);
    c.set_export_range(2, 27.9);
    EXPECT_TRUE(has_text(record(c), "Export: 0:26")) << "25.9 s, as the header reads it, is 0:26";
    EXPECT_FALSE(has_text(record(c), "Drag ends to trim export"));
    // "Export: 0:01" needs 82 px of pill and 12 to spare: 90 px between the handles is not enough
    c.set_export_range(2, 11);
    EXPECT_FALSE(has_text(record(c), "Export: 0:09"));
    c.set_export_range(2, 11.5);
    EXPECT_TRUE(has_text(record(c), "Export: 0:10")) << "9.5 s reads as the header's 9.5s does: 0:10";
    c.set_export_range(2.2, 24.2);
    EXPECT_TRUE(has_text(record(c), "Export: 0:22"));
}

// The box of a text's ink, drawn alone on a canvas of `w` x `h`.
struct Ink {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool meets(const Ink& o, int gap) const {
        return x0 - gap <= o.x1 && o.x0 - gap <= x1 && y0 - gap <= o.y1 && o.y0 - gap <= y1;
    }
};
Ink ink_of(const cd::TextRun& run, std::uint32_t w, std::uint32_t h) {
    auto frame = cd::PreviewFrame::create(w, h);
    Ink box;
    if (!frame) return box;
    frame->fill_text(run);
    const auto v = frame->pixels();
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (v.data[std::size_t(y) * v.stride + std::size_t(x) * 4 + 3] > 40)
                box = {std::min(box.x0, int(x)), std::min(box.y0, int(y)), std::max(box.x1, int(x)), std::max(box.y1, int(y))};
    return box;
}

// The hint stands between the ruler's time labels, never on one: at the window widths the editor
// has, with a label where the range's middle is.
TEST(TimelineDrawing, TheTrimHintKeepsClearOfTheRulersLabels) {
    struct Case {
        const char* name;
        float width;
        double seconds, pps;
    } cases[] = {
        {"a 1280 window, 0:15 under the middle (the range runs past the edge)", 1280, 30, 40.2},
        {"a 1000 px canvas, 0:10 under the middle", 1000, 20, 40},
        {"a 1920 window, no label near the middle", 1920, 30, 60},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        tw::TimelineCanvas c;
        c.set_clips({clip(1, 0, k.seconds)});
        c.set_video_duration(k.seconds);
        c.set_export_range(0, k.seconds);
        c.set_zoom(k.pps);
        const cd::RecordingFrame f = record(c, {}, k.width, 300);
        std::optional<Ink> hint;
        std::vector<std::pair<std::string, Ink>> labels;
        for (const auto& op : f.ops_of<cd::TextOp>()) {
            if (op.run.position.y > 10) continue;  // the ruler's row only
            const Ink ink = ink_of(op.run, std::uint32_t(k.width), 300);
            if (op.run.content == "Drag ends to trim export")
                hint = ink;
            else
                labels.emplace_back(op.run.content, ink);
        }
        ASSERT_TRUE(hint) << "the range is wide: the hint is drawn";
        ASSERT_GE(labels.size(), 2u);
        for (const auto& [text, ink] : labels)
            EXPECT_FALSE(hint->meets(ink, 8)) << "the hint at x " << hint->x0 << ".." << hint->x1 << " meets \"" << text
                                              << "\" at " << ink.x0 << ".." << ink.x1;
        // Still inside the range it speaks of.
        EXPECT_GE(hint->x0, c.x_of(0));
        EXPECT_LE(hint->x1, std::min(c.x_of(k.seconds), k.width));
    }
}

// Without a ride the telemetry row says how to import one, and promises no drop the window never takes.
TEST(TimelineDrawing, AnEmptyTelemetryRowNamesTheImportMenuItem) {
    tw::TimelineCanvas c = three_clips();
    const auto all = texts(record(c));
    EXPECT_TRUE(has_text(record(c), "Import a GPX/FIT file with File > Import Telemetry..."));
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const std::string& t) { return t.find("Drop") != std::string::npos; }));
    c.set_video_duration(30);
    c.telemetry_duration = 40.0;
    c.clear_cache();
    EXPECT_FALSE(has_text(record(c), "Import a GPX/FIT file with File > Import Telemetry..."));
}

TEST(TimelineDrawing, GapsSelectionAndBadge) {
    tw::TimelineCanvas c;
    c.set_clips({clip(1, 2, 10, 2), clip(2, 15, 10, 3)});  // the first clip's gap is never hatched
    c.set_zoom(10);
    auto f = record(c);
    std::size_t hatches = 0;
    for (const auto& s : f.ops_of<cd::StrokeOp>())
        if (s.stroke.colour == cd::Rgba{0.5f, 0.5f, 0.5f, 0.3f}) ++hatches;
    EXPECT_EQ(hatches, 3u);  // 30 px gap: lines at +8, +16, +24

    tw::ClipSelection one;
    one.toggle(1);
    c.set_selection(one);
    EXPECT_FALSE(has_text(record(c), "1 selected"));
    one.toggle(2);
    c.set_selection(one);
    auto two = record(c);
    EXPECT_TRUE(has_text(two, "2 selected"));
    std::vector<cd::Rgba> outlines;
    for (const auto& s : two.ops_of<cd::StrokeOp>())
        if (s.stroke.width == 2.5f) outlines.push_back(s.stroke.colour);
    EXPECT_EQ(outlines, (std::vector<cd::Rgba>{{1, 0.42f, 0.21f, 1}, {1, 0.42f, 0.21f, 0.7f}}));  // anchor first
}

TEST(TimelineDrawing, PlayheadLabelStaysInTheTrackArea) {
    tw::TimelineCanvas c = three_clips();
    c.set_zoom(100);
    c.set_playhead(8.85);  // x 997
    auto f = record(c);
    const auto pills = f.ops_of<cd::TextOp>();
    const auto it = std::find_if(pills.begin(), pills.end(), [](const auto& t) { return t.run.content == "0:08"; });
    ASSERT_NE(it, pills.end());
    // pill 40 wide: its left edge clamps to W - 40 = 960, the text sits 8 px in
    EXPECT_FLOAT_EQ(it->run.position.x, 968);

    c.set_playhead_centiseconds(true);
    EXPECT_TRUE(has_text(record(c), "0:08.85"));

    corvanta::test::LogCapture logs;
    c.set_scroll(20);  // the playhead is left of the track area
    auto left = record(c);
    EXPECT_FALSE(has_text(left, "0:08.85"));
    const auto events = logs.with_message("timeline playhead skipped because it is outside visible canvas");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].field("canvas_width"), "1000");
}

TEST(TimelineDrawing, LabelFormats) {
    namespace p = tw::paint;
    EXPECT_EQ(p::short_time(3600), "1:00:00");
    EXPECT_EQ(p::short_time(65.9), "1:05");
    EXPECT_EQ(p::short_time(-4), "0:00");
    EXPECT_EQ(p::short_time(std::nan("")), "0:00");
    EXPECT_EQ(p::signed_seconds(1.25), "+1.3s");
    EXPECT_EQ(p::signed_seconds(-0.35), "-0.4s");
    EXPECT_EQ(p::signed_seconds(0), "0.0s");
    EXPECT_EQ(p::forced_sign_seconds(0), "+0.0s");
    EXPECT_EQ(p::forced_sign_seconds(-2.5), "-2.5s");  // ASCII minus
    EXPECT_EQ(p::fitted_label("abcdefghij", 8 * 5.5f + 8, 5.5f, 8), "abcde...");
    EXPECT_EQ(p::fitted_label("abcdefghij", 3 * 5.5f + 8, 5.5f, 8), "");
    EXPECT_EQ(p::fitted_label("abc", 3 * 5.5f + 8, 5.5f, 8), "abc");
}

TEST(TimelineDrawing, BadValuesDrawNothingOutsideTheCanvas) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300}) {
        tw::TimelineCanvas c = three_clips();
        c.set_clips({clip(1, bad, 10), clip(2, 0, bad), clip(3, 5, 1e300, bad)});
        c.set_playhead(bad);
        c.set_export_range(bad, bad);
        c.set_segments({{"s", bad, 4}});
        c.set_overlay_bars({{"b", 0, bad, bad, 1e9f, 1e9f}});
        for (float zoom : {0.0f, 1e-30f, 1e30f}) {
            c.set_zoom(zoom);
            auto f = record(c);
            for (const auto& r : f.ops_of<cd::FillOp>())
                for (const auto& pt : r.path.points()) {
                    if (std::isnan(pt.x)) continue;
                    EXPECT_GE(pt.x, -20.0f);
                    EXPECT_LE(pt.x, 1020.0f);
                }
            EXPECT_LT(f.ops().size(), 5000u);  // loops stay bounded by the width
        }
    }
}

TEST(TimelineDrawing, CachedDrawingMatchesADirectOne) {
    tw::TimelineCanvas c = three_clips();
    std::vector<corvanta::telemetry::TelemetryPoint> points;
    for (int i = 0; i < 40; ++i) {
        corvanta::telemetry::TelemetryPoint p;
        p.timestamp = corvanta::telemetry::UtcTime(std::chrono::seconds(1000 + i));
        p.speed_mps = 5 + (i % 7);
        points.push_back(p);
    }
    auto row = track_row(1, 2, 39, 0, 30);
    row.track = std::make_shared<const corvanta::telemetry::TelemetryTrack>(
        corvanta::telemetry::TelemetryTrack::from_points(std::move(points)));
    c.set_telemetry_tracks({row});
    const tw::TimelineInteraction idle;
    for (float zoom : {10.0f, 17.0f}) {
        c.set_zoom(zoom);  // a new zoom draws the sparkline image again
        for (int pass = 0; pass < 2; ++pass) {
            c.clear_cache();  // the second pass reuses the sparkline image
            ASSERT_TRUE(tw::ensure_drawn(c, idle, 1000, 300, 1));
            auto direct = render(c);
            const auto v = direct.pixels();
            const auto& cached = tw::cached_pixels(c);
            int worst = 0;
            for (std::uint32_t y = 0; y < 300; ++y)
                for (std::uint32_t x = 0; x < 4000; ++x)
                    worst = std::max(worst, std::abs(int(v.data[y * v.stride + x]) - int(cached[y * 4000 + x])));
            EXPECT_LE(worst, 4) << zoom << " " << pass;  // rounding of the two-step blend only
        }
    }
}
