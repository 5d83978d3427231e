// Style edits made as a user makes them, in the editor booted as the program boots it: slider
// drags on the settle timer and the colour chooser on its own thread. Below, the choosers' titles
// and starting colours and a chooser for an element that is gone, through the update function
// in the runtime (no view offers a chooser for an element that does not exist).
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "app/message/style_message.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "compositor/lottie/canvas_player.h"
#include "preferences/preferences_file.h"
#include "style_fixture.h"
#include "ui/testing/harness.h"
#include "ui/tree_query.h"

namespace corvanta::app::style_testing {
namespace {

using namespace std::chrono_literals;
using Driver = ui::testing::AppDriver<AppState, Message>;

// The chooser runs on a worker thread: what it was asked is kept under a lock.
class AskedLog {
public:
    void add(const std::string& title, const std::string& hex) {
        std::lock_guard lock(mutex_);
        asked_.emplace_back(title, hex);
    }
    std::vector<std::pair<std::string, std::string>> list() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    std::size_t size() const { return list().size(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> asked_;
};

// The handlers' clock and the colour chooser, both the test's: the chooser answers `answer`
// (none is a cancel) and keeps what it was asked.
struct Chooser {
    std::shared_ptr<MonoClock::time_point> clock = std::make_shared<MonoClock::time_point>();
    std::shared_ptr<AskedLog> asked = std::make_shared<AskedLog>();
    std::optional<corvanta::ui::Rgb8> answer;

    void install(AppState& s) const {
        s.now = [c = clock] { return *c; };
        s.editor.style_edit.color_chooser = [asked = asked, answer = answer](const std::string& title, const std::string& hex) {
            asked->add(title, hex);
            return answer;
        };
    }
};

struct Rig : Chooser {
    ui::Application<AppState, Message> application(std::initializer_list<OverlayType> kinds) {
        ui::Application<AppState, Message> app;
        std::vector<OverlayType> ks(kinds);
        app.boot = [this, ks] {
            AppState s = styled_state();
            for (OverlayType k : ks) s.document.overlay.layout.elements.push_back(OverlayElement::create(k));
            install(s);
            return std::pair{std::move(s), Task::none()};
        };
        app.update = update_dispatch;
        app.view = [](const AppState&) { return corvanta::ui::text("style edits"); };
        return app;
    }
};

constexpr ui::Point kDrawer{500, 400}, kInspector{1250, 400};

// Scrolls the panel under `over` until `what` (an id or a text) sits between `top` and `bottom`
// of the window; its centre there, or none.
std::optional<ui::Point> scroll_to(Driver& d, ui::Point over, std::string_view what, float top = 150, float bottom = 600) {
    for (int i = 0; i < 300; ++i) {
        const auto c = d.centre(what);
        if (!c) return std::nullopt;
        if (c->y >= top && c->y <= bottom) return c;
        d.input(ui::WheelScrolled{over, 0, c->y > bottom ? -2.0f : 2.0f});
    }
    return std::nullopt;
}

// The placed rectangle of the element with the id.
std::optional<ui::Rect> rect_of(Driver& d, std::string_view id) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

// The first text `what` below the text `under`, where a click presses its button.
std::optional<ui::Point> text_below(Driver& d, std::string_view under, std::string_view what) {
    const auto top = d.centre(under);
    if (!top) return std::nullopt;
    std::optional<ui::Point> best;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Text || n.text.content != what) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return true;
        const auto c = chain.back().rect.center();
        if (c.y > top->y && (!best || c.y < best->y)) best = c;
        return true;
    });
    return best;
}

// The editor as the program boots it, a clip opened through Open Video, the handlers' clock and
// colour chooser the test's.
struct StyleJourney : Chooser {
    editor_testing::FakeZenity zenity;
    std::unique_ptr<editor_testing::JourneyDriver> driver;
    std::function<void(AppState&)> rider;  // the rider settings the editor starts with
    ui::Size window{1400, 900};

