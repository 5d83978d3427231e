// Every kind of edit a user makes survives File > Save and File > Open in a fresh editor: made
// through the views (the inspector's controls, the menu bar, keys, the timeline, the picture, the
// sidebars' splitters, the layout editor and the dialogs), saved with Ctrl+S, and opened again,
// the editor writes the same project, its panels and inspector show the same texts, and the
// preview and the timeline draw the same pixels at the same instant. The user's preferences
// (units, accent, sidebar widths) are the same for both editors.
#include <SDL.h>
#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "app/animation_library/catalogue.h"
#include "app/project_io/apply_project.h"
#include "app/state/camera_edit_state.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/look/sidebar_texts.h"
#include "app_editor/camera_recording.h"
#include "app_editor/drawn_window.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/export_video_step.h"
#include "app_editor/journey_steps.h"
#include "app_editor/menu_driving.h"
#include "common/review_png.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_registration.h"
#include "core/json/json.h"
#include "project/autosave.h"
#include "ui/canvas.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
using compositor::layout::OverlayType;

// The texts one side draws and the other does not, for the failure message.
std::string text_difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::map<std::string, int> count;
    for (const auto& t : before) ++count[t];
    for (const auto& t : after) --count[t];
    std::string out;
    for (const auto& [t, n] : count)
        if (n != 0) out += fmt::format("\n    {} \"{}\" {}", n > 0 ? "before only" : "after only", t, std::abs(n));
    return out;
}

// Where two texts part, with a few lines of each from there, for the failure message.
std::string line_difference(const std::string& before, const std::string& after) {
    const auto lines = [](const std::string& t) {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (std::size_t at; (at = t.find('\n', from)) != std::string::npos; from = at + 1)
            out.push_back(t.substr(from, at - from));
        out.push_back(t.substr(from));
        return out;
    };
    const auto a = lines(before), b = lines(after);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out = fmt::format("\n  from line {}:", i + 1);
    for (std::size_t k = i; k < std::min(a.size(), i + 6); ++k) out += "\n    before: " + a[k];
    for (std::size_t k = i; k < std::min(b.size(), i + 6); ++k) out += "\n    after:  " + b[k];
    return out;
}

// The preferences another journey may have left on disk set back: imperial, no accent, no rider
// values, no auto sync on import and no labs. Both editors of a journey start from these.
void unchosen(preferences::AppPreferences& p) {
    p.ui.unit_system = project::DisplayUnitSystem::Imperial;
    p.ui.accent_color_hex = p.ui.custom_accent_color_hex = std::nullopt;
    p.ui.gradient_accent_color_hex = p.ui.custom_gradient_accent_color_hex = std::nullopt;
    p.ui.ftp = p.ui.cp = std::nullopt, p.ui.w_prime = std::nullopt, p.ui.max_hr = std::nullopt;
    p.ui.max_hr_offset = std::nullopt, p.ui.rider_weight_kg = std::nullopt;
    p.ui.auto_sync_on_import = false;
    p.labs.multi_track_telemetry = false;
    p.ui.left_sidebar_width = 280, p.ui.right_sidebar_width = 240;
}

JourneyStart unchosen_start() {
    JourneyStart start;
    start.preferences = unchosen;
    return start;
}

// What a save writes of the editor's document, less the times it stamps and the name.
std::string written(const AppState& s) {
    auto p = project_io::build_project(s);
    p.created_at = p.modified_at = {};
    p.name.clear();  // a save names an untitled project after its file
    // An open numbers the clips afresh: a clip is named by its place on the timeline.
    std::map<std::uint64_t, std::uint64_t> place;
    auto& tl = p.timeline;
    for (std::size_t i = 0; i < tl.clips.size(); ++i) place[tl.clips[i].id] = i, tl.clips[i].id = i;
    for (auto& g : tl.groups)
        for (auto& id : g.clip_ids) id = place.contains(id) ? place[id] : 1000 + id;
    if (tl.active_clip_id) tl.active_clip_id = place.contains(*tl.active_clip_id) ? place[*tl.active_clip_id] : 1000;
    auto text = project::project_to_text(p);
    return text ? *text : std::string("<not written>");
}

bool profiles_pending(const AppState& s) {
    const auto& b = s.derived_profiles.builds;
    return b.deferring || !b.wanted.empty() || !b.unanswered.empty();
}

// Where the inspector (the right sidebar) draws the first text shown as `text`, wherever its
// scroll has it.
std::optional<ui::Point> in_inspector(Driver& d, std::string_view text) {
    const ui::Size w = d.runtime().window();
    const float left = w.width - d.state().editor.right_sidebar_width;
    std::optional<ui::Point> at;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (at || n.kind != ui::Kind::Text || n.text.content != text) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return true;
        const ui::Point mid = chain.back().rect.center();
        if (mid.x >= left && mid.y > 60) at = mid;
        return true;
    });
    return at;
}

// What the inspector's scrolled panel shows of itself.
std::optional<ui::Rect> inspector_view(Driver& d) {
    std::optional<ui::Rect> out;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (out || !n.id.starts_with("inspector.scroll")) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty()) out = chain.back().rect;
        return true;
    });
    return out;
}

// Whether the rectangle lies where the inspector shows it; otherwise one turn of the wheel
// towards it.
bool shown_or_wheeled(Driver& d, const ui::Rect& r) {
    const auto view = inspector_view(d);
    if (!view) return false;
    if (r.y >= view->y + 2 && r.bottom() <= view->bottom() - 2) return true;
    d.input(ui::WheelScrolled{view->center(), 0, r.bottom() > view->bottom() - 2 ? -1.0f : 1.0f});
    d.advance(20ms, 10ms);
    return false;
}

// Wheels the inspector until the text is in its view and clicks it.
bool click_in_inspector(Driver& d, std::string_view text) {
    for (int i = 0; i < 200; ++i) {
        const auto at = in_inspector(d, text);
        if (!at || !inspector_view(d)) return false;
        if (shown_or_wheeled(d, {at->x - 1, at->y - 6, 2, 12})) {
            d.click(*at);
            d.advance(100ms, 10ms);
            return true;
        }
    }
    return false;
}

const compositor::layout::OverlayElement* first_of(const AppState& s, OverlayType kind) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.overlay_type == kind) return &e;
    return nullptr;
}

