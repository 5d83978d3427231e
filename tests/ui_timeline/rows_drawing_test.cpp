#include <algorithm>
#include <gtest/gtest.h>

#include "compositor/drawing/recording_frame.h"
#include "fixture.h"
#include "ui/timeline/drawing.h"
#include "ui/timeline/rail_looks.h"

using namespace corvanta::test::timeline_widget;
namespace cd = corvanta::compositor::drawing;
using corvanta::timeline::CameraView;
using corvanta::timeline::ShotKey;

namespace {

cd::RecordingFrame record(const tw::TimelineCanvas& c, const tw::TimelineInteraction& in = {}, float w = 1000) {
    cd::RecordingFrame f({w, 300});
    c.draw(f, {w, 300}, in);
    return f;
}

const cd::TextOp* find_text(const std::vector<cd::TextOp>& ops, const std::string& t) {
    for (const auto& op : ops)
        if (op.run.content == t) return &op;
    return nullptr;
}

// The fills of rectangles whose top-left corner is (x, y).
std::vector<cd::Rgba> fills_at(const cd::RecordingFrame& f, float x, float y) {
    std::vector<cd::Rgba> out;
    for (const auto& op : f.ops_of<cd::FillOp>())
        if (!op.path.points().empty() && op.path.points()[0] == cd::PointF{x, y}) out.push_back(op.colour);
    return out;
}

std::size_t strokes_of(const cd::RecordingFrame& f, cd::Rgba colour) {
    std::size_t n = 0;
    for (const auto& op : f.ops_of<cd::StrokeOp>())
        if (op.stroke.colour == colour) ++n;
    return n;
}

}  // namespace

TEST(TimelineRows, DisabledTrackAndEdgeBarsAndSparkline) {
    tw::TimelineCanvas c = three_clips();
    auto row = track_row(1, 0, 30, 0, 20);  // kept part x 112..312
    row.enabled = false;
    c.set_telemetry_tracks({row});
    auto f = render(c);
    // half strength: (0.1, 0.3, 0.45) at alpha 0.5 over the row band (0.12, 0.12, 0.13)
    EXPECT_TRUE(shows(f, 200, 100, 0.11f, 0.21f, 0.29f));
    const auto texts = record(c).ops_of<cd::TextOp>();
    const cd::TextOp* disabled = find_text(texts, "(disabled)");
    ASSERT_TRUE(disabled);
    EXPECT_FLOAT_EQ(disabled->run.position.x, 312 - 60);
    // edge bars come only with two or more rows
    auto edge = [](const cd::RecordingFrame& r) { return fills_at(r, 112, 72).size(); };
    const std::size_t one = edge(record(c));
    c.set_telemetry_tracks({row, track_row(2, 0, 30, 0, 20)});
    EXPECT_EQ(edge(record(c)), one + 1);
    // the kept part scrolled off the right edge: still labelled at the canvas's right end
    c.set_telemetry_tracks({row});
    c.set_scroll(-200);
    const cd::TextOp* off = find_text(record(c).ops_of<cd::TextOp>(), "(disabled)");
    ASSERT_TRUE(off);
    EXPECT_FLOAT_EQ(off->run.position.x, 940);
}

TEST(TimelineRows, SparklineSamplesAndDriftLabels) {
    auto track = std::make_shared<corvanta::telemetry::TelemetryTrack>();
    tw::TimelineCanvas c = three_clips();
    c.set_zoom(1);  // 30 s track over 11 px: 5 samples
    auto row = track_row(1, 0, 30, 0, 11);
    row.duration = 11;
    row.track = track;
    row.summary = corvanta::telemetry::TrackSummary{};
    c.set_telemetry_tracks({row});
    const cd::Rgba spark{1, 1, 1, 0.4f};
    std::vector<cd::StrokeOp> lines;
    for (const auto& s : record(c).ops_of<cd::StrokeOp>())
        if (s.stroke.colour == spark) lines.push_back(s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].path.points().size(), 5u);
    for (const auto& p : lines[0].path.points()) EXPECT_EQ(p.y, 68 + 36);  // no speed: flat along the bottom
    row.summary->max_speed_kmh = 0;                                        // scale 0: no line
    c.set_telemetry_tracks({row});
    EXPECT_EQ(strokes_of(record(c), spark), 0u);

    row.summary.reset();
    row.drift = tw::DriftSpan{2, 8, -1.25};
    c.set_zoom(10);
    c.set_telemetry_tracks({row});
    EXPECT_FALSE(find_text(record(c).ops_of<cd::TextOp>(), "Start Drift"));
    row.selected = true;
    c.set_telemetry_tracks({row});
    const auto texts = record(c).ops_of<cd::TextOp>();
    EXPECT_TRUE(find_text(texts, "Start Drift"));
    EXPECT_TRUE(find_text(texts, "End Drift -1.3s"));
}