    Driver& open() {
        editor_testing::JourneyStart start;
        start.seed = [this](AppState& s) {
            install(s);
            if (rider) rider(s);
        };
        driver = std::make_unique<editor_testing::JourneyDriver>(
            editor_testing::journey_editor(std::make_shared<editor_testing::ScriptedOpener>(), start), window);
        zenity.answer_video(editor_testing::make_clip("styled.mp4", 2));
        EXPECT_TRUE(driver->click("Open Video"));
        EXPECT_TRUE(editor_testing::run_until(*driver, [](const AppState& s) { return s.playback.player.has_value(); }));
        return *driver;
    }
    // Moves the program's timers and the handlers' clock together.
    void advance(std::chrono::milliseconds by) {
        driver->advance(by);
        *clock += by;
    }
    // Adds the overlay shown as `name` from the Overlays tab's Add Overlay drawer; it is selected.
    void add_overlay(std::string_view name) {
        Driver& d = *driver;
        ASSERT_TRUE(d.click("rail_Overlays"));
        ASSERT_TRUE(d.click("Add Overlay"));
        const auto row = scroll_to(d, kDrawer, name);
        ASSERT_TRUE(row) << name;
        d.click(ui::Point{720, row->y});  // the row's Add
        ASSERT_TRUE(d.state().editor.selected_overlay) << name;
    }
    // Selects the layout's overlay of the kind from its row in the Overlays tab, or adds it from
    // the drawer when the layout shows none.
    void select_overlay(OverlayType kind) {
        Driver& d = *driver;
        ASSERT_TRUE(d.click("rail_Overlays"));
        if (d.find("Edit layout")) {
            ASSERT_TRUE(d.click("Edit layout"));
        }
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == kind && e.visible) {
                if (d.state().editor.selected_overlay == e.id) return;  // a press would let it go
                const std::string row = "overlay_row." + e.id.to_string();
                const auto at = scroll_to(d, {150, 400}, row, 150, 750);
                ASSERT_TRUE(at) << compositor::layout::display_name(kind);
                d.click(*at);
                ASSERT_EQ(d.state().editor.selected_overlay, e.id);
                return;
            }
        add_overlay(compositor::layout::display_name(kind));
    }
    // Presses what the inspector shows as `what`, scrolled into view (the panel's last rows stop
    // short of the middle).
    void press_in_inspector(std::string_view what, float bottom = 600) {
        const auto at = scroll_to(*driver, kInspector, what, 150, bottom);
        ASSERT_TRUE(at) << what;
        driver->click(*at);
    }
    // Where the fill opacity slider reads `v`.
    ui::Point opacity_at(double v) {
        const auto at = scroll_to(*driver, kInspector, "gauge-fill-opacity");
        EXPECT_TRUE(at);
        const auto r = rect_of(*driver, "gauge-fill-opacity").value_or(ui::Rect{});
        const float inset = r.height / 2;
        return {r.x + inset + static_cast<float>(v) * (r.width - 2 * inset), r.y + r.height / 2};
    }
    // Waits until the chooser was asked and its answer has come back to the editor.
    bool answered(Driver& d) {
        if (!editor_testing::run_until(
                d, [&](const AppState&) { return asked->size() > 0; }, 5s))
            return false;
        d.settle(100ms);
        d.pump();
        return true;
    }
    const OverlayElement& element(ElementId id) {
        for (const auto& e : driver->state().document.overlay.layout.elements)
            if (e.id == id) return e;
        throw std::runtime_error("no such element");
    }
};