// The overlay's row picked in the Overlays tab, so that the inspector shows it.
bool inspect(Driver& d, OverlayType kind) {
    if (!d.find("rail_Overlays")) click_menu(d, "View", "Toggle Left Sidebar");
    if (!d.click("rail_Overlays")) return false;
    const auto* e = first_of(d.state(), kind);
    if (!e) return false;
    const std::string row = "overlay_row." + e->id.to_string();
    if (!scroll_into_view(d, row) || !d.click(row)) return false;
    d.advance(300ms, 20ms);
    return true;
}

// The timeline's zoom is the view's, not the project's: both sides draw it fitted to the project.
// Without an overlay to show, both sides show the Files tab and nothing selected.
void settle(Driver& d, std::optional<OverlayType> shown) {
    if (shown) {
        EXPECT_TRUE(inspect(d, *shown));
    } else {
        press(d, ui::keys::Escape);
        if (!d.find("+ Add Clip")) {
            EXPECT_TRUE(d.click("rail_Files"));
        }
    }
    d.advance(3s, 50ms);
    EXPECT_TRUE(d.click("zoom.fit"));
    d.advance(500ms, 20ms);
}

struct Edit {
    const char* name;
    std::optional<OverlayType> shown;  // the overlay the inspector shows before and after
    std::function<void(JourneyDriver&, FakeZenity&)> make;
    // The user's choices that outlive a project, as both editors start with them.
    std::function<void(preferences::AppPreferences&)> preferences{};
    bool edits_the_project = true;  // false: the row's choice is one of the preferences
    // What a project the user opens holds beside a clip and a Strava ride, for what only a file
    // or the Strava service brings (segments, Kelvo overlays); none: the clip and a ride file
    // are imported.
    std::function<void(AppState&)> opened_with{};
    // The video the row opens in place of the plain clip (a camera's 360 recording).
    std::function<fs::path()> recording{};
};

// The project of the row's first editor: the clip, a two-minute Strava ride and what the row adds.
void write_opened_project(const Edit& edit, const fs::path& clip, double clip_seconds, const fs::path& file) {
    AppState s = editor_state();
    s.screen = Screen::Editor;
    s.document.timeline.clips.push_back(
        timeline::Clip{.id = 1, .path = clip, .filename = clip.filename().string(), .duration = clip_seconds});
    auto ride = telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(northward_points(120, 10)),
                                                       {telemetry::ProjectTelemetryTrackSource::Strava{77, "Two Climbs"}});
    s.document.track_manager.add_track(std::move(ride));
    s.document.telemetry_track = s.document.track_manager.entries[0].track;
    s.document.telemetry_source = {"Two Climbs", std::nullopt, 77};
    // The layout an imported ride gets, so that the preview draws its readouts on both sides.
    s.document.overlay.layout = compositor::layout::overlay_layout::cycling_default_layout();
    edit.opened_with(s);
    auto record = project_io::build_project(s);
    ASSERT_TRUE(record.save(file));
}

// Two segments of the ride, both shown.
void two_segments(AppState& s) {
    for (int i = 0; i < 2; ++i) {
        strava_types::StravaSegment seg;
        seg.source_track_id = s.document.track_manager.entries[0].id;
        seg.segment_id = 10 + i;
        seg.name = i == 0 ? "Col du Test" : "Sprint Lane";
        seg.start_time_seconds = 2.0 + 20.0 * i;
        seg.end_time_seconds = 16.0 + 20.0 * i;
        seg.distance = 900.0f + 300.0f * i;
        seg.elapsed_time = 14;
        seg.visible = true;
        s.document.segments.push_back(seg);
    }
}

// A Kelvo overlay, on.
void kelvo_gauge(AppState& s) {
    auto overlays = json::parse(R"([{"id": "gauge", "definition": {"schema_version": 1, "metadata": {"name": "Gauge"},
        "layers": [{"id": "t1", "type": "text", "text": "Hi"}]}}])");
    ASSERT_TRUE(overlays);
    s.document.kelvo_overlays = compositor::overlay_records::read_kelvo_overlays(std::move(*overlays));
}

// The Animation overlay shown with an animation of the library (its inspector lists it only then).
void shown_animation(AppState& s) {
    auto& elements = s.document.overlay.layout.elements;
    const auto e =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::Lottie; });
    ASSERT_NE(e, elements.end());
    e->visible = true;
    e->lottie_config = compositor::layout::LottieConfig{std::string(animation_library::catalogue().at(1).id)};
    e->visibility_mode = compositor::layout::VisibilityMode::Timed;
    e->visibility_window = compositor::layout::VisibilityWindow{4.0, 7.0, 0.3f, 0.3f};
}

// A click on the timeline where its canvas draws (x, y) of its own.
bool click_timeline_at(Driver& d, float x, float y) {
    const auto widget = placed_and_shown(d, "timeline.widget");
    if (!widget) return false;
    d.click(ui::Point{widget->first.x + x, widget->first.y + y});
    d.advance(200ms, 20ms);
    return true;
}

// The ride's row on the timeline dragged by an end handle, `dx` pixels.
bool drag_ride_end(Driver& d, bool start_side, float dx) {
    const auto widget = placed_and_shown(d, "timeline.widget");
    const auto& c = d.state().editor.timeline_canvas;
    if (!widget || c.telemetry_tracks.empty()) return false;
    const auto& row = c.telemetry_tracks[0];
    const float x = c.x_of(row.offset + (start_side ? row.trim_start : row.trim_end)), y = c.bands().T + 20;
    const ui::Point from{widget->first.x + x, widget->first.y + y};
    drag_pointer(d, from, {from.x + dx, from.y});
    return true;
}

// The segment's block on the timeline clicked: it is shown or hidden.
bool click_segment_block(Driver& d, std::size_t i) {
    const auto& c = d.state().editor.timeline_canvas;
    const auto lanes = c.segment_lanes().lanes;
    const auto lane = std::find_if(lanes.begin(), lanes.end(), [&](const auto& l) { return l.first == i; });
    if (lane == lanes.end() || i >= c.segments.size()) return false;
    const float top = c.bands().S + 30 + 24.0f * static_cast<float>(lane->second);
    return click_timeline_at(d, c.x_of((c.segments[i].start + c.segments[i].end) / 2), top + 10);
}

