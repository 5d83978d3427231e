// The sync-to-map modal as the user sees it: title, controls and what they send.
#include <gtest/gtest.h>

#include "app/handlers/telemetry/primary_track.h"
#include "app/message/message.h"
#include "app/message_access.h"
#include "app/state/sync_view_state.h"
#include "app/views/sync_modal/scrub_bar.h"
#include "app/views/sync_modal/sync_modal.h"
#include "common/review_png.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/widgets/sync_video_strip.h"
#include "sync_fixtures.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using ui::testing::ViewHarness;
namespace sm = views::sync_modal;

// Builds the state the tests below start from: the modal open on a 90 s clip, with a ride of 600
// points unless with_track is false. Index i lies 10 * i metres along the route, so the last point
// is at 5990 m. The clip is added either way, which lets a test look at the modal with a clip but
// no telemetry.
AppState modal_state(bool with_track = true) {
    AppState s = editor_state();
    if (with_track) {
        auto points = ride_points(utc(1'700'000'000), 600);
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i].power_w = 200;
            points[i].distance_m = 10.0 * static_cast<double>(i);  // the sparklines run over distance
        }
        add_ride_track(s, telemetry::TelemetryTrack::from_points(std::move(points)));
        s.document.track_manager.entries.front().name = "ride";
        handlers::telemetry::tracks::install_primary_copies(s);
    }
    const ClipId clip = add_clip(s, "clip.mp4", 90);
    s.sync_view.modal_open = true;
    s.sync_view.clip = clip;
    // The opening transition is started one second in the past, so the view is built well after
    // its start and not at its first instant.
    s.sync_view.open_transition.start(true, s.now() - std::chrono::seconds(1));
    return s;
}

// Gives the sync message only if exactly one message was sent and it is a sync one. A control that
// sends nothing, sends twice or sends another kind yields nullopt and fails the caller's ASSERT.
// The result is a copy, so it outlives the temporary vector that click returns.
std::optional<SyncMessage> sync_message(const std::vector<Message>& sent) {
    if (sent.size() != 1) return std::nullopt;
    if (const auto* m = get_if<Message::Sync>(&sent[0])) return m->message;
    return std::nullopt;
}

TEST(SyncModalView, ClosedTakesNoSpaceAndOpenShowsTheCard) {
    AppState s = modal_state();
    // Only the open flag changes between the two halves. The clip and ride are already set here,
    // so an empty view can only come from the flag.
    s.sync_view.modal_open = false;
    ViewHarness closed(sm::view(s));
    EXPECT_FALSE(closed.exists("sync_modal.card"));
    EXPECT_FALSE(closed.exists("Sync"));

    s.sync_view.modal_open = true;
    ViewHarness open(sm::view(s));
    EXPECT_TRUE(open.exists("Sync clip.mp4 \u2192 ride"));
    EXPECT_TRUE(open.exists("No video loaded"));
    EXPECT_TRUE(open.exists("Pick a landmark in the video, then find it on the map"));
    for (const char* id : {"tour_sync_video", "tour_sync_map", "tour_sync_graph", "tour_sync_confirm"})
        EXPECT_TRUE(open.exists(id)) << id;
    // "1:30" is the length of the 90 s clip.
    for (const char* text : {"Streets", "Satellite", "Elevation", "Speed", "Power", "1:30"})
        EXPECT_TRUE(open.exists(text)) << text;
}

TEST(SyncModalView, TitleAndDurationsWithoutClipOrTrack) {
    AppState s = modal_state(false);
    EXPECT_EQ(sm::sync_title(s), "Sync clip.mp4 \u2192 telemetry");
    EXPECT_DOUBLE_EQ(sm::track_duration(s), 1.0);
    // No clip has this id, so the title and the duration must both fall back instead of relying on
    // a lookup that succeeds.
    s.sync_view.clip = 999;
    EXPECT_EQ(sm::sync_title(s), "Sync Unknown clip \u2192 telemetry");
    EXPECT_DOUBLE_EQ(sm::clip_duration(s), 1.0);
    // With no track the chart has no points and a range of 0 to 0.
    const auto chart = sm::ride_chart(s);
    EXPECT_TRUE(chart.points.empty());
    EXPECT_EQ(chart.min, 0.0);
    EXPECT_EQ(chart.max, 0.0);
}