TEST(SliderGestures, MovesWithin350msAreOneStepALaterMoveIsAnother) {
    StyleJourney j;
    Driver& d = j.open();
    j.add_overlay("Speed Gauge");
    j.press_in_inspector("Angular Side Gauge");
    const ElementId second = *d.state().editor.selected_overlay;
    j.add_overlay("Power");
    j.press_in_inspector("Angular Side Gauge");
    const ElementId first = *d.state().editor.selected_overlay;
    j.advance(1s);
    const std::size_t depth = undo_depth(d.state());

    // One drag whose moves come 200 ms apart.
    d.input(ui::PointerMoved{j.opacity_at(0.9)});
    d.input(ui::PointerPressed{j.opacity_at(0.9), ui::MouseButton::Left});
    for (double v : {0.8, 0.7, 0.6}) {
        j.advance(200ms);
        d.input(ui::PointerMoved{j.opacity_at(v)});
    }
    d.input(ui::PointerReleased{j.opacity_at(0.6), ui::MouseButton::Left});
    EXPECT_EQ(undo_depth(d.state()), depth + 1);
    ASSERT_TRUE(j.element(first).style.angular_side_gauge);
    EXPECT_EQ(j.element(first).style.angular_side_gauge->fill_opacity, 0.6f);
    j.advance(400ms);  // 400 ms after the last move
    d.click(j.opacity_at(0.5));
    EXPECT_EQ(undo_depth(d.state()), depth + 2);

    // Another element: a step of its own.
    ASSERT_TRUE(d.click("rail_Overlays"));
    const auto gauge = scroll_to(d, {150, 400}, "Speed Gauge");
    ASSERT_TRUE(gauge);
    d.click(*gauge);
    ASSERT_EQ(d.state().editor.selected_overlay, second);
    d.click(j.opacity_at(0.5));
    EXPECT_EQ(undo_depth(d.state()), depth + 3);
    // Another edit inside the window ends the gesture: the gauge brought forward (Ctrl+]).
    editor_testing::press(d, ']', /*ctrl=*/true);
    d.click(j.opacity_at(0.4));
    EXPECT_EQ(undo_depth(d.state()), depth + 5);
    j.advance(400ms);
    d.click(j.opacity_at(1.0));
    const auto& g = j.element(second).style.angular_side_gauge;
    EXPECT_FALSE(g && g->fill_opacity);  // full opacity: nothing stored
}