// The first control of `kind` the inspector draws below the text, scrolled into its view; none
// when there is no such control.
std::optional<ui::Rect> control_below(Driver& d, std::string_view text, ui::Kind kind, std::size_t nth = 0) {
    const ui::Size w = d.runtime().window();
    for (int i = 0; i < 200; ++i) {
        const auto label = in_inspector(d, text);
        if (!label) return std::nullopt;
        std::vector<ui::Rect> found;
        const float left = w.width - d.state().editor.right_sidebar_width;
        ui::visit(d.runtime().tree(), [&](ui::Node& n) {
            if (n.kind != kind) return true;
            const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
            if (chain.empty()) return true;
            const ui::Rect r = chain.back().rect;
            if (r.x >= left && r.y > label->y && r.width > 4 && r.height > 4) found.push_back(r);
            return true;
        });
        std::sort(found.begin(), found.end(),
                  [](const ui::Rect& a, const ui::Rect& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
        if (found.size() <= nth) return std::nullopt;
        if (shown_or_wheeled(d, found[nth])) return found[nth];
    }
    return std::nullopt;
}

// The option at `index` of the pick list below the text.
bool pick_below(Driver& d, std::string_view text, std::size_t index) {
    const auto r = control_below(d, text, ui::Kind::PickList);
    if (!r) return false;
    d.click(r->center());
    d.advance(100ms, 10ms);
    // The open list draws its options under the box, one row each.
    ui::Node* list = nullptr;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::PickList) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty() && chain.back().rect == *r) list = &n;
        return list == nullptr;
    });
    if (!list || list->options.size() <= index) return false;
    const float size = list->text.size > 0 ? list->text.size : d.runtime().default_text_size();
    const ui::Size window = d.runtime().window();
    const ui::Rect menu = ui::pick_list_menu_rect(*list, *r, size, {0, 0, window.width, window.height});
    const float row = ui::pick_list_option_height(*list, size);
    d.click(ui::Point{menu.x + menu.width / 2, menu.y + row * (static_cast<float>(index) + 0.5f)});
    d.advance(100ms, 10ms);
    return true;
}

// The swatch at `index` below the text (the colour buttons are drawn 22 or 24 pixels square).
bool swatch_below(Driver& d, std::string_view text, std::size_t index) {
    for (std::size_t nth = 0; nth < 40; ++nth) {
        const auto r = control_below(d, text, ui::Kind::Button, nth);
        if (!r) return false;
        if (r->width != r->height || r->width < 22 || r->width > 24) continue;
        if (index-- > 0) continue;
        d.click(r->center());
        d.advance(100ms, 10ms);
        return true;
    }
    return false;
}

// The first clip picked on the timeline, so that the inspector shows it, and `act` there.
std::function<void(JourneyDriver&, FakeZenity&)> on_the_clip(std::function<void(JourneyDriver&)> act) {
    return [act](JourneyDriver& d, FakeZenity&) {
        const auto at = clip_bar_point(d, 0);
        ASSERT_TRUE(at);
        d.click(*at);
        d.advance(300ms, 20ms);
        act(d);
    };
}

// The All Overlays panel of the Overlays tab, and `act` there.
std::function<void(JourneyDriver&, FakeZenity&)> in_all_overlays(std::function<void(JourneyDriver&)> act) {
    return [act](JourneyDriver& d, FakeZenity&) {
        ASSERT_TRUE(d.click("rail_Overlays"));
        ASSERT_TRUE(d.click("All Overlays"));
        d.advance(300ms, 20ms);
        act(d);
    };
}

// The overlay shown in the inspector and its texts clicked in turn.
std::function<void(JourneyDriver&, FakeZenity&)> in_inspector_of(OverlayType kind, std::vector<std::string> clicks) {
    return [kind, clicks](JourneyDriver& d, FakeZenity&) {
        ASSERT_TRUE(inspect(d, kind));
        for (const auto& text : clicks) ASSERT_TRUE(click_in_inspector(d, text)) << text;
    };
}

// The text typed into the field with the id, in place of what it held, and Return pressed.
bool type_into(Driver& d, std::string_view id, const std::string& text) {
    if (!scroll_into_view(d, id) || !d.click(id)) return false;
    d.key('a', ui::Modifiers{.ctrl = true});
    d.type(text);
    d.key(ui::keys::Return);
    d.advance(200ms, 10ms);
    return true;
}

// The library's card of the second animation picked and applied, once the library is open.
void pick_from_library(JourneyDriver& d) {
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.pump(), d.find("Apply") != nullptr; }));
    const auto& entries = animation_library::catalogue();
    ASSERT_GT(entries.size(), 1u);
    ASSERT_TRUE(d.click("animation_card." + std::string(entries[1].id)));
    d.advance(100ms, 10ms);
    ASSERT_TRUE(d.click("Apply"));
    d.advance(300ms, 20ms);
}

// A second ride added beside the first from the Files tab's Add Telemetry (a labs choice).
void add_second_ride(JourneyDriver& d, FakeZenity& zenity) {
    zenity.answer_telemetry(make_gpx("saved_edits_second_ride.gpx", 100, 4));
    if (!d.find("Add Telemetry")) {
        ASSERT_TRUE(d.click("rail_Files"));
    }
    ASSERT_TRUE(scroll_into_view(d, "Add Telemetry"));
    ASSERT_TRUE(d.click("Add Telemetry"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }));
    d.advance(300ms, 20ms);
}

// The nth button (in drawing order) inside the node with the id, clicked where it is drawn.
bool click_button_in(Driver& d, std::string_view id, std::size_t nth) {
    ui::Node* root = d.find(id);
    if (!root) return false;
    std::optional<ui::Point> at;
    std::size_t seen = 0;
    ui::visit(*root, [&](ui::Node& n) {
        if (at || n.kind != ui::Kind::Button) return !at;
        if (seen++ != nth) return true;
        const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (!chain.empty()) at = chain.back().rect.center();
        return false;
    });
    if (!at) return false;
    d.click(*at);
    d.advance(100ms, 10ms);
    return true;
}

// The kind added from the Add Overlay drawer of the Overlays tab, and the drawer closed.
void add_overlay(JourneyDriver& d, std::string_view name) {
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(add_from_drawer(d, name)) << name;
    d.advance(300ms, 20ms);
    if (d.state().editor.add_overlay_drawer_open) {
        ASSERT_TRUE(d.click("Add Overlay"));
    }
}

// A rider's value typed in the inspector of the kind added for it: its first button (Configure
// or Set) opened the field.
std::function<void(JourneyDriver&, FakeZenity&)> rider_value(std::string kind_name, OverlayType kind, std::string configure,
                                                             std::string field, std::string typed) {
    return [=](JourneyDriver& d, FakeZenity&) {
        add_overlay(d, kind_name);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(inspect(d, kind));
        ASSERT_TRUE(click_in_inspector(d, configure)) << configure;
        ASSERT_TRUE(type_into(d, "inline_edit." + field, typed)) << field;
    };
}