TEST(TimelineRows, RangeMarkersAndChips) {
    // A marker on either edge of the canvas is drawn whole: the same shape, moved by the distance.
    const auto extent = [](const cd::RecordingFrame& frame) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& op : frame.ops()) {
            const cd::Path* path = nullptr;
            if (const auto* o = std::get_if<cd::FillOp>(&op)) path = &o->path;
            if (const auto* o = std::get_if<cd::StrokeOp>(&op)) path = &o->path;
            if (path)
                for (const auto& p : path->points()) lo = std::fmin(lo, p.x), hi = std::fmax(hi, p.x);
        }
        return std::pair{lo, hi};
    };
    cd::RecordingFrame left({1000, 300}), right({1000, 300});
    tw::draw_drift_marker(left, 0, 10, 40, {1, 0, 0, 1}, 1000);
    tw::draw_drift_marker(right, 1000, 10, 40, {1, 0, 0, 1}, 1000);
    ASSERT_FALSE(left.ops_of<cd::StrokeOp>().empty());
    ASSERT_FALSE(left.ops_of<cd::FillOp>().empty());
    EXPECT_EQ(right.ops_of<cd::StrokeOp>().size(), left.ops_of<cd::StrokeOp>().size());
    EXPECT_EQ(right.ops_of<cd::FillOp>().size(), left.ops_of<cd::FillOp>().size());
    EXPECT_NEAR(extent(right).first - extent(left).first, 1000.0f, 1e-3f);
    EXPECT_NEAR(extent(right).second - extent(left).second, 1000.0f, 1e-3f);
    cd::RecordingFrame f({1000, 300});
    tw::draw_drift_marker(f, -0.5f, 10, 40, {1, 0, 0, 1}, 1000);
    EXPECT_TRUE(f.ops().empty());

    struct Case {
        std::string text;
        float x, canvas, left, width;
    } cases[] = {
        {"A", 100, 1000, 107, 72},
        {std::string(30, 'x'), 100, 1000, 107, 128},
        {"Start Drift", 950, 1000, 950 - 72 - 7, 72},  // flipped to the left of x
        {"Start Drift", 30, 60, 2, 72},                // too narrow a canvas: the left edge is 2
    };
    for (const Case& k : cases) {
        cd::RecordingFrame chip({k.canvas, 300});
        tw::draw_drift_label(chip, k.x, 10, k.text, {1, 0, 0, 1}, k.canvas);
        const auto fills = chip.ops_of<cd::FillOp>();
        ASSERT_EQ(fills.size(), 1u);
        float lo = 1e9f, hi = -1e9f;
        for (const auto& p : fills[0].path.points()) lo = std::fmin(lo, p.x), hi = std::fmax(hi, p.x);
        EXPECT_NEAR(lo, k.left, 0.01) << k.text;
        EXPECT_NEAR(hi - lo, k.width, 0.01) << k.text;
    }
}