// The segment overlays' switches that no project file holds are undo steps of their own: after
// an earlier edit, the switch's Undo takes back the switch alone and leaves the earlier edit.
TEST(SegmentSwitches, UndoTakesBackTheSwitchAloneAfterAnEarlierEdit) {
    compositor::lottie::register_lottie_player();  // as the program's start does
    // What each switch sets: the ghost bar on or off, the celebration's mode.
    struct Case {
        OverlayType overlay;
        const char* toggle;
        const char* label;
        std::function<int(const AppState&)> value;
    };
    const Case cases[] = {
        {OverlayType::SegmentProgress, "PR Ghost Bar", "Toggle Ghost Bar",
         [](const AppState& s) { return int(s.document.segment_theme.progress.show_ghost_bar); }},
        {OverlayType::SegmentResult, "Celebration Animation", "Toggle Celebration",
         [](const AppState& s) { return int(s.document.segment_theme.result.celebration.kind); }},
    };
    for (const auto& c : cases) {
        StyleJourney j;
        // A project whose ride has a Strava segment, so the Overlays tab lists the segment overlays.
        j.rider = [](AppState& s) {
            strava_types::StravaSegment segment;
            segment.segment_id = 1;
            segment.name = "Climb";
            segment.end_time_seconds = 60.0;
            segment.visible = true;
            s.document.segments.push_back(segment);
        };
        j.window.height = 1100;  // the overlays' list shows every row
        Driver& d = j.open();
        // The ride, so the preview follows the segment under the playhead.
        j.zenity.answer_telemetry(editor_testing::make_gpx("segment_ride.gpx", 120));
        ASSERT_TRUE(editor_testing::click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        ASSERT_FALSE(d.state().document.segments.empty());
        j.select_overlay(OverlayType::SpeedGauge);
        const ElementId gauge = *d.state().editor.selected_overlay;
        j.press_in_inspector("Lock Position");
        ASSERT_TRUE(j.element(gauge).locked) << c.toggle;
        j.select_overlay(c.overlay);
        const ElementId segment = *d.state().editor.selected_overlay;
        const int was = c.value(d.state());
        j.press_in_inspector(c.toggle);
        ASSERT_NE(c.value(d.state()), was) << c.toggle;
        EXPECT_EQ(editor_testing::shown_text(d, "edit.undo"), std::string("Undo ") + c.label);
        ASSERT_TRUE(editor_testing::click_menu(d, "Edit", editor_testing::shown_text(d, "edit.undo"))) << c.toggle;
        EXPECT_EQ(c.value(d.state()), was) << c.toggle;
        EXPECT_NO_THROW((void)j.element(segment)) << c.toggle << ": the overlay added before it is gone";
        EXPECT_TRUE(j.element(gauge).locked) << c.toggle;
    }
}

// A Max HR kept from before (no typed value of this project) is corrected by the inspector's
// offset stepper: each press is one step, the zones' maximum and the preferences follow, and
// Undo takes a press back.
TEST(MaxHrOffset, TheStepperCorrectsAKeptMaximum) {
    StyleJourney j;
    j.rider = [](AppState& s) {
        s.document.overlay.max_hr = 185;
        s.preferences.ui.max_hr = 185;
    };
    Driver& d = j.open();
    j.zenity.answer_telemetry(editor_testing::make_gpx("hr_ride.gpx", 60));
    ASSERT_TRUE(editor_testing::click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    j.select_overlay(OverlayType::HeartRate);
    const auto& overlay = d.state().document.overlay;
    ASSERT_EQ(overlay.max_hr, std::optional<std::uint8_t>(185));
    ASSERT_FALSE(overlay.max_hr_offset);
    // The stepper's buttons sit either side of its 82-wide value cell.
    const auto press = [&](std::string_view shown, float side) {
        const auto at = scroll_to(d, kInspector, shown);
        ASSERT_TRUE(at) << shown;
        d.click(ui::Point{at->x + side * 58, at->y});
    };
    press("0 bpm", +1);
    EXPECT_EQ(overlay.max_hr_offset, std::optional<std::int8_t>(1));
    EXPECT_EQ(last_label(d.state()), "Set Max HR Offset");
    EXPECT_TRUE(d.find("186 bpm")) << "the shown Max HR is the corrected one";
    const auto saved = preferences::load_preferences();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ui.max_hr_offset, std::optional<std::int8_t>(1));
    press("+1 bpm", -1);
    press("0 bpm", -1);
    EXPECT_EQ(overlay.max_hr_offset, std::optional<std::int8_t>(-1));
    EXPECT_TRUE(d.find("-1 bpm"));
    ASSERT_TRUE(editor_testing::click_menu(d, "Edit", "Undo Set Max HR Offset"));
    EXPECT_FALSE(overlay.max_hr_offset) << "back at no offset";
    EXPECT_TRUE(d.find("0 bpm"));
    EXPECT_EQ(overlay.max_hr, std::optional<std::uint8_t>(185));
}

// A ride whose power stops for half its samples: 200 W pedalling, 0 W coasting.
std::filesystem::path coasting_ride() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 120; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.power_w = static_cast<std::uint16_t>(i % 2 ? 0 : 200);
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const std::filesystem::path out = editor_testing::test_home() / "coasting_ride.gpx";
    std::ofstream(out) << *text;
    return out;
}