// Whether the camera data of every 360 recording on the timeline has been read or refused.
bool camera_data_read(const AppState& s) {
    for (const auto& c : s.document.timeline.clips)
        if (c.path.extension() == ".insv" && !s.camera.rigs.count(c.path) && !s.camera.failed_recordings.count(c.path))
            return false;
    return true;
}

// The splitter beside a sidebar dragged `dx` pixels, as a hand drags it.
bool drag_splitter(Driver& d, bool right, float dx) {
    const auto side = placed_and_shown(d, right ? "tour_right_sidebar" : "tour_left_sidebar");
    if (!side) return false;
    // The splitter is the thin bar between the sidebar and the preview.
    const ui::Rect r = side->first;
    const ui::Point from{right ? r.x - 2 : r.right() + 2, r.center().y};
    drag_pointer(d, from, {from.x + dx, from.y});
    d.advance(100ms, 10ms);
    return true;
}

// The ride's row on the timeline clicked, so that the inspector shows the ride.
bool pick_ride(Driver& d) {
    const auto& c = d.state().editor.timeline_canvas;
    if (c.telemetry_tracks.empty()) return false;
    const auto& row = c.telemetry_tracks[0];
    if (!click_timeline_at(d, c.x_of(row.offset + row.trim_start) + 30, c.bands().T + 20)) return false;
    return d.state().editor.selected_telemetry_track == row.id;
}

// A click on the timeline's ruler at `seconds`: the playhead goes there.
bool ruler_to(Driver& d, double seconds) { return click_timeline_at(d, d.state().editor.timeline_canvas.x_of(seconds), 12); }

void with_tracks(preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; }