TEST(SyncModalView, NudgesSendTheirClampedTimes) {
    AppState s = modal_state();
    s.sync_view.video_time = 0.3;
    s.sync_view.ride_time = 599.5;  // the ride is 599 s long
    const struct {
        // All cases start at 0.3 s: -1s would give -0.7 and is held at 0, while the others stay
        // inside the 90 s clip and move by exactly their label.
        const char* label;
        double video;
    } cases[] = {{"-1s", 0.0}, {"-0.1s", 0.2}, {"+0.1s", 0.4}, {"+1s", 1.3}};
    for (const auto& c : cases) {
        // A click only returns messages and nothing applies them to the state, so each case starts
        // from 0.3 s again.
        ViewHarness h(sm::view(s));
        const auto m = sync_message(h.click<Message>(c.label));
        ASSERT_TRUE(m) << c.label;
        const auto* seek = get_if<SyncMessage::SeekVideo>(&*m);
        ASSERT_TRUE(seek) << c.label;
        EXPECT_NEAR(seek->t, c.video, 1e-12) << c.label;
    }
    // The upper ends: 89.5 + 1 is held at 90, and 599.5, already past the ride's end, is brought
    // back to 599 and not left where it was.
    EXPECT_DOUBLE_EQ(sm::nudged(89.5, 1.0, 90.0), 90.0);
    EXPECT_DOUBLE_EQ(sm::nudged(599.5, 1.0, sm::track_duration(s)), 599.0);
}