// The Avg Power card's "Include Coasting (0 W)" switch: the card stores its own setting, and the ride's
// averages it reads hold the pedalling power without the coasting samples and half of it with them.
TEST(AveragingSwitch, IncludeCoastingIsTheCardsOwnSettingOverBothAverages) {
    StyleJourney j;
    j.rider = [](AppState& s) { s.document.overlay.ftp = 250; };  // the averages are kept for a known FTP
    Driver& d = j.open();
    j.zenity.answer_telemetry(coasting_ride());
    ASSERT_TRUE(editor_testing::click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    // The whole ride's averages with the coasting samples and without them, which the card reads
    // by its own setting.
    const auto average = [&](std::size_t slot) {
        const auto& p = d.state().derived_profiles.training[slot];
        return p && !p->samples.empty() ? p->samples.back().average_power : -1.0f;
    };
    j.add_overlay("Avg Power");
    const ElementId card = *d.state().editor.selected_overlay;
    EXPECT_NEAR(average(0), 100.0f, 1.0f);  // coasting counts until the switch is turned off
    EXPECT_NEAR(average(2), 100.0f, 1.0f);
    EXPECT_NEAR(average(4), 200.0f, 1.0f);
    j.press_in_inspector("Include Coasting (0 W)");
    EXPECT_EQ(j.element(card).style.average_power_include_zeros, std::optional<bool>(false));
    EXPECT_NEAR(average(4), 200.0f, 1.0f);
    j.press_in_inspector("Include Coasting (0 W)");
    EXPECT_FALSE(j.element(card).style.average_power_include_zeros);
    EXPECT_NEAR(average(2), 100.0f, 1.0f);
}

// A ride played without an FTP has no precomputed normalized-power series: the live figures build
// up while it plays, from the power under the playhead, and start over when the playhead is taken
// back to the start.
TEST(LiveNormalizedPower, BuildsUpWhilePlayingAndStartsOverAfterAJumpBack) {
    auto clock = std::make_shared<MonoClock::time_point>(MonoClock::now());  // after the boot's refresh time
    editor_testing::JourneyStart start;
    start.seed = [clock](AppState& s) { s.now = [clock] { return *clock; }; };
    editor_testing::JourneyDriver d(editor_testing::journey_editor(std::make_shared<editor_testing::ScriptedOpener>(), start));
    editor_testing::FakeZenity zenity;
    zenity.answer_telemetry(coasting_ride());
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    ASSERT_FALSE(d.state().document.overlay.ftp);
    const auto play_for = [&](std::chrono::milliseconds total) {
        for (auto t = 0ms; t < total; t += 33ms) {
            *clock += 33ms;
            d.advance(33ms, 33ms);
        }
    };
    const auto& live = d.state().overlay_canvas.training_stress_value;
    d.key(' ');
    ASSERT_TRUE(d.state().is_playing());
    play_for(10s);
    EXPECT_FALSE(live.present) << "no window has spanned 30 s yet";
    EXPECT_NEAR(live.average_power, 100.0f, 15.0f) << "the average counts from the first sample";
    play_for(30s);
    ASSERT_TRUE(live.present);
    // Every window holds as much pedalling at 200 W as coasting at 0 W.
    EXPECT_NEAR(live.normalized_power, 100.0f, 8.0f);
    EXPECT_NEAR(live.average_power, 100.0f, 5.0f);
    ASSERT_GT(d.state().playhead_time, 35.0);

    // Back to the start while playing: more than 2 s back, so the figures start over.
    ASSERT_TRUE(d.click("transport.start"));
    play_for(3s);
    EXPECT_LT(d.state().playhead_time, 5.0);
    EXPECT_FALSE(live.present) << "normalized power waits for a new 30 s window";
    EXPECT_LE(d.state().playback.np_calculator.count(), 4u);
}

// A lap timer's session: an out-lap down a long straight, then two laps of a ring, the second the
// fastest.
std::filesystem::path ring_session() {
    std::string csv =
        "Format,RaceBox CSV\nTrack,Test Ring\nLaps,3\nBest Lap Time,58.0\n\n"
        "Lap 1,62.0\nLap 2,58.0\nLap 3,60.0\n"
        "Record,Time,Lap,Speed (km/h),Latitude,Longitude\n";
    int record = 1;
    const auto row = [&](int second, int lap, double lat, double lon) {
        csv +=
            fmt::format("{},2024-05-01T10:{:02}:{:02}Z,{},80,{:.7f},{:.7f}\n", record++, second / 60, second % 60, lap, lat, lon);
    };
    for (int i = 0; i < 60; ++i) row(i, 1, 46.0, 7.0 + 0.0006 * i);  // the out-lap: 60 s east
    const double centre_lon = 7.0 + 0.0006 * 60 + 0.002;
    for (int lap = 2; lap <= 3; ++lap)
        for (int i = 0; i < 60; ++i) {
            const double a = 2 * M_PI * i / 60.0;
            row(60 * (lap - 1) + i, lap, 46.0 + 0.002 * std::sin(a), centre_lon - 0.002 * std::cos(a));
        }
    const std::filesystem::path out = editor_testing::test_home() / "ring_session.csv";
    std::ofstream(out) << csv;
    return out;
}

// The track map outlines the circuit with the fastest lap's samples alone: the route of the whole
// session runs down the out-lap's straight, the outline is the ring.
TEST(LapOutline, TheTrackMapDrawsTheChosenLapsRoute) {
    editor_testing::JourneyDriver d(editor_testing::journey_editor(std::make_shared<editor_testing::ScriptedOpener>()));
    editor_testing::FakeZenity zenity;
    zenity.answer_telemetry(ring_session());
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return s.overlay_canvas.track_outline != nullptr; }));
    const auto& canvas = d.state().overlay_canvas;
    ASSERT_TRUE(canvas.route_series);
    EXPECT_GT(canvas.route_series->aspect, 1.5f) << "the whole session is long and flat";
    // One ring of 60 samples (and the next lap's first): as many degrees wide as high, so its
    // width on the ground is cos(46 deg) of its height.
    EXPECT_NEAR(canvas.track_outline->aspect, std::cos(46.0 * M_PI / 180.0), 0.05);
    bool track_map = false;
    for (const auto& e : canvas.layout.elements) track_map |= e.overlay_type == OverlayType::TrackMap && e.visible;
    EXPECT_TRUE(track_map) << "the motorsport layout shows the track map";
}