const std::vector<Edit>& edits() {
    static const std::vector<Edit> table = {
        {"Nothing", OverlayType::SpeedGauge, [](JourneyDriver&, FakeZenity&) {}, {}, false},
        {"MetricUnits", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) { ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)")); }},
        {"PreferredAccent", std::nullopt, [](JourneyDriver&, FakeZenity&) {},
         [](preferences::AppPreferences& p) { p.ui.accent_color_hex = "#3366FF"; }, false},
        {"PreferredMetricUnits", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(inspect(d, OverlayType::SpeedGauge));
             EXPECT_TRUE(in_inspector(d, "Auto (km/h)")) << "the preferred units are not the project's";
         },
         [](preferences::AppPreferences& p) { p.ui.unit_system = project::DisplayUnitSystem::Metric; }, false},
        {"PreferredRiderValues", OverlayType::PowerZones, [](JourneyDriver& d, FakeZenity&) { add_overlay(d, "Power Zone"); },
         // The preferred max HR is no start value of a project: an open takes it where the file has none.
         [](preferences::AppPreferences& p) { p.ui.ftp = 265, p.ui.w_prime = 21000, p.ui.rider_weight_kg = 72.5f; }},
        {"Sport", std::nullopt, [](JourneyDriver& d, FakeZenity&) { ASSERT_TRUE(choose(d, "header.sport", "Running")); }},
        {"SyncOffset", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             for (int i = 0; i < 3; ++i) press(d, ']');
         }},
        {"TimedVisibility", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Timed"})},
        {"Hidden", std::nullopt, in_inspector_of(OverlayType::SpeedGauge, {"Visible"})},
        {"Locked", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Lock Position"})},
        {"ElementUnits", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"km/h"})},
        {"Look", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Cyberpunk"})},
        {"DisplayToggles", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Dual Units"})},
        {"BoldLabels", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Bold Labels"})},
        {"Decimal", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Decimal"})},
        {"AccentOverride", OverlayType::SpeedGauge, in_inspector_of(OverlayType::SpeedGauge, {"Override"})},
        {"Moved", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(start_layout_editing(d));
             const auto* e = first_of(d.state(), OverlayType::SpeedGauge);
             ASSERT_TRUE(e);
             ASSERT_TRUE(drag_overlay(d, e->id, -80, -60));
             d.advance(200ms, 20ms);
             ASSERT_TRUE(d.click("Done editing"));
         }},
        {"ExportRange", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             press(d, 'i');
             ASSERT_TRUE(d.click("transport.forward"));
             d.advance(300ms);
             press(d, 'o');
         }},
        {"AspectRatio", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) { ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait")); }},
        {"MovedInAnAspect", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             // The layout of 9:16 moved, that of the clip's own shape left as it was.
             ASSERT_TRUE(choose(d, "header.aspect", "9:16 Portrait"));
             ASSERT_TRUE(start_layout_editing(d));
             const auto* e = first_of(d.state(), OverlayType::SpeedGauge);
             ASSERT_TRUE(e);
             ASSERT_TRUE(drag_overlay(d, e->id, 40, -60));
             d.advance(200ms, 20ms);
             ASSERT_TRUE(d.click("Done editing"));
             ASSERT_TRUE(choose(d, "header.aspect", "Original"));
         }},
        {"Muted", std::nullopt, [](JourneyDriver& d, FakeZenity&) { ASSERT_TRUE(d.click("preview.mute")); }},
        {"RideTrimmed", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(drag_ride_end(d, true, 60));
             ASSERT_TRUE(drag_ride_end(d, false, -120));
             const auto& trim = d.state().document.track_manager.entries.at(0).trim;
             ASSERT_TRUE(trim) << "the drags trimmed nothing";
         }},
        {"SplitClip", std::nullopt, [](JourneyDriver& d, FakeZenity&) { press(d, 'b'); }},
        {"Preset", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(d.click("rail_Overlays"));
             ASSERT_TRUE(open_preset_panel(d));
             ASSERT_TRUE(apply_preset(d, compositor::layout::preset::builtin::full_dashboard_preset().id));
         }},
        {"AddedOverlay", OverlayType::SpeedTrail,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(d.click("rail_Overlays"));
             ASSERT_TRUE(add_from_drawer(d, "Speed Trail"));
             d.advance(300ms, 20ms);
             if (d.state().editor.add_overlay_drawer_open) {
                 ASSERT_TRUE(d.click("Add Overlay"));
             }
         }},
        {"FlipClip", std::nullopt, on_the_clip([](JourneyDriver& d) { ASSERT_TRUE(click_in_inspector(d, "Flip Horizontal")); })},
        {"ClipToPlayhead", std::nullopt,
         on_the_clip([](JourneyDriver& d) { ASSERT_TRUE(click_in_inspector(d, "To Playhead")); })},
        {"ClipOrder", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             press(d, 'b');  // two clips from one, the second then moved before the first
             const auto at = clip_bar_point(d, 1);
             ASSERT_TRUE(at);
             d.click(*at);
             d.advance(300ms, 20ms);
             ASSERT_TRUE(click_in_inspector(d, "Earlier"));
         }},
        {"ClipGroup", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             press(d, 'b');  // two clips from one, picked together and grouped
             const auto a = clip_bar_point(d, 0), b = clip_bar_point(d, 1);
             ASSERT_TRUE(a && b);
             d.click(*a);
             d.advance(100ms, 10ms);
             SDL_SetModState(KMOD_LSHIFT);  // the timeline reads Shift from the keyboard's state
             d.click(*b);
             SDL_SetModState(KMOD_NONE);
             d.advance(300ms, 20ms);
             ASSERT_TRUE(click_in_inspector(d, "Group Selected"));
             ASSERT_EQ(d.state().document.timeline.groups.size(), 1u);
         }},
        {"ClipOffset", std::nullopt, on_the_clip([](JourneyDriver& d) { ASSERT_TRUE(click_in_inspector(d, "+1s")); })},
        {"Theme", std::nullopt, in_all_overlays([](JourneyDriver& d) { ASSERT_TRUE(click_in_inspector(d, "Retro Pixel")); })},
        {"Font", std::nullopt, in_all_overlays([](JourneyDriver& d) { ASSERT_TRUE(pick_below(d, "FONT", 2)); })},
        {"AccentColour", std::nullopt,
         in_all_overlays([](JourneyDriver& d) { ASSERT_TRUE(swatch_below(d, "Accent Color", 3)); })},
        {"ElementFont", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(inspect(d, OverlayType::SpeedGauge));
             ASSERT_TRUE(pick_below(d, "FONT", 2));
         }},
        {"ElementAccent", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(inspect(d, OverlayType::SpeedGauge));
             ASSERT_TRUE(click_in_inspector(d, "Override"));
             ASSERT_TRUE(swatch_below(d, "ACCENT COLOR", 4));
         }},
        {"MaxSpeed", OverlayType::SpeedGauge,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(inspect(d, OverlayType::SpeedGauge));
             ASSERT_TRUE(click_in_inspector(d, "Custom"));
             ASSERT_TRUE(type_into(d, "inline_edit.Max Speed", "45"));
             ASSERT_TRUE(first_of(d.state(), OverlayType::SpeedGauge)->style.speed_gauge_max_mps ||
                         d.state().document.overlay.styles.speed_gauge_max_mps);
         }},
        {"MaxHr", OverlayType::HeartRateZone,
         rider_value("Heart Rate Zone", OverlayType::HeartRateZone, "Configure Max HR", "Max HR", "178")},
        {"Ftp", OverlayType::PowerZones, rider_value("Power Zone", OverlayType::PowerZones, "Configure FTP", "FTP", "265")},
        {"TrimmedClip", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             // Cut at 10 s and 20 s; the first and the last part removed leave the middle's media.
             press(d, 'b');
             ASSERT_TRUE(d.click("transport.forward"));
             d.advance(300ms);
             press(d, 'b');
             ASSERT_EQ(d.state().document.timeline.clips.size(), 3u);
             remove_clip(d, 2);
             remove_clip(d, 0);
             ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
             const auto& c = d.state().document.timeline.clips[0];
             ASSERT_TRUE(c.source_in && c.source_out) << "the clip left is not a cut one";
         }},
        {"AnimationTrack", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(d.click("rail_Animations"));
             ASSERT_TRUE(d.click("animations.add_track"));
             d.advance(200ms, 20ms);
             ASSERT_TRUE(d.click("Add Animation"));
             pick_from_library(d);
             if (::testing::Test::HasFatalFailure()) return;
             const auto& tracks = d.state().document.animation_tracks.tracks;
             ASSERT_EQ(tracks.size(), 1u);
             ASSERT_EQ(tracks[0].clips.size(), 1u) << "no animation on the track";
         }},
        {"AnimationTrackLooks", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(d.click("rail_Animations"));
             ASSERT_TRUE(d.click("animations.add_track"));
             d.advance(200ms, 20ms);
             ASSERT_EQ(d.state().document.animation_tracks.tracks.size(), 1u);
             // The header's buttons after the name: colour swatch, eye, lock, bin.
             const std::string header = fmt::format("animation_track.{}", d.state().document.animation_tracks.tracks[0].id);
             for (const std::size_t nth : {2u, 3u, 4u}) ASSERT_TRUE(click_button_in(d, header, nth)) << nth;
             const auto& t = d.state().document.animation_tracks.tracks[0];
             EXPECT_FALSE(t.visible);
             EXPECT_TRUE(t.locked);
         }},
        {"SecondRide", std::nullopt, add_second_ride, with_tracks},
        {"SecondRideActive", std::nullopt,
         [](JourneyDriver& d, FakeZenity& zenity) {
             add_second_ride(d, zenity);
             if (::testing::Test::HasFatalFailure()) return;
             const auto second = d.state().document.track_manager.entries[1].id;
             ASSERT_TRUE(d.click(views::side_panel_name(d.state().document.track_manager.entries[1].name)));
             ASSERT_EQ(d.state().document.track_manager.primary_track_id, second);
         },
         with_tracks},
        {"MergedRides", std::nullopt,
         [](JourneyDriver& d, FakeZenity& zenity) {
             add_second_ride(d, zenity);
             if (::testing::Test::HasFatalFailure()) return;
             ASSERT_TRUE(scroll_into_view(d, "Merge Telemetry"));
             ASSERT_TRUE(d.click("Merge Telemetry"));
             ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.tracks_merged; }));
         },
         with_tracks},
        {"SegmentPicked",
         std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(click_segment_block(d, 1));
             ASSERT_FALSE(d.state().document.segments[1].visible) << "the click missed the block";
         },
         {},
         true,
         two_segments},
        {"SegmentsCollapsed",
         std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             const auto& c = d.state().editor.timeline_canvas;
             ASSERT_TRUE(click_timeline_at(d, c.x_of(1.0), c.bands().S + 14));
             ASSERT_TRUE(d.state().document.segments_collapsed) << "the click missed the header";
         },
         {},
         true,
         two_segments},
        {"KelvoOverlayOff",
         std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(d.click("rail_Overlays"));
             ASSERT_TRUE(d.click("All Overlays"));
             ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.pump(), d.find("kelvo.switch.gauge") != nullptr; }));
             ASSERT_TRUE(scroll_into_view(d, "kelvo.switch.gauge"));
             ASSERT_TRUE(d.click("kelvo.switch.gauge"));
             ASSERT_FALSE(d.state().document.kelvo_overlays.items.at(0).enabled);
         },
         {},
         true,
         kelvo_gauge},
        {"ReplaceRide", std::nullopt,
         [](JourneyDriver& d, FakeZenity& zenity) {
             zenity.answer_telemetry(make_gpx("saved_edits_other_ride.gpx", 90, 7));
             ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
             ASSERT_TRUE(answer_replace_ride(d));
             ASSERT_TRUE(run_until(d, [](const AppState& s) {
                 return !s.document.track_manager.entries.empty() &&
                        s.document.track_manager.entries.front().name.find("other") != std::string::npos;
             }));
         }},
        {"DriftCorrected", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(pick_ride(d));
             if (!in_inspector(d, "Set Start Drift")) {
                 ASSERT_TRUE(click_in_inspector(d, "DRIFT CORRECTION"));
             }
             ASSERT_TRUE(ruler_to(d, 5.0));
             ASSERT_TRUE(click_in_inspector(d, "Set Start Drift"));
             ASSERT_TRUE(ruler_to(d, 40.0));
             ASSERT_TRUE(click_in_inspector(d, "Set End Drift"));
             ASSERT_TRUE(click_in_inspector(d, "+1s"));
             const auto& drift = d.state().document.track_manager.entries.at(0).drift_correction;
             ASSERT_TRUE(drift && drift->end_adjustment_seconds > 0.5) << "no drift was set";
         }},
        {"RaceGoal", OverlayType::FinishProjection,
         [](JourneyDriver& d, FakeZenity&) {
             // A race goal is a runner's: the kinds that show it are offered for running.
             ASSERT_TRUE(choose(d, "header.sport", "Running"));
             if (!first_of(d.state(), OverlayType::FinishProjection) ||
                 !first_of(d.state(), OverlayType::FinishProjection)->visible)
                 add_overlay(d, "Finish Projection");
             if (::testing::Test::HasFatalFailure()) return;
             ASSERT_TRUE(inspect(d, OverlayType::FinishProjection));
             ASSERT_TRUE(click_in_inspector(d, "10K"));
             ASSERT_TRUE(click_in_inspector(d, "Goal time"));
             ASSERT_TRUE(type_into(d, "inline_edit.Goal time", "48:30"));
             ASSERT_EQ(d.state().document.overlay.target_finish_seconds, std::optional<std::uint32_t>(48 * 60 + 30));
             ASSERT_TRUE(d.state().document.overlay.target_distance_m);
         }},
        {"SegmentTheme",
         OverlayType::SegmentBanner,
         in_inspector_of(OverlayType::SegmentBanner, {"LED"}),
         {},
         true,
         two_segments},
        {"SegmentResultHold",
         OverlayType::SegmentResult,
         in_inspector_of(OverlayType::SegmentResult, {"10s"}),
         {},
         true,
         two_segments},
        {"SidebarWidths", std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(drag_splitter(d, false, 90));
             ASSERT_TRUE(drag_splitter(d, true, -70));
             ASSERT_GT(d.state().editor.left_sidebar_width, 330);
             ASSERT_GT(d.state().editor.right_sidebar_width, 280);
         }},
        {"AnimationLoops",
         OverlayType::Lottie,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(inspect(d, OverlayType::Lottie));
             ASSERT_TRUE(click_in_inspector(d, "Loop"));
             const auto* e = first_of(d.state(), OverlayType::Lottie);
             ASSERT_TRUE(e && e->lottie_config);
             ASSERT_EQ(e->lottie_config->playback_mode, compositor::layout::LottiePlaybackMode::Loop);
         },
         {},
         true,
         shown_animation},
        {"Reframed360",
         std::nullopt,
         [](JourneyDriver& d, FakeZenity&) {
             ASSERT_TRUE(run_until(d, camera_data_read));
             ASSERT_TRUE(d.state().camera.rigs.count(d.state().document.timeline.clips.at(0).path));
             press(d, 'r');
             const auto picture = d.centre("preview.reframe");
             ASSERT_TRUE(picture) << "no reframing on the picture";
             // The wheel widens the clip's own view; a drag then aims a Shot at the playhead.
             d.move(*picture);
             d.input(ui::WheelScrolled{*picture, 0, -3, false});
             drag_pointer(d, *picture, {picture->x - 160, picture->y + 40}, 8);
             d.advance(200ms, 20ms);
             press(d, 'r');
             const auto& reframe = d.state().document.timeline.clips.at(0).reframe;
             ASSERT_TRUE(reframe && !reframe->shots.empty()) << "the drag aimed nothing";
             EXPECT_GT(reframe->base.hfov_deg, 100.0) << "the wheel zoomed nothing";
         },
         {},
         true,
         {},
         [] { return camera_recording("VID_20240602_090000_00_021.insv", true, 2); }},
    };
    return table;
}