TEST(SyncModalView, SyncIsEnabledOnlyAfterARideTimeIsChosen) {
    AppState s = modal_state();
    s.sync_view.ride_time = 0.0;
    ViewHarness at_zero(sm::view(s));
    // At ride time 0 the button is disabled, so the click yields an empty list. The view is built
    // from the state as it stands, which is why a second harness is needed after the time changes.
    EXPECT_TRUE(at_zero.click<Message>("sync_modal.sync").empty());
    s.sync_view.ride_time = 0.1;
    ViewHarness later(sm::view(s));
    const auto m = sync_message(later.click<Message>("sync_modal.sync"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(holds<SyncMessage::Confirm>(*m));
    const auto cancel = sync_message(later.click<Message>("sync_modal.cancel"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(holds<SyncMessage::Cancel>(*cancel));
}

TEST(SyncModalView, StyleAndMetricButtonsSendTheirChoice) {
    AppState s = modal_state();
    ViewHarness h(sm::view(s));
    const auto style = sync_message(h.click<Message>("Satellite"));
    ASSERT_TRUE(style);
    EXPECT_EQ(get_alt<SyncMessage::SetMapStyle>(*style).style, TileMapStyle::Satellite);
    const auto metric = sync_message(h.click<Message>("Power"));
    ASSERT_TRUE(metric);
    EXPECT_EQ(get_alt<SyncMessage::SetGraphMetric>(*metric).metric, SyncGraphMetric::Power);
}

// The expected maximum is the track's own sparkline maximum times the factor, so this checks the
// conversion and not the sparkline. Speeds are held in m/s: 10 m/s becomes 36 km/h. Watts are the
// same in both systems.
TEST(SyncModalView, RideChartUnitsFollowTheUnitSystem) {
    const struct {
        SyncGraphMetric metric;
        std::uint8_t units;
        const char* unit;
        double factor;
    } cases[] = {{SyncGraphMetric::Elevation, 0, "m", 1.0},
                 {SyncGraphMetric::Elevation, 1, "ft", 3.28084},
                 {SyncGraphMetric::Speed, 0, "km/h", 3.6},
                 {SyncGraphMetric::Speed, 1, "mph", 2.236936},
                 {SyncGraphMetric::Power, 1, "W", 1.0}};
    for (const auto& c : cases) {
        AppState s = modal_state();
        s.document.overlay.unit_system = c.units;
        s.sync_view.graph_metric = c.metric;
        // Halfway through the 599 s. It falls between points 299 and 300, at 2990 m and 3000 m, so
        // the distance must be interpolated to 2995 m of 5990 m to give a progress of 0.5.
        s.sync_view.ride_time = 299.5;
        const auto chart = sm::ride_chart(s);
        const auto& track = s.document.track_manager.entries.front().track;
        const double max = c.metric == SyncGraphMetric::Elevation ? track.elevation_sparkline()->max_value
                           : c.metric == SyncGraphMetric::Speed   ? track.speed_sparkline()->max_value
                                                                  : track.power_sparkline(std::nullopt)->max_value;
        EXPECT_EQ(chart.unit, c.unit);
        EXPECT_NEAR(chart.max, max * c.factor, 1e-9) << c.unit;
        EXPECT_FALSE(chart.points.empty()) << c.unit;
        EXPECT_NEAR(chart.progress, 0.5f, 1e-6);
    }
}

// The scale is 2 to the power of (map zoom + wheel fraction - zoom of the image shown), paired
// with the anchor. Half a step over an image of the same zoom gives 2^0.5, about 1.414.
TEST(SyncModalView, MapScaleFromTheWheelFractionAndTheImagesZoom) {
    AppState s = modal_state();
    s.sync_view.map_zoom = 14;
    s.sync_view.map_zoom_anchor_x = 0.25f;
    s.sync_view.map_zoom_anchor_y = 0.75f;
    EXPECT_FALSE(sm::map_scale(s));  // no image, no fraction
    ComposedSyncMap overview;
    overview.image.zoom = 14;
    s.sync_view.overview_image = overview;
    s.sync_view.map_zoom_fraction = 0.5f;
    auto scale = sm::map_scale(s);
    ASSERT_TRUE(scale);
    EXPECT_NEAR(scale->first, std::sqrt(2.0), 1e-6);
    EXPECT_DOUBLE_EQ(scale->second.first, 0.25);
    // The point view without a point image shows the overview.
    s.sync_view.point_view = true;
    // With the fraction cleared, only the whole step counts: zoom 15 over the overview's 14 gives
    // 2^1 = 2.
    s.sync_view.map_zoom_fraction = 0;
    s.sync_view.map_zoom = 15;
    scale = sm::map_scale(s);
    ASSERT_TRUE(scale);
    EXPECT_NEAR(scale->first, 2.0, 1e-9);
    // Zoom and image agree again and the fraction is 0, so there is nothing to scale and no value
    // is returned, even though an image is present.
    s.sync_view.map_zoom = 14;
    EXPECT_FALSE(sm::map_scale(s));
}

// Under the video the view draws the video strip (label, times, ruler, progress and playhead) at
// the video's time, and the bar still seeks.
TEST(SyncModalView, TheVideoBarDrawsTheVideoStrip) {
    AppState s = modal_state();
    s.sync_view.video_time = 33.0;
    ViewHarness h(sm::view(s));
    std::shared_ptr<const sm::ScrubBar> bar;
    ui::visit(h.root(), [&](ui::Node& n) {
        // The kind is checked as well as the type, because a scrub bar need not be the video's.
        // The visit stops at the first match.
        if (const auto* b = dynamic_cast<const sm::ScrubBar*>(n.canvas.get()); b && b->kind == sm::ScrubBar::Kind::Video)
            bar = std::static_pointer_cast<const sm::ScrubBar>(n.canvas);
        return !bar;
    });
    ASSERT_TRUE(bar);
    constexpr int W = 640, H = 36;
    // Both buffers start zeroed, so pixels that neither drawing touches compare equal.
    std::vector<std::uint8_t> drawn(std::size_t(W) * H * 4, 0), expected(drawn.size(), 0);
    ui::PixelBuffer frame{drawn.data(), W, H, W * 4, 1};
    bar->draw(bar->create_state(), frame, {float(W), float(H)}, std::nullopt, ui::Theme{});
    auto target = compositor::drawing::PreviewFrame::wrap(expected.data(), W, H, W * 4);
    ASSERT_TRUE(target);
    // The reference is the strip widget drawn directly with the values the view should pass on: 33
    // s of the 90 s clip.
    compositor::widgets::SyncVideoStrip{"Video", 33.0, 90.0}.draw(*target, {float(W), float(H)});
    (void)target->pixels();
    EXPECT_EQ(drawn, expected);
    if (const auto png = corvanta::testing::review_png_path("sync_video_strip.png")) {
        // Swapped in a copy, because the checks below still read drawn in B,G,R,A order.
        std::vector<std::uint8_t> rgba(drawn);
        for (std::size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);  // B,G,R,A to R,G,B,A
        EXPECT_TRUE(corvanta::testing::write_premultiplied_png(*png, rgba, W, H));
    }
    // The playhead in the strip's orange at 33 / 90 of the width, over its background.
    const auto px = [&](int x, int y) { return &drawn[(std::size_t(y) * W + x) * 4]; };
    // 33 / 90 * 640 is 234.67, cut to column 234. Index 2 is red and index 0 is blue, where 0.21 *
    // 255 is about 54.
    const int p = int(33.0 / 90.0 * W);
    EXPECT_GT(px(p, 20)[2], 200);  // red of (1.0, 0.42, 0.21)
    EXPECT_LT(px(p, 20)[0], 90);
    // Column 357 lies right of the playhead, so it shows the background, whose red is about 20.
    EXPECT_NEAR(px(W / 2 + 37, 20)[2], 0.08 * 255, 3);

    sm::ScrubBarState state;
    // A press at 320 of 640 px is half the width, so it must seek to half of 90 s, which is 45 s.
    const auto pressed = bar->update(state, ui::PointerPressed{{320, 10}}, {float(W), float(H)}, ui::Point{320, 10});
    ASSERT_TRUE(pressed.message);
    // The pointer form of any_cast gives null for another type, so a wrong message fails the
    // assertion instead of throwing.
    const auto* m = std::any_cast<Message>(&*pressed.message);
    ASSERT_TRUE(m);
    const auto* sync = get_if<Message::Sync>(&*m);
    ASSERT_TRUE(sync);
    EXPECT_DOUBLE_EQ(get_alt<SyncMessage::SeekVideo>(sync->message).t, 45.0);
}

}  // namespace
}  // namespace corvanta::app