// The lap widgets hear of a lap completed only when playing crosses its end: jumps over lap ends,
// forward or back, raise nothing.
TEST(LapEvents, OnlyPlayingAcrossALapEndRaisesOne) {
    auto clock = std::make_shared<MonoClock::time_point>(MonoClock::now());
    editor_testing::JourneyStart start;
    start.seed = [clock](AppState& s) { s.now = [clock] { return *clock; }; };
    editor_testing::JourneyDriver d(editor_testing::journey_editor(std::make_shared<editor_testing::ScriptedOpener>(), start));
    editor_testing::FakeZenity zenity;
    // The second lap's time (58 s from its first row at 60 s) ends it at 118 s; the third lap's rows
    // begin at 120 s.
    zenity.answer_telemetry(ring_session());
    ASSERT_TRUE(d.click("Import Telemetry"));
    ASSERT_TRUE(editor_testing::run_until(d, [](const AppState& s) { return s.derived_profiles.laps != nullptr; }));
    const auto& memory = d.state().derived_profiles.lap_memory;
    // What each tick left for the lap widgets; a frame that did not move the playhead shows the
    // same event again, which is no new one.
    std::vector<LapEvent> events;
    std::vector<double> lap_changes;
    const auto play_for = [&](std::chrono::milliseconds total) {
        for (auto t = 0ms; t < total; t += 33ms) {
            *clock += 33ms;
            d.advance(33ms, 33ms);
            if (const auto& e = memory.lap_event; e && (events.empty() || events.back().time != e->time)) events.push_back(*e);
            if (const auto& c = memory.lap_change; c && (lap_changes.empty() || lap_changes.back() != c->time))
                lap_changes.push_back(c->time);
        }
    };

    for (int i = 0; i < 10; ++i) ASSERT_TRUE(d.click("transport.forward"));  // to 100 s, past the first lap's end
    EXPECT_NEAR(d.state().playhead_time, 100.0, 1e-6);
    EXPECT_FALSE(memory.lap_event);
    EXPECT_FALSE(memory.lap_change);
    ASSERT_TRUE(memory.previous);
    EXPECT_EQ(memory.previous->completed_laps, std::optional<std::size_t>(1));

    d.key(' ');
    ASSERT_TRUE(d.state().is_playing());
    play_for(25s);
    ASSERT_EQ(events.size(), 1u) << "one event, on the tick that crossed 118 s";
    EXPECT_EQ(events[0].kind, LapEvent::Kind::Completed);
    EXPECT_GE(events[0].time, 118.0);
    EXPECT_LT(events[0].time, 118.5);
    EXPECT_EQ(events[0].previous_completed, 1u);
    EXPECT_EQ(events[0].completed, std::optional<std::size_t>(2));
    ASSERT_EQ(lap_changes.size(), 1u) << "the next lap under the playhead, once";
    EXPECT_GE(lap_changes[0], 120.0);
    EXPECT_LT(lap_changes[0], 120.5);

    // Back across the lap's end while playing: the jump raises nothing, playing across it again does.
    events.clear();
    lap_changes.clear();
    ASSERT_TRUE(d.click("transport.back"));
    EXPECT_LT(d.state().playhead_time, 118.0);
    EXPECT_FALSE(memory.lap_event);
    play_for(12s);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, LapEvent::Kind::Completed);
    EXPECT_GE(events[0].time, 118.0);
    EXPECT_EQ(lap_changes.size(), 1u);
}