enum class WayBack { SavedAndOpened, AutosavedAndRecovered };

class SavedEditsJourney : public ScriptedPlayersJourney, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        ScriptedPlayersJourney::SetUp();
        std::error_code ec;
        fs::remove_all(*corvanta::project::autosave_folder(), ec);  // no other row's work to recover
    }
    // A row's preferences (labs, rider values, accent) are left to no journey after it.
    void TearDown() override {
        write_returning_user_preferences(unchosen_start());
        ScriptedPlayersJourney::TearDown();
    }

    // The row's edit made, the work saved (or autosaved and the editor gone as after a kill),
    // and brought back in a fresh editor that must show and draw what the first one did.
    void edit_and_bring_back(WayBack way) {
        compositor::renders::register_readout_renders();
        const Edit& edit = edits()[GetParam()];
        const fs::path clip = edit.recording ? edit.recording() : make_clip("saved_edits.mp4", 1),
                       ride = make_gpx("saved_edits_ride.gpx", 120);
        ASSERT_FALSE(clip.empty());
        const fs::path file = test_home() / fmt::format("Saved {}.cvproj", edit.name);
        fs::remove(file);

        // A colour or unit a row before this one chose is no choice of this one.
        JourneyStart start;
        start.preferences = [&edit](preferences::AppPreferences& p) {
            unchosen(p);
            if (edit.preferences) edit.preferences(p);
        };
        Drawn before;
        std::string before_written;
        if (edit.opened_with) write_opened_project(edit, clip, opener->duration, file);
        if (::testing::Test::HasFatalFailure()) return;
        {
            JourneyDriver d(journey_editor(opener, start));
            if (edit.opened_with) {
                // The save goes back to the file opened.
                zenity.answer_project(file);
                ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
                ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file; }));
                ASSERT_TRUE(run_until(
                    d, [](const AppState& s) { return !profiles_pending(s); }, 30s));
            } else {
                open_clip_and_ride(d, zenity, clip, ride);
            }

            ASSERT_TRUE(d.click("transport.forward"));
            d.advance(300ms);
            const std::string unedited = written(d.state());
            edit.make(d, zenity);
            if (::testing::Test::HasFatalFailure()) return;
            if (way == WayBack::SavedAndOpened) {
                if (!edit.opened_with) zenity.answer_save(file);
                d.key('s', ui::Modifiers{.ctrl = true});
                ASSERT_TRUE(run_until(
                    d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
            } else {
                d.advance(31s, 500ms);  // the autosave timer comes due; the write is done on a worker
                ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.lifecycle.last_autosave.has_value(); }));
            }
            settle(d, edit.shown);
            before = drawn(d);
            before_written = written(d.state());
            if (edit.edits_the_project) {
                EXPECT_NE(before_written, unedited) << "the edit changed nothing";
            }
        }

        JourneyDriver d(journey_editor(opener, start));
        if (way == WayBack::SavedAndOpened) {
            zenity.answer_project(file);
            ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
            ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file; }));
        } else {
            ASSERT_TRUE(d.click("Recover Unsaved Work"));
            ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.screen == Screen::Editor; }));
        }
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return !profiles_pending(s) && camera_data_read(s); }, 30s));
        settle(d, edit.shown);
        const Drawn after = drawn(d);

        const std::string after_written = written(d.state());
        EXPECT_TRUE(before_written == after_written)
            << "the project written differs:" << line_difference(before_written, after_written);
        EXPECT_EQ(before.texts, after.texts) << text_difference(before.texts, after.texts);
        ASSERT_EQ(before.canvases.size(), after.canvases.size());
        for (const auto& [path, pixels] : before.canvases) {
            ASSERT_TRUE(after.canvases.contains(path)) << path;
            if (after.canvases.at(path) == pixels) continue;
            ADD_FAILURE() << "the canvas at " << path << " draws otherwise when back";
            const int w = before.widths.at(path);
            for (const auto& [side, shown] : {std::pair{"before", &pixels}, std::pair{"after", &after.canvases.at(path)}}) {
                std::vector<std::uint8_t> rgba = *shown;
                for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
                std::string name = fmt::format("saved_edits_{}_{}_{}.png", edit.name, path, side);
                std::replace_if(
                    name.begin(), name.end(), [](char c) { return c == '#' || c == '/'; }, '_');
                corvanta::testing::write_review_png(name, rgba, w, static_cast<int>(rgba.size() / 4 / w));
            }
        }
    }
};