TEST(TimelineRows, SegmentsOverlayBarsAndAnimations) {
    tw::TimelineCanvas c = three_clips();
    c.set_segments({{"Hill", 0, 10}, {"Short", 20, 22.3, true, true}});
    c.set_segments_collapsed(true);
    auto collapsed = record(c);
    const auto texts = collapsed.ops_of<cd::TextOp>();
    EXPECT_TRUE(find_text(texts, "Show"));
    EXPECT_FALSE(find_text(texts, "Hill"));
    {
        auto px = render(c);
        EXPECT_TRUE(shows(px, 943, 114, 0.8635f, 0.3705f, 0.193f));  // the orange button at 0.85
    }
    c.set_segments_collapsed(false);
    const auto open = record(c).ops_of<cd::TextOp>();
    EXPECT_TRUE(find_text(open, "Hide"));
    EXPECT_TRUE(find_text(open, "Hill"));
    EXPECT_FALSE(find_text(open, "Short"));  // 23 px PR: the trophy, no room for the name

    // a fade-in that begins left of the canvas is hatched only over its visible part
    tw::TimelineCanvas bars;
    bars.set_zoom_and_scroll(-8.8, 10);  // x(0) = 200
    bars.set_overlay_bars(
        {{"speed", 0, 2, 20, 40, 0, false, tw::OverlayBarCategory::Speed}});  // fade-in from -38 s (x -180) to 2 s (x 220)
    std::vector<cd::StrokeOp> hatch;
    for (const auto& s : record(bars).ops_of<cd::StrokeOp>())
        if (s.stroke.colour == cd::Rgba{0.2f, 0.6f, 1.0f, 0.2f}) hatch.push_back(s);
    ASSERT_EQ(hatch.size(), 55u);  // from x 0 to 220, every 4 px
    const auto leftmost = std::min_element(hatch.begin(), hatch.end(), [](const cd::StrokeOp& a, const cd::StrokeOp& b) {
        return a.path.points()[0].x < b.path.points()[0].x;
    });
    EXPECT_EQ(leftmost->path.points()[0].x, 0);  // none starts left of the canvas

    // a dragged animation clip fades to 0.3 and shows a ghost at the new place
    tw::AnimationTrackRow track;
    track.id = 3;
    track.colour = {0.8f, 0.3f, 0.8f, 1};
    track.clips = {{"a", 1, 2, 6, 0.5f, 0}};
    c.set_animation_tracks({track});
    tw::TimelineInteraction in;
    in.animation_drag = tw::AnimationClipDrag{1, 3, 2, 4, 12, false};
    const float A = c.bands().A;
    auto dragged = record(c, in);
    EXPECT_EQ(fills_at(dragged, 132, A + 3), (std::vector<cd::Rgba>{{0.8f, 0.3f, 0.8f, 0.7f * 0.3f}}));
    EXPECT_EQ(fills_at(dragged, 232, A + 3), (std::vector<cd::Rgba>{{0.8f, 0.3f, 0.8f, 0.6f}}));
    EXPECT_EQ(strokes_of(dragged, {0.8f, 0.3f, 0.8f, 0.2f * 0.3f}), 0u);  // no hatches while dragged
    EXPECT_GT(strokes_of(record(c), {0.8f, 0.3f, 0.8f, 0.2f}), 0u);

    // a library drop over an existing track highlights its row
    c.set_pending_animation_drop(tw::AnimationDropPreview{true, 3, 5.0, "Boom"});
    EXPECT_EQ(fills_at(record(c), 0, A), (std::vector<cd::Rgba>{{0.1f, 0.1f, 0.12f, 1}, {0.3f, 0.7f, 1, 0.1f}}));
}