// A marker size picked once the undo history is full still pops its picker: the step it takes
// drops the oldest one, so the history's depth stays where it was.
TEST(TileMapMarker, APickPopsItsRowWithAFullUndoHistory) {
    StyleJourney j;
    Driver& d = j.open();
    j.add_overlay("Map");
    ASSERT_EQ(j.element(*d.state().editor.selected_overlay).overlay_type, OverlayType::TileMap);
    const std::size_t full = d.state().lifecycle.undo_manager.max_depth();
    for (std::size_t i = 0; i < 2 * full && undo_depth(d.state()) < full; ++i) j.press_in_inspector("GPS Track", 700);
    ASSERT_EQ(undo_depth(d.state()), full);
    ASSERT_FALSE(target(d.state(), "tile_map.marker_size"));
    j.press_in_inspector("Extra Small");
    EXPECT_EQ(last_label(d.state()), "Change Marker Size");
    EXPECT_EQ(target(d.state(), "tile_map.marker_size"), std::optional(1.0f));
}

TEST(ColorChooser, AnsweredColourIsStoredCancelStoresNothing) {
    for (bool cancel : {false, true}) {
        StyleJourney j;
        if (!cancel) j.answer = corvanta::ui::Rgb8{255, 107, 53};
        Driver& d = j.open();
        j.add_overlay("Speed Gauge");
        j.press_in_inspector("Angular Side Gauge");
        const ElementId gauge = *d.state().editor.selected_overlay;
        // A gradient fill has an end colour.
        ASSERT_TRUE(scroll_to(d, kInspector, "FILL", 150, 400));
        const auto gradient = text_below(d, "FILL", "Gradient");
        ASSERT_TRUE(gradient);
        d.click(*gradient);
        ASSERT_TRUE(scroll_to(d, kInspector, "End Color", 150, 450));
        const std::size_t depth = undo_depth(d.state());
        const auto before = j.element(gauge).style.angular_side_gauge;
        ASSERT_TRUE(before);
        const auto custom = text_below(d, "End Color", "Custom...");
        ASSERT_TRUE(custom);
        d.click(*custom);
        EXPECT_EQ(d.state().playback.state, PlaybackState::Paused);
        ASSERT_TRUE(j.answered(d));
        ASSERT_EQ(j.asked->size(), 1u);
        EXPECT_EQ(j.asked->list().at(0), (std::pair<std::string, std::string>{"Choose Gauge Fill End Color", "#6757FF"}));
        const auto& g = j.element(gauge).style.angular_side_gauge;
        if (cancel) {
            ASSERT_TRUE(g);
            EXPECT_EQ(g->fill_end_color, before->fill_end_color);
            EXPECT_EQ(undo_depth(d.state()), depth);
        } else {
            ASSERT_TRUE(g);
            EXPECT_EQ(g->fill_end_color, "#FF6B35");
            EXPECT_EQ(last_label(d.state()), "Change Gauge Fill Color");
        }
    }
}