TEST_P(SavedEditsJourney, ReopenedProjectShowsAndDrawsTheSame) { edit_and_bring_back(WayBack::SavedAndOpened); }

TEST_P(SavedEditsJourney, RecoveredWorkShowsAndDrawsTheSame) { edit_and_bring_back(WayBack::AutosavedAndRecovered); }

// A few of the edits exported before the save and again after the reopen: the files' frames are
// the same.
TEST_F(ScriptedPlayersJourney, ReopenedProjectExportsTheSameFrames) {
    compositor::renders::register_readout_renders();
    constexpr int kW = 640, kH = 360;
    const fs::path clip = grey_clip("saved_edits_grey.mp4", 2, kW, kH), ride = make_gpx("saved_edits_ride.gpx", 120);
    ASSERT_FALSE(clip.empty());
    opener->duration = 2;
    opener->width = kW, opener->height = kH;
    const fs::path folder = test_home() / "saved_edits_exports";
    for (const std::string_view name : {"Look", "MetricUnits", "Moved", "PreferredAccent", "Font"}) {
        SCOPED_TRACE(name);
        const auto row = std::find_if(edits().begin(), edits().end(), [&](const Edit& e) { return e.name == name; });
        ASSERT_NE(row, edits().end());
        const Edit& edit = *row;
        JourneyStart start = quick_exports_into(folder);
        const auto quick = start.preferences;
        start.preferences = [&edit, quick](preferences::AppPreferences& p) {
            quick(p);
            unchosen(p);
            if (edit.preferences) edit.preferences(p);
        };
        const fs::path file = test_home() / fmt::format("Exported {}.cvproj", edit.name);
        const fs::path before = folder / fmt::format("{} before.mp4", edit.name),
                       after = folder / fmt::format("{} after.mp4", edit.name);
        fs::remove(file), fs::remove(before), fs::remove(after);
        {
            JourneyDriver d(journey_editor(opener, start));
            open_clip_and_ride(d, zenity, clip, ride);
            edit.make(d, zenity);
            if (::testing::Test::HasFatalFailure()) return;
            zenity.answer_save(file);
            d.key('s', ui::Modifiers{.ctrl = true});
            ASSERT_TRUE(run_until(
                d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
            ASSERT_FALSE(export_video(d, before).empty());
        }
        {
            zenity.answer_project(file);
            JourneyDriver d(journey_editor(opener, start));
            ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
            ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file; }));
            ASSERT_TRUE(run_until(
                d, [](const AppState& s) { return !profiles_pending(s); }, 30s));
            ASSERT_FALSE(export_video(d, after).empty());
        }
        for (const double t : {0.5, 1.5}) {
            const std::string was = frame_at(before, t, kW, kH), is = frame_at(after, t, kW, kH);
            ASSERT_EQ(was.size(), std::size_t(kW * kH * 3)) << t;
            EXPECT_EQ(differing_pixels(was, is, kW, 3, {0, 0, kW, kH}), 0) << "the frames at " << t << " s differ";
        }
    }
}