TEST(TimelineRows, CameraLaneNamesCurvesAndGraphs) {
    tw::TimelineCanvas c = three_clips();
    c.has_camera_lane = true;
    tw::CameraShotRow row;
    row.name = "A very long shot name";
    row.shot_key = {1, 0};
    row.t0 = 1, row.t1 = 2, row.t2 = 8, row.t3 = 9;  // 60 px between arrival and hold end: 7 characters
    row.lo = 0, row.hi = 30;
    row.keys = {{std::nullopt, ShotKey::SwingInStart, 0, 1, corvanta::timeline::ShotCurve::Late},
                {CameraView{}, ShotKey::At, 0, 2, corvanta::timeline::ShotCurve::Glide},
                {CameraView{}, ShotKey::HoldEnd, 0, 8, {}},
                {std::nullopt, ShotKey::SwingOutEnd, 0, 9, {}}};
    c.camera_shots = {row};
    EXPECT_TRUE(find_text(record(c).ops_of<cd::TextOp>(), "A very\u2026"));
    c.camera_shots[0].t2 = 5.4;  // 34 px: no name
    EXPECT_FALSE(find_text(record(c).ops_of<cd::TextOp>(), "A very\u2026"));

    c.set_camera_lane_expanded(true);
    const auto texts = record(c).ops_of<cd::TextOp>();
    EXPECT_FALSE(find_text(texts, "Late"));  // keys 10 px apart
    EXPECT_TRUE(find_text(texts, "Glide"));  // keys 60 px apart
    EXPECT_TRUE(find_text(texts, "wider \u2191"));
}

TEST(TimelineRows, TheBaseLooksNameStandsClearOfTheShots) {
    tw::TimelineCanvas c = three_clips();
    c.has_camera_lane = true;
    const auto ahead_x = [&]() -> std::optional<float> {
        const auto texts = record(c).ops_of<cd::TextOp>();
        const cd::TextOp* t = find_text(texts, "Ahead");
        if (!t) return std::nullopt;
        return t->run.position.x;
    };
    const auto with_shot = [](double t0, double t3) {
        tw::CameraShotRow row;
        row.name = "Shot";
        row.t0 = t0, row.t1 = t0 + 1, row.t2 = t3 - 1, row.t3 = t3;
        row.lo = 0, row.hi = 90;
        return row;
    };
    // 10 px a second from x 112; the name is 34 px wide.
    EXPECT_EQ(ahead_x(), 118.0f) << "no Shot: at the lane's start";
    c.camera_shots = {with_shot(1, 9)};  // x 122 .. 202
    const auto past_first = ahead_x();
    ASSERT_TRUE(past_first);
    EXPECT_GE(*past_first, 202 + 4);
    c.camera_shots = {with_shot(1, 9), with_shot(10, 30)};  // a 10 px gap, too narrow: past the second
    ASSERT_TRUE(ahead_x());
    EXPECT_GE(*ahead_x(), 412 + 4);
    c.camera_shots = {with_shot(0, 90)};  // Shots over the whole lane: no room
    EXPECT_EQ(ahead_x(), std::nullopt);
}

TEST(TimelineRows, AGroupsNameReadsOverTheExportRangeBar) {
    tw::TimelineCanvas c = three_clips();
    corvanta::timeline::ClipGroup g;
    g.id = 1;
    g.name = "Group 1";
    g.clip_ids = {1, 2};  // x 112 .. 312
    c.set_groups({g});
    const auto f = record(c);
    const auto texts = f.ops_of<cd::TextOp>();
    const cd::TextOp* name = find_text(texts, "Group 1");
    ASSERT_TRUE(name);
    const cd::Rgba ink = name->run.colour;
    EXPECT_GT(std::min({ink.r, ink.g, ink.b}), 0.9f) << "dim text";
    // Under it a dark chip, not the range bar's orange.
    const auto under = fills_at(f, 112 + 3, 13);
    ASSERT_FALSE(under.empty());
    EXPECT_LT(std::max({under.back().r, under.back().g, under.back().b}), 0.2f);
    EXPECT_GT(under.back().a, 0.8f);
}