TEST(ColorChooser, GlobalAccentChooserStartsAtTheCurrentColour) {
    StyleJourney j;
    j.answer = corvanta::ui::Rgb8{0, 0, 255};
    Driver& d = j.open();
    ASSERT_TRUE(d.click("rail_Overlays"));  // the inspector shows All Overlays
    ASSERT_TRUE(d.find("UNITS"));
    ASSERT_TRUE(scroll_to(d, kInspector, "Accent Color", 150, 620));  // the panel's end
    // The grid's second swatch, Cyan, after Orange: between the label and "Custom...".
    const auto label = d.centre("Accent Color");
    const auto custom = text_below(d, "Accent Color", "Custom...");
    ASSERT_TRUE(label && custom);
    std::vector<ui::Point> swatches;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Button) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return true;
        const auto c = chain.back().rect.center();
        if (c.x > 1100 && c.y > label->y && c.y < custom->y - 12) swatches.push_back(c);
        return true;
    });
    ASSERT_GE(swatches.size(), 2u);
    d.click(swatches[1]);
    d.click(*text_below(d, "Accent Color", "Custom..."));
    ASSERT_TRUE(j.answered(d));
    ASSERT_EQ(j.asked->size(), 1u);
    // Cyan is (0, 0.749, 1): each channel times 255 with the fraction dropped.
    EXPECT_EQ(j.asked->list().at(0), (std::pair<std::string, std::string>{"Choose Accent Color", "#00BEFF"}));
    EXPECT_EQ(d.state().preferences.ui.custom_accent_color_hex, "#0000FF");
    EXPECT_EQ(d.state().preferences.ui.accent_color_hex, "#0000FF");
}

}  // namespace
}  // namespace corvanta::app::style_testing

namespace corvanta::app::style_testing {
namespace {

TEST(ColorChooser, StartingColoursTitlesAndMissingElements) {
    Rig rig;  // every chooser is cancelled
    Driver d(rig.application({OverlayType::SpeedGauge, OverlayType::ElevationGraph, OverlayType::SpeedGraph}));
    const ElementId gauge = d.state().document.overlay.layout.elements[0].id;
    const ElementId graph = d.state().document.overlay.layout.elements[1].id;
    const ElementId speed_graph = d.state().document.overlay.layout.elements[2].id;
    d.send(StyleMessage::PickColour{StyleColour::ChangeThreeDDigitalWindColor, gauge});
    // A cancelled chooser answers with no message at all: wait until it was asked.
    ASSERT_TRUE(editor_testing::run_until(
        d, [&](const AppState&) { return rig.asked->size() > 0; }, 5s));
    d.send(StyleMessage::ChooseThreeDDigitalColor{1, graph});
    ASSERT_TRUE(editor_testing::run_until(
        d, [&](const AppState&) { return rig.asked->size() > 1; }, 5s));
    d.send(StyleMessage::ChooseRouteMapBaseColor{});
    ASSERT_TRUE(editor_testing::run_until(
        d, [&](const AppState&) { return rig.asked->size() > 2; }, 5s));
    d.send(StyleMessage::PickColour{StyleColour::ChangeSpeedGraphDotColor, speed_graph});
    ASSERT_TRUE(editor_testing::run_until(
        d, [&](const AppState&) { return rig.asked->size() > 3; }, 5s));
    const std::vector<std::pair<std::string, std::string>> expected{{"Choose 3D Digital Wind Color", "#59BFF2"},
                                                                    {"Completed segment color", "#FF2D28"},
                                                                    {"Choose Route Map Base Color", "#FFFFFF"},
                                                                    {"Choose Speed Graph Dot Color", "#FFFFFF"}};
    EXPECT_EQ(rig.asked->list(), expected);
    EXPECT_FALSE(d.state().document.overlay.layout.elements[0].style.voxel_luxe_wind_color);
    EXPECT_EQ(undo_depth(d.state()), 0u);
}

TEST(ColorChooser, MissingElementNeitherPausesNorAsks) {
    Rig rig;
    Driver d(rig.application({}));
    d.send(StyleMessage::PickColour{StyleColour::ChangeRetroPixelFireColor, ElementId::new_v4()});
    EXPECT_FALSE(d.settle(std::chrono::milliseconds(100)));
    EXPECT_EQ(rig.asked->size(), 0u);
    EXPECT_NE(d.state().playback.state, PlaybackState::Paused);
}

}  // namespace
}  // namespace corvanta::app::style_testing