// A project file broken or edited by hand: File > Open Project... says what is wrong with it, and
// the project that is open stays open as it was, the file stays as it is and off the recent list.
TEST_F(ScriptedPlayersJourney, ABrokenProjectFileSaysWhatIsWrongAndHarmsNothing) {
    compositor::renders::register_readout_renders();
    const fs::path clip = make_clip("saved_edits.mp4", 1), ride = make_gpx("saved_edits_ride.gpx", 120);
    const fs::path good = test_home() / "Kept Open.cvproj";
    fs::remove(good);
    JourneyDriver d(journey_editor(opener, unchosen_start()));
    open_clip_and_ride(d, zenity, clip, ride);
    zenity.answer_save(good);
    d.key('s', ui::Modifiers{.ctrl = true});
    ASSERT_TRUE(
        run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == good && !s.lifecycle.has_unsaved_changes; }));
    std::string text;
    {
        std::ifstream in(good, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string out = text;
        const auto at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) out.replace(at, from.size(), to);
        return out;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"cut off half way", text.substr(0, text.size() / 2)},
        {"a number that is a word", replaced("\"last_position\": ", "\"last_position\": \"ten\", \"was\": ")},
        {"a list that is a number", replaced("\"clips\": [", "\"clips\": 4, \"old_clips\": [")},
        {"a look no version has", replaced("\"speedometer_style\": \"modern\"", "\"speedometer_style\": \"neon\"")},
        {"an overlay kind no version has", replaced("\"overlay_type\": \"speed_gauge\"", "\"overlay_type\": \"warp_drive\"")},
    };
    const std::string kept = written(d.state());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bad = test_home() / fmt::format("Hand Edited {}.cvproj", c.what);
        { std::ofstream(bad, std::ios::binary) << c.text; }
        zenity.answer_project(bad);
        const std::uint64_t shown_before = d.state().notice_sequence;
        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return !s.lifecycle.opening && s.editor.status_notice && s.editor.status_notice->sequence > shown_before;
        })) << "the open ended without a word";
        d.advance(200ms, 20ms);
        const std::string error = d.state().editor.status_notice->text;
        EXPECT_TRUE(error.starts_with("Failed to open project: ")) << error;
        const Drawn shown = drawn(d);
        EXPECT_NE(std::find(shown.texts.begin(), shown.texts.end(), error), shown.texts.end()) << "not shown: " << error;
        EXPECT_EQ(d.state().lifecycle.project_path, good);
        EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
        EXPECT_EQ(written(d.state()), kept) << "the open project changed";
        std::ifstream in(bad, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << "the file was rewritten";
        for (const auto& r : d.state().preferences.recent_projects) EXPECT_NE(r.path, bad);
    }
}

// Undo after an open takes back nothing from before it: neither the saved project's own edits nor
// the work the open replaced (dropped with Don't Save).
TEST_F(ScriptedPlayersJourney, UndoAfterAnOpenBringsBackNothingFromBeforeIt) {
    compositor::renders::register_readout_renders();
    const fs::path clip = make_clip("saved_edits.mp4", 1), ride = make_gpx("saved_edits_ride.gpx", 120);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Undo After Open.cvproj";
    fs::remove(file);
    const JourneyStart start = unchosen_start();

    std::string saved;
    {
        JourneyDriver d(journey_editor(opener, start));
        open_clip_and_ride(d, zenity, clip, ride);
        ASSERT_TRUE(inspect(d, OverlayType::SpeedGauge));
        ASSERT_TRUE(click_in_inspector(d, "Cyberpunk"));
        zenity.answer_save(file);
        d.key('s', ui::Modifiers{.ctrl = true});
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
        saved = written(d.state());

        // More work, not saved, then the saved file opened over it.
        for (int i = 0; i < 3; ++i) press(d, ']');
        ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
        ASSERT_FALSE(written(d.state()) == saved);
        zenity.answer_project(file);
        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.pump(), d.find("unsaved.dont_save") != nullptr; }))
            << "the open asked nothing about the unsaved work";
        ASSERT_TRUE(d.click("unsaved.dont_save"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return s.lifecycle.project_path == file && !s.lifecycle.opening && !s.lifecycle.has_unsaved_changes;
        }));
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return !profiles_pending(s); }, 30s));
        d.advance(500ms, 20ms);
        ASSERT_TRUE(written(d.state()) == saved) << line_difference(saved, written(d.state()));
        for (int i = 0; i < 5; ++i) press(d, 'z', true);
        d.advance(300ms, 20ms);
        EXPECT_TRUE(written(d.state()) == saved)
            << "undo after the open changed the project:" << line_difference(saved, written(d.state()));
        EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
    }

    // In a fresh editor the same.
    JourneyDriver d(journey_editor(opener, start));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file; }));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return !profiles_pending(s); }, 30s));
    for (int i = 0; i < 5; ++i) press(d, 'z', true);
    d.advance(300ms, 20ms);
    EXPECT_TRUE(written(d.state()) == saved) << line_difference(saved, written(d.state()));
    EXPECT_FALSE(d.state().lifecycle.has_unsaved_changes);
}

// A project saved in metric by a user who prefers metric, opened by one who prefers imperial:
// it stays metric, in the file, the inspector and the preview.
TEST_F(ScriptedPlayersJourney, AMetricProjectOpenedUnderAnImperialPreferenceStaysMetric) {
    compositor::renders::register_readout_renders();
    const fs::path clip = make_clip("saved_edits.mp4", 1), ride = make_gpx("saved_edits_ride.gpx", 120);
    ASSERT_FALSE(clip.empty());
    const fs::path file = test_home() / "Metric Kept.cvproj";
    fs::remove(file);
    const auto preferring = [](project::DisplayUnitSystem units) {
        JourneyStart start;
        start.preferences = [units](preferences::AppPreferences& p) {
            unchosen(p);
            p.ui.unit_system = units;
        };
        return start;
    };
    Drawn before;
    std::string saved;
    {
        JourneyDriver d(journey_editor(opener, preferring(project::DisplayUnitSystem::Metric)));
        open_clip_and_ride(d, zenity, clip, ride);
        ASSERT_EQ(d.state().document.overlay.unit_system, 0) << "the first project is not in the preferred metric";
        zenity.answer_save(file);
        d.key('s', ui::Modifiers{.ctrl = true});
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
        settle(d, OverlayType::SpeedGauge);
        before = drawn(d);
        saved = written(d.state());
    }
    JourneyDriver d(journey_editor(opener, preferring(project::DisplayUnitSystem::Imperial)));
    zenity.answer_project(file);
    ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.project_path == file; }));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return !profiles_pending(s); }, 30s));
    settle(d, OverlayType::SpeedGauge);
    EXPECT_EQ(d.state().document.overlay.unit_system, 0) << "the open took the preferred imperial";
    EXPECT_TRUE(in_inspector(d, "Auto (km/h)"));
    const Drawn after = drawn(d);
    EXPECT_TRUE(written(d.state()) == saved) << line_difference(saved, written(d.state()));
    EXPECT_EQ(before.texts, after.texts) << text_difference(before.texts, after.texts);
    for (const auto& [path, pixels] : before.canvases) {
        ASSERT_TRUE(after.canvases.contains(path)) << path;
        EXPECT_TRUE(after.canvases.at(path) == pixels) << "the canvas at " << path << " draws otherwise when back";
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, SavedEditsJourney, ::testing::Range<std::size_t>(0, edits().size()),
                         [](const auto& info) { return std::string(edits()[info.param].name); });

}  // namespace
}  // namespace corvanta::app