TEST(LeftRailLooks, StatesOfBothLooks) {
    using corvanta::ui::Color;
    using corvanta::ui::Status;
    struct Case {
        Status status;
        std::optional<Color> background;
        Color text;
    } unselected[] = {
        {Status::Active, std::nullopt, {0.45f, 0.45f, 0.48f, 1}},
        {Status::Hovered, Color{0.18f, 0.18f, 0.20f, 1}, {0.65f, 0.65f, 0.68f, 1}},
        {Status::Pressed, Color{0.14f, 0.14f, 0.16f, 1}, {0.95f, 0.95f, 0.96f, 1}},
        {Status::Disabled, std::nullopt, {0.45f, 0.45f, 0.48f, 1}},
    };
    for (const Case& k : unselected) {
        const auto s = tw::rail_button_unselected(k.status);
        EXPECT_EQ(s.background, k.background);
        EXPECT_EQ(s.text_color, k.text);
        EXPECT_EQ(s.border.width, 0);
        EXPECT_EQ(s.border.radius.corners, (std::array<float, 4>{4, 4, 4, 4}));
        EXPECT_EQ(s.shadow.blur_radius, 0);
    }
    for (Status st : {Status::Active, Status::Hovered, Status::Pressed}) {
        const auto s = tw::rail_button_selected(st);
        EXPECT_EQ(s.text_color, (Color{1, 0.42f, 0.21f, 1}));
        EXPECT_EQ(s.background, Color::transparent());
    }
    EXPECT_EQ(tw::rail_button_selected(Status::Disabled).text_color, (Color{0.45f, 0.45f, 0.48f, 1}));
}

TEST(TimelineRows, PanGraphBreaksAtTheWrapAndWhereNo360ClipPlays) {
    tw::TimelineCanvas c = three_clips();
    c.has_camera_lane = true;
    c.set_camera_lane_expanded(true);
    corvanta::timeline::ClipReframe r;
    corvanta::timeline::CameraShot shot;
    shot.at = 3, shot.hold = 4, shot.swing_in = 1, shot.swing_out = 1;
    shot.view = {170, 0, 0, 100, 0};
    shot.stops = {{2, {-170, 0, 0, 100, 0}, corvanta::timeline::ShotCurve::Linear}};  // crosses the back
    r.shots = {shot};
    c.camera_clips = {tw::CameraClipRow{r, 0, 0, 10}};  // the 360 clip plays over 0..10 s only
    const cd::Stroke pan({0.44f, 0.69f, 0.95f, 1}, 1.6f), zoom({1, 0.52f, 0.35f, 1}, 1.6f);
    std::vector<cd::Path> pans, zooms;
    for (const auto& s : record(c).ops_of<cd::StrokeOp>()) {
        if (s.stroke == pan) pans.push_back(s.path);
        if (s.stroke == zoom) zooms.push_back(s.path);
    }
    ASSERT_EQ(pans.size(), 1u);
    ASSERT_EQ(zooms.size(), 1u);
    auto moves = [](const cd::Path& p) { return std::count(p.verbs().begin(), p.verbs().end(), cd::PathVerb::MoveTo); };
    EXPECT_EQ(moves(pans[0]), 2);   // one jump of 28 px or more left out
    EXPECT_EQ(moves(zooms[0]), 1);  // the zoom curve has no such jump
    float right = 0;
    for (const auto& p : zooms[0].points()) right = std::fmax(right, p.x);
    EXPECT_LT(right, 212);  // nothing past the clip's end at x 212
}

// A bar too narrow for its name shows its class's short label; a kind without a class of its own
// shows its name as far as it fits, never a bare "Other".
TEST(TimelineRows, NarrowOverlayBarsAreLabelledByTheirKind) {
    struct Case {
        tw::OverlayBarCategory category;
        const char* name;
        double seconds;  // 10 px each
        const char* label;
    };
    const Case cases[] = {
        {tw::OverlayBarCategory::Speed, "Speed Gauge", 5, "Speed"},
        {tw::OverlayBarCategory::Speed, "Speed Gauge", 10, "Speed Gauge"},
        {tw::OverlayBarCategory::Other, "Temperature", 5, "Temp..."},
        {tw::OverlayBarCategory::Other, "Temperature", 10, "Temperature"},
    };
    for (const auto& c : cases) {
        tw::TimelineCanvas bars;
        bars.set_zoom_and_scroll(-8.8, 10);  // x(0) = 200, 10 px a second
        bars.set_overlay_bars({{c.name, 0, 0, c.seconds, 0, 0, false, c.category}});
        const auto texts = record(bars).ops_of<cd::TextOp>();
        EXPECT_TRUE(find_text(texts, c.label)) << c.name << " over " << c.seconds << " s";
        EXPECT_FALSE(find_text(texts, "Other")) << c.name;
    }
}
