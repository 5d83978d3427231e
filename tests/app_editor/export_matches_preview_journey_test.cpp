// The export is the preview. A grey clip and a ride that moves are opened in the editor as a user
// opens them; the preview's canvas is drawn at three playheads set through the header's time field;
// File > Export Video... and the dialog's Export button write the file; its frames at the same
// instants are set beside the preview's pictures element by element: the route maps' markers, the
// graphs' progress and every readout's value agree up to what scaling and encoding change.
#include <array>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "compositor/canvas/animation_clips.h"
#include "app/handlers/tilemap.h"
#include "app/state/tile_map_state.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "patterned_tile_server.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
struct Case {
    const char* name;
    std::optional<telemetry::SportType> ride;  // none: the clip alone
    const char* overlay_format = nullptr;      // the overlay-only format picked in the dialog
    // The In/Out range set with its keys (none: the whole clip) and the frames of the file looked
    // at, counted from the range's start.
    std::optional<std::pair<double, double>> in_out = std::nullopt;
    std::array<int, 3> frames = {15, 60, 105};  // 0.5 s, 2.0 s and 3.5 s
    // Two clips grouped, the group's telemetry moved by this many seconds (0: one clip alone).
    double group_offset = 0;
    // Presses of the timeline's Sync Offset "+1s" (above 0) or "-1s" (below) moving the ride.
    int ride_nudges = 0;
    // Overlays added from the Add Overlay drawer after the ride is in (added_style below).
    std::vector<const char*> added = {};
    // The dialog's SPEED and its factor: frame n of the file shows the timeline n x factor / fps s in.
    const char* speed = nullptr;
    double speed_factor = 1;
    // The project's aspect picked in the header, the dialog's RESOLUTION, and the file's frame size
    // the two pictures are compared at.
    const char* aspect = nullptr;
    const char* resolution = nullptr;
    std::pair<int, int> frame_size = {kW, kH};
    // The clip's size and frame rate; the dialog's FRAME RATE for an overlay-only file, and the
    // file's frame rate that counts its frames.
    std::pair<int, int> clip_size = {640, 360};
    int clip_fps = kFps;
    const char* overlay_fps = nullptr;
    int file_fps = kFps;
    // The clip split this many seconds in (B) and its first piece deleted from the clip menu.
    double trim_start = 0;
    // A second clip dragged this many seconds past the first's end, leaving the timeline empty there.
    double gap = 0;
    // A sticker (the Animations tab's Trophy) placed at this playhead (none below 0).
    double sticker_at = -1;
    // A Map added from the drawer (its tiles from a stand-in server), its ZOOM offset stepped this
    // many times in the inspector (minus below 0), its GPS Track switched on or not, and the
    // export dialog's map Orientation picked (none: as the dialog opens).
    bool map = false;
    int map_zoom = 0;
    bool map_track = false;
    const char* orientation = nullptr;
    // The style picked in the inspector for each added overlay as it is added (none: as it comes).
    const char* added_style = nullptr;
    // Clips of their own size and frame rate added after the first with "+ Add Clip".
    std::vector<ScriptedOpener::Shape> more_clips = {};
    // Those clips stored lying, their turn to the shape above held only in their pictures.
    bool more_turned_in_pictures = false;
    // The clip split this many seconds in with both pieces kept.
    double split_at = 0;
    // The clip's last this many seconds cut off (split there, the later piece deleted from the
    // clip menu), then the clip's bar dragged this many seconds later.
    double trim_end = 0;
    double moved = 0;
    // With the In/Out range set, the dialog's "Whole timeline" picked: the file is the whole timeline.
    bool whole_timeline = false;
    bool imperial = false;         // View > Toggle Units
    const char* hidden = nullptr;  // an overlay hidden from its row's menu in the Overlays list
    // An overlay made Timed in its inspector, shown from the first playhead to the second with
    // both fades at the preset `fade`.
    const char* timed = nullptr;
    std::pair<double, double> window = {0.5, 2.5};
    const char* fade = "0.5s";
    // The ride's drift corrected: Set Start Drift at 0, Set End Drift at this playhead, then "+1s".
    double drift_end = 0;
    const char* video_format = nullptr;  // another format with the video picked in the dialog
    // The look picked in the Heart Rate's inspector: drawn on the GPU, its layers go into the
    // preview's picture.
    const char* look = nullptr;
    // Each element's allowance of unmatched pixels: 12 and one for every this many of its pixels.
    int area_per_pixel = 200;
    // When above 0, the most pixels of the whole frame left unmatched.
    int frame_unmatched = 0;
};

// `lying` marked, in its pictures only, to be shown a quarter turned (as a player shows it, a
// wide picture stands upright); its header holds no turn.
fs::path turned_in_pictures(const fs::path& lying, const fs::path& out) {
    if (lying.empty() || fs::exists(out)) return lying.empty() ? fs::path{} : out;
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-y", "-i", lying.string(), "-c", "copy", "-bsf:v",
                                    "h264_metadata=display_orientation=insert:rotate=90", out.string()});
    return r && r->exit_code == 0 ? out : fs::path{};
}

// Presses the minus or the plus beside the value `shown` under the inspector's caption.
bool press_stepper(Driver& d, std::string_view caption, std::string_view shown, bool plus) {
    if (!scroll_into_view(d, caption)) return false;
    ui::Node* title = d.find(caption);
    const auto is = [](ui::Kind k) { return [k](const ui::Node& n) { return n.kind == k; }; };
    ui::Node* section = title ? ui::find_ancestor(d.runtime().tree(), title, is(ui::Kind::Column)) : nullptr;
    ui::Node* value = section ? ui::find_by_text(*section, shown) : nullptr;
    ui::Node* line = value ? ui::find_ancestor(d.runtime().tree(), value, is(ui::Kind::Row)) : nullptr;
    if (!line) return false;
    std::vector<ui::Node*> buttons;
    ui::visit(*line, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Button) buttons.push_back(&n);
        return true;
    });
    if (buttons.size() != 2) return false;
    const auto chain = ui::locate(d.runtime().tree(), buttons[plus ? 1 : 0]->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    d.click(chain.back().rect.center());
    return true;
}

// Every visible Map's view has its map in the preview: composed at the zoom the rider's speed asks
// for, around the rider, and nothing more on its way.
bool maps_composed(const AppState& s) {
    const auto& sample = s.overlay_canvas.current_sample;
    if (!sample || !sample->longitude || !sample->latitude || s.tile_map.requests_pending) return false;
    for (const auto& r : handlers::tilemap::tile_map_requests(s)) {
        const auto it = s.overlay_canvas.tile_cache.find(r.key);
        if (it == s.overlay_canvas.tile_cache.end() || it->second.zoom != r.zoom) return false;
        const double tile = 360.0 / std::ldexp(1.0, r.zoom);
        if (std::abs(*sample->longitude - it->second.center_lon) > 0.7 * tile ||
            std::abs(*sample->latitude - it->second.center_lat) > 0.7 * tile * std::cos(*sample->latitude * M_PI / 180))
            return false;
    }
    return true;
}

// The layout's first visible overlay shown under `name` in the Overlays list.
const compositor::layout::OverlayElement* overlay_named(const AppState& s, std::string_view name) {
    for (const auto& e : s.document.overlay.layout.elements)
        if (e.visible && compositor::layout::display_name(e.overlay_type) == name) return &e;
    return nullptr;
}

// Presses the choice `option` of the inspector's row headed `heading` ("Fade In", "Fade Out"),
// wheeling the panel until the choice shows whole.
bool press_choice(Driver& d, std::string_view heading, std::string_view option) {
    if (!scroll_into_view(d, heading)) return false;
    const auto choice = [&]() -> ui::Node* {
        ui::Node* title = d.find(heading);
        const auto is_column = [](const ui::Node& n) { return n.kind == ui::Kind::Column; };
        ui::Node* group = title ? ui::find_ancestor(d.runtime().tree(), title, is_column) : nullptr;
        return group ? ui::find_by_text(*group, option) : nullptr;
    };
    for (int i = 0; i < 200; ++i) {
        ui::Node* n = choice();
        if (!n) return false;
        const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return false;
        const auto& r = chain.back().rect;
        const auto& shown = chain.back().clip;
        if (shown.contains({r.x + 1, r.y + 1}) && shown.contains({r.x + r.width - 1, r.y + r.height - 1})) {
            d.click(r.center());
            return true;
        }
        d.input(ui::WheelScrolled{shown.center(), 0, r.y + r.height > shown.y + shown.height ? -1.0f : 1.0f});
    }
    return false;
}

// A press on the ride's row of the timeline, which selects the ride for the inspector.
void click_ride_row(Driver& d) {
    const auto widget = placed_and_shown(d, "timeline.widget");
    ASSERT_TRUE(widget);
    const auto& tc = d.state().editor.timeline_canvas;
    ASSERT_FALSE(tc.telemetry_tracks.empty());
    const auto& row = tc.telemetry_tracks.front();
    const auto id = row.id;
    d.click({widget->first.x + tc.x_of(row.offset + row.trim_start) + 30, widget->first.y + tc.bands().T + 20});
    ASSERT_EQ(d.state().editor.selected_telemetry_track, id);
}

// Clip i's bar pressed and dragged `seconds` of the timeline to the right.
void drag_clip(Driver& d, std::size_t i, double seconds) {
    const auto from = clip_bar_point(d, i);
    ASSERT_TRUE(from);
    const auto& canvas = d.state().editor.timeline_canvas;
    const float dx = canvas.x_of(seconds) - canvas.x_of(0);
    d.move(*from);
    d.input(ui::PointerPressed{*from, ui::MouseButton::Left});
    for (int k = 1; k <= 8; ++k) d.move(ui::Point{from->x + dx * static_cast<float>(k) / 8, from->y});
    d.input(ui::PointerReleased{ui::Point{from->x + dx, from->y}, ui::MouseButton::Left});
}

// The clip split at the playhead `at` and the piece on the `later` side of the cut deleted from
// its clip menu.
void cut_off(Driver& d, double at, bool later) {
    set_playhead(d, at);
    const std::size_t before = d.state().document.timeline.clips.size();
    ASSERT_TRUE(d.click("timeline.split"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), before + 1);
    d.click(*clip_bar_point(d, later ? 1 : 0), ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Delete Clip"));
    ASSERT_TRUE(d.click("Remove"));
    ASSERT_EQ(d.state().document.timeline.clips.size(), before);
}

// Where a clip of another shape meets the bars around it, a pixel either way (the file puts each
// edge on an even pixel within a pixel of the preview's): no overlay's ink.
struct Seam {
    std::optional<compositor::drawing::RectF> picture;  // none: the picture fills the frame
    bool on(int x, int y) const {
        if (!picture) return false;
        constexpr float kReach = 1.0f;
        const auto near = [](float a, int b) { return std::abs(a - (float(b) + 0.5f)) < kReach; };
        const bool across = float(y) + kReach > picture->y && float(y) - kReach < picture->y + picture->h;
        const bool down = float(x) + kReach > picture->x && float(x) - kReach < picture->x + picture->w;
        return (across && (near(picture->x, x) || near(picture->x + picture->w, x))) ||
               (down && (near(picture->y, y) || near(picture->y + picture->h, y)));
    }
};

int off_grey(const std::uint8_t* q) { return std::abs(q[0] - kGrey) + std::abs(q[1] - kGrey) + std::abs(q[2] - kGrey); }

// How far the file's pixels stray from the clip's grey where the preview draws nothing within a
// few pixels: the codec's own error in this frame (all but the farthest thousandth).
int codec_error(const Picture& preview, const Picture& file, const Seam& seam = {}) {
    constexpr int kAway = 3;
    std::vector<int> errors;
    for (int y = kAway; y + kAway < preview.h; ++y)
        for (int x = kAway; x + kAway < preview.w; ++x) {
            bool away = true;
            for (int dy = -kAway; dy <= kAway && away; ++dy)
                for (int dx = -kAway; dx <= kAway && away; ++dx) away = off_grey(preview.at(x + dx, y + dy)) == 0;
            if (away && !seam.on(x, y)) errors.push_back(off_grey(file.at(x, y)));
        }
    if (errors.empty()) return 0;
    const auto k = std::ptrdiff_t(errors.size() - 1 - errors.size() / 1000);
    std::nth_element(errors.begin(), errors.begin() + k, errors.end());
    return errors[std::size_t(k)];
}

// Ink one picture has and the other lacks, in the region: pixels drawn in one (as `drawn` counts
// them) with nothing at all drawn within a step in the other, past the codec's error `noise`. A
// faint mark whose pixels the codec tips over the drawn count's threshold is drawn in both.
int lacking_ink(const Picture& a, const Picture& b, Region r, int noise, const Seam& seam = {}) {
    // Well under the faintest mark the count sees (the speed gauge's dark track, 56 off the grey).
    const int faint = std::clamp(2 * noise + 6, 12, 40);
    const auto one_way = [&](const Picture& p, const Picture& q) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                if (off_grey(p.at(x, y)) <= 60 || seam.on(x, y)) continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = off_grey(q.at(std::clamp(x + dx, 0, q.w - 1), std::clamp(y + dy, 0, q.h - 1))) > faint;
                n += !found;
            }
        return n;
    };
    return one_way(a, b) + one_way(b, a);
}

class ExportMatchesPreview : public ExportJourney<Case> {};

TEST_P(ExportMatchesPreview, ThreeFramesOfTheFileAreThePreviewAtTheirInstants) {
    const Case& c = GetParam();
    const auto [width, height] = c.frame_size;
    const auto [clip_w, clip_h] = c.clip_size;
    const auto grey = [&](const char* name) {
        return grey_clip(fmt::format("{}_{}x{}_{}.mp4", name, clip_w, clip_h, c.clip_fps), kSeconds, clip_w, clip_h, c.clip_fps);
    };
    // The GPU looks draw with the assets the build puts beside the program, on headless GL.
    std::optional<corvanta::testing::HeadlessLookEnv> look_env;
    if (c.look) look_env.emplace();
    const fs::path clip = grey("export_matches_preview");
    ASSERT_FALSE(clip.empty());
    const fs::path second = c.group_offset != 0 || c.gap > 0 ? grey("export_matches_preview_second") : fs::path{};
    // Up before the editor and down after it: the editor's tile service may still ask as it closes.
    std::optional<PatternedTileServer> tiles;
    if (c.map) tiles.emplace();
    JourneyStart start = export_start(kSeconds, test_home() / fmt::format("matches_preview_{}", c.name), {}, c.resolution);
    opener->width = std::uint32_t(clip_w), opener->height = std::uint32_t(clip_h), opener->fps = c.clip_fps;
    JourneyDriver d(journey_editor(opener, start));
    zenity.answer_video(second.empty() ? clip.string() : clip.string() + "\x1e" + second.string());
    ASSERT_TRUE(d.click("Open Video"));
    std::size_t clips = second.empty() ? 1 : 2;
    ASSERT_TRUE(run_until(d, [clips](const AppState& s) { return s.document.timeline.clips.size() == clips; }));
    for (const auto& shape : c.more_clips) {
        const std::string key =
            fmt::format("export_matches_preview_more_{}_{}x{}_{}.mp4", clips, shape.width, shape.height, shape.fps);
        const fs::path more = c.more_turned_in_pictures
                                  ? turned_in_pictures(grey_clip(fmt::format("export_matches_preview_lying_{}_{}x{}_{}.mp4",
                                                                             clips, shape.height, shape.width, shape.fps),
                                                                 kSeconds, int(shape.height), int(shape.width), int(shape.fps)),
                                                       test_home() / key)
                                  : grey_clip(key, kSeconds, int(shape.width), int(shape.height), int(shape.fps));
        ASSERT_FALSE(more.empty());
        opener->shapes.emplace_back(key, shape);
        zenity.answer_video(more.string());
        ASSERT_TRUE(d.click("+ Add Clip"));
        ++clips;
        ASSERT_TRUE(run_until(d, [clips](const AppState& s) { return s.document.timeline.clips.size() == clips; }));
    }
    if (c.ride) {
        zenity.answer_telemetry(moving_ride(fmt::format("matches_preview_{}.gpx", c.name), *c.ride));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
    }
    if (c.trim_start > 0) {
        set_playhead(d, c.trim_start);
        ASSERT_TRUE(d.click("timeline.split"));
        ASSERT_EQ(d.state().document.timeline.clips.size(), 2u);
        d.click(*clip_bar_point(d, 0), ui::MouseButton::Right);
        ASSERT_TRUE(d.click("Delete Clip"));
        ASSERT_TRUE(d.click("Remove"));
        const auto& left = d.state().document.timeline.clips;
        ASSERT_EQ(left.size(), 1u);
        ASSERT_NEAR(left[0].source_in_or_zero(), c.trim_start, 1e-6);
        ASSERT_NEAR(left[0].timeline_start, 0, 1e-6);
    }
    if (c.split_at > 0) {
        set_playhead(d, c.split_at);
        ASSERT_TRUE(d.click("timeline.split"));
        ASSERT_EQ(d.state().document.timeline.clips.size(), 2u);
    }
    if (c.trim_end > 0) {
        ASSERT_NO_FATAL_FAILURE(cut_off(d, d.state().document.timeline.clips.at(0).end() - c.trim_end, true));
    }
    if (c.moved > 0) {
        ASSERT_NO_FATAL_FAILURE(drag_clip(d, 0, c.moved));
        ASSERT_NEAR(d.state().document.timeline.clips.at(0).timeline_start, c.moved, 0.2);
    }
    if (c.gap > 0) {
        // The second clip's bar pressed and dragged to the right.
        const auto from = clip_bar_point(d, 1);
        ASSERT_TRUE(from);
        const auto& canvas = d.state().editor.timeline_canvas;
        const float dx = canvas.x_of(c.gap) - canvas.x_of(0);
        d.move(*from);
        d.input(ui::PointerPressed{*from, ui::MouseButton::Left});
        for (int i = 1; i <= 8; ++i) d.move(ui::Point{from->x + dx * static_cast<float>(i) / 8, from->y});
        d.input(ui::PointerReleased{ui::Point{from->x + dx, from->y}, ui::MouseButton::Left});
        ASSERT_NEAR(d.state().document.timeline.clips.at(1).gap_before, c.gap, 0.2);
    }
    if (c.aspect) {
        ASSERT_TRUE(choose(d, "header.aspect", c.aspect));
    }
    if (c.group_offset != 0) {
        group_clips_and_drag_offset(d, c.group_offset);
        ASSERT_NEAR(d.state().document.timeline.groups.at(0).telemetry_offset_seconds, c.group_offset, 0.3);
    }
    if (!c.added.empty()) {
        ASSERT_TRUE(d.click("rail_Overlays"));
    }
    for (const char* kind : c.added) {
        ASSERT_TRUE(add_from_drawer(d, kind)) << kind;
        if (c.added_style) {
            const auto before = d.state().document.overlay;
            ASSERT_TRUE(scroll_into_view(d, c.added_style) && d.click(c.added_style)) << kind << " " << c.added_style;
            EXPECT_NE(d.state().document.overlay, before) << kind << ": picking " << c.added_style << " changed nothing";
        }
    }
    if (c.map) {
        if (c.added.empty()) {
            ASSERT_TRUE(d.click("rail_Overlays"));
        }
        ASSERT_TRUE(add_from_drawer(d, "Map"));
        const auto id = d.state().editor.selected_overlay;
        ASSERT_TRUE(id);
        // The offset reads "Auto" until it is stepped, then "+1", "+2", ... or "-1", ...
        const int step = c.map_zoom > 0 ? 1 : -1;
        for (int k = 0; k != c.map_zoom; k += step)
            ASSERT_TRUE(press_stepper(d, "ZOOM", k == 0 ? std::string("Auto") : fmt::format("{:+d}", k), c.map_zoom > 0)) << k;
        if (c.map_track) {
            ASSERT_TRUE(scroll_into_view(d, "GPS Track"));
            ASSERT_TRUE(d.click("GPS Track"));
        }
        const auto* e = element_of(d.state(), *id);
        ASSERT_TRUE(e);
        ASSERT_EQ(e->overlay_type, compositor::layout::OverlayType::TileMap);
        EXPECT_EQ(e->style.tilemap_zoom_offset.value_or(0), c.map_zoom);
        EXPECT_EQ(e->style.tilemap_show_track.value_or(false), c.map_track);
    }
    if (c.imperial) {
        const auto before = d.state().document.overlay.unit_system;
        ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
        ASSERT_NE(d.state().document.overlay.unit_system, before);
    }
    compositor::layout::ElementId hidden_id;
    if (c.hidden) {
        const auto* e = overlay_named(d.state(), c.hidden);
        ASSERT_TRUE(e) << c.hidden;
        const auto id = hidden_id = e->id;
        ASSERT_TRUE(d.click("rail_Overlays"));
        const std::string row = "overlay_row." + id.to_string();
        ASSERT_TRUE(scroll_into_view(d, row));
        const auto at = placed_and_shown(d, row);
        d.click(at->first.center(), ui::MouseButton::Right);
        ASSERT_TRUE(scroll_into_view(d, "overlay_menu.hide"));
        ASSERT_TRUE(d.click("overlay_menu.hide"));
        ASSERT_FALSE(element_of(d.state(), id)->visible);
    }
    if (c.timed) {
        const auto* e = overlay_named(d.state(), c.timed);
        ASSERT_TRUE(e) << c.timed;
        const auto id = e->id;
        ASSERT_TRUE(d.click("rail_Overlays"));
        ASSERT_TRUE(scroll_into_view(d, "overlay_row." + id.to_string()));
        ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
        ASSERT_TRUE(scroll_into_view(d, "Timed"));
        ASSERT_TRUE(d.click("Timed"));
        set_playhead(d, c.window.first);
        ASSERT_TRUE(scroll_into_view(d, "Start"));
        ASSERT_TRUE(d.click("Start"));
        set_playhead(d, c.window.second);
        ASSERT_TRUE(scroll_into_view(d, "End"));
        ASSERT_TRUE(d.click("End"));
        ASSERT_TRUE(press_choice(d, "Fade In", c.fade));
        ASSERT_TRUE(press_choice(d, "Fade Out", c.fade));
        const auto* timed = element_of(d.state(), id);
        ASSERT_EQ(timed->visibility_mode, compositor::layout::VisibilityMode::Timed);
        ASSERT_TRUE(timed->visibility_window);
        EXPECT_NEAR(timed->visibility_window->start, c.window.first, 1e-6);
        EXPECT_NEAR(timed->visibility_window->end, c.window.second, 1e-6);
        EXPECT_NEAR(timed->visibility_window->fade_in, std::stof(c.fade), 1e-6);
        EXPECT_NEAR(timed->visibility_window->fade_out, std::stof(c.fade), 1e-6);
    }
    if (c.look) {
        const auto* e = overlay_named(d.state(), "Heart Rate");
        ASSERT_TRUE(e);
        const std::string row = "overlay_row." + e->id.to_string();
        ASSERT_TRUE(d.click("rail_Overlays"));
        ASSERT_TRUE(scroll_into_view(d, row));
        ASSERT_TRUE(d.click(row));
        const auto before = d.state().document.overlay;
        ASSERT_TRUE(scroll_into_view(d, c.look) && d.click(c.look)) << c.look;
        ASSERT_NE(d.state().document.overlay, before) << "picking " << c.look << " changed nothing";
    }
    if (c.drift_end > 0) {
        ASSERT_NO_FATAL_FAILURE(click_ride_row(d));
        if (!d.find("Set Start Drift")) {
            ASSERT_TRUE(d.click("DRIFT CORRECTION"));
        }
        set_playhead(d, 0);
        ASSERT_TRUE(d.click("Set Start Drift"));
        set_playhead(d, c.drift_end);
        ASSERT_TRUE(d.click("Set End Drift"));
        ASSERT_TRUE(d.click("+1s"));
        const auto& ride = d.state().document.track_manager.entries.at(0);
        ASSERT_TRUE(ride.drift_correction);
        EXPECT_EQ(ride.drift_correction->end_adjustment_seconds, 1.0);
    }
    for (int i = 0; i < std::abs(c.ride_nudges); ++i) ASSERT_TRUE(d.click(c.ride_nudges > 0 ? "timeline.nudge.+1.0" : "timeline.nudge.-1.0"));
    if (c.sticker_at >= 0) {
        set_playhead(d, c.sticker_at);
        ASSERT_TRUE(d.click("rail_Animations"));
        ASSERT_TRUE(d.click("Add Track"));
        ASSERT_TRUE(d.click("Add Animation"));
        ASSERT_TRUE(d.click("Trophy"));
        ASSERT_TRUE(d.click("Apply"));
        ASSERT_EQ(d.state().document.animation_tracks.tracks.size(), 1u);
        ASSERT_EQ(d.state().document.animation_tracks.tracks[0].clips.size(), 1u);
    }
    auto elements = shown_elements(d.state(), width, height);
    if (c.hidden) {
        // Where the hidden overlay stood, nothing is drawn in either.
        const auto* e = element_of(d.state(), hidden_id);
        const auto rect = e->pixel_rect(width, height, std::nullopt, std::nullopt);
        elements.push_back({std::string("hidden ") + c.hidden,
                            {std::max(0, int(rect.x) - 2), std::max(0, int(rect.y) - 2),
                             std::min(width, int(rect.x + rect.w) + 2), std::min(height, int(rect.y + rect.h) + 2)}});
    }
    if (c.sticker_at >= 0) {
        // The sticker's square is compared as an element's is.
        const auto sq = compositor::overlay::animation_clip_square(d.state().document.animation_tracks.tracks[0].clips[0],
                                                                  {0, 0, float(width), float(height)});
        elements.push_back({"Sticker", {std::max(0, int(sq.x) - 2), std::max(0, int(sq.y) - 2), std::min(width, int(sq.x + sq.w) + 2),
                                        std::min(height, int(sq.y + sq.h) + 2)}});
    }
    // The sport's default layout shows its route map; without a ride no map shows.
    const char* map = !c.ride ? nullptr : *c.ride == telemetry::SportType::Motorsport ? "Track Map" : "Route Map";
    for (const char* kind : {"Route Map", "Track Map"}) {
        const bool shown = std::any_of(elements.begin(), elements.end(), [&](const Shown& e) { return e.name == kind; });
        EXPECT_EQ(shown, map && std::string_view(map) == kind) << kind;
    }
    double start_at = 0;
    if (c.in_out) {
        set_playhead(d, c.in_out->first);
        press(d, 'i');
        set_playhead(d, c.in_out->second);
        press(d, 'o');
        ASSERT_NEAR(d.state().document.in_point, c.in_out->first, 1e-9);
        ASSERT_NEAR(d.state().document.out_point, c.in_out->second, 1e-9);
        if (!c.whole_timeline) start_at = c.in_out->first;
    }

    std::vector<Picture> previews;
    // The timeline's instant of a time of the file: a video file plays its clips one after another
    // (the timeline's empty stretches are not in it), an overlay-only file the whole range.
    const auto timeline_at = [&](double file_time) {
        if (c.overlay_format) return start_at + file_time;
        double left = file_time;
        for (const auto& k : d.state().document.timeline.clips) {
            const double from = std::max(k.timeline_start, start_at);
            if (k.end() <= from) continue;
            if (left < k.end() - from) return from + left;
            left -= k.end() - from;
        }
        return start_at + file_time;
    };
    // The elements compared in each frame: where a clip of another shape shows between bars, as
    // laid out in its picture.
    std::vector<std::vector<Shown>> compared;
    std::vector<Seam> seams;
    for (const int n : c.frames) {
        set_playhead(d, timeline_at(double(n) * c.speed_factor / c.file_fps));
        const auto& canvas = d.state().overlay_canvas;
        const auto picture = canvas.video_rect(float(width), float(height));
        const bool barred = !compositor::overlay::output_aspect(canvas.aspect_ratio) &&
                            (picture.w < float(width) - 0.5f || picture.h < float(height) - 0.5f);
        compared.push_back(barred ? shown_elements(d.state(), width, height, picture) : elements);
        seams.push_back(barred ? Seam{picture} : Seam{});
        if (c.map) {
            ASSERT_TRUE(run_until(d, maps_composed, std::chrono::seconds(60))) << "the preview's map has no tiles";
        }
        auto p = preview_picture(d, width, height, c.overlay_format == nullptr,
                                 c.look ? GpuLayerDraw(gpu_layer_at_size) : GpuLayerDraw{});
        ASSERT_TRUE(p) << "the preview has no canvas layer";
        previews.push_back(std::move(*p));
    }
    if (c.ride) {
        // The ride moves: its maps and its elevation profile change from the first picture to the last.
        for (const char* kind : {"Route Map", "Elevation Profile", "Track Map", "Map"}) {
            for (const auto& e : elements) {
                if (e.name != kind) continue;
                EXPECT_GT(unmatched(previews[0], previews[2], e.box), 40) << kind << " does not move";
            }
        }
    }

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    if (c.overlay_format || c.video_format) {
        ASSERT_TRUE(choose(d, "export_format", c.overlay_format ? c.overlay_format : c.video_format));
    }
    if (c.speed) {
        ASSERT_TRUE(choose(d, "export_speed", c.speed));
    }
    if (c.resolution) {
        ASSERT_TRUE(choose(d, "export_quality", c.resolution));
    }
    if (c.overlay_fps) {
        ASSERT_TRUE(choose(d, "export_fps", c.overlay_fps));
    }
    if (c.orientation) {
        ASSERT_TRUE(choose(d, "export_orientation", c.orientation));
    }
    if (c.whole_timeline) {
        ASSERT_TRUE(d.click("Whole timeline"));
    }
    ASSERT_TRUE(d.state().export_session.dialog);
    if (c.map) {
        EXPECT_TRUE(d.state().export_session.dialog->include_map);
    }
    EXPECT_EQ(d.state().export_session.dialog->use_trim_points, c.in_out.has_value() && !c.whole_timeline)
        << "the dialog exports the range";
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());

    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE(fmt::format("frame {}", c.frames[i]));
        const Picture exported = exported_frame(file, c.frames[i], c.overlay_format != nullptr, width, height);
        ASSERT_EQ(exported.rgb.size(), std::size_t(width) * height * 3);
        review(fmt::format("matches_preview_{}_{}.png", c.name, c.frames[i]), previews[i], exported);
        // Nothing drawn in one that the other leaves grey, anywhere in the frame.
        const Region whole{0, 0, width, height};
        const int noise = codec_error(previews[i], exported, seams[i]);
        const int lacking = lacking_ink(previews[i], exported, whole, noise, seams[i]);
        constexpr int kAllowed = 40;
        EXPECT_LE(lacking, kAllowed) << "ink in one picture and not the other (the codec's error " << noise << ")";
        if (i == 0) {
            // The count sees a widget gone from the file, or drawn elsewhere: the least of those
            // that draw a hundred pixels, taken away, then moved its width and a little more.
            const Shown* least = nullptr;
            for (const auto& e : compared[i])
                if (const int ink = drawn(previews[i], e.box); ink >= 100 && (!least || ink < drawn(previews[i], least->box)))
                    least = &e;
            if (least) {
                const Region b = least->box;
                Picture gone = exported, moved = exported;
                const int shift = (b.x1 - b.x0) + 8, to = b.x1 + shift <= width ? shift : -shift;
                for (int y = b.y0; y < b.y1; ++y)
                    for (int x = b.x0; x < b.x1; ++x)
                        for (int k = 0; k < 3; ++k) {
                            gone.rgb[(std::size_t(y) * width + x) * 3 + k] = kGrey;
                            moved.rgb[(std::size_t(y) * width + x) * 3 + k] = kGrey;
                        }
                for (int y = b.y0; y < b.y1; ++y)
                    for (int x = b.x0; x < b.x1; ++x)
                        if (x + to >= 0 && x + to < width)
                            std::copy_n(exported.at(x, y), 3, &moved.rgb[(std::size_t(y) * width + x + to) * 3]);
                EXPECT_GT(lacking_ink(previews[i], gone, whole, noise, seams[i]), kAllowed) << least->name << " taken away";
                EXPECT_GT(lacking_ink(previews[i], moved, whole, noise, seams[i]), kAllowed) << least->name << " moved";
            }
        }
        for (const auto& e : compared[i]) {
            const int area = (e.box.x1 - e.box.x0) * (e.box.y1 - e.box.y0);
            EXPECT_LE(unmatched(previews[i], exported, e.box), 12 + area / c.area_per_pixel)
                << e.name << " (" << area << " pixels)";
        }
        if (c.frame_unmatched > 0) {
            EXPECT_LE(unmatched(previews[i], exported, whole), c.frame_unmatched) << "the whole frame";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DefaultLayouts, ExportMatchesPreview,
    ::testing::Values(Case{"cycling", telemetry::SportType::Cycling}, Case{"motorsport", telemetry::SportType::Motorsport},
                      Case{"no_telemetry", std::nullopt},
                      Case{"cycling_prores_4444", telemetry::SportType::Cycling, "Overlay Only - ProRes 4444 (Alpha)"},
                      Case{"cycling_png_sequence", telemetry::SportType::Cycling, "Overlay Only - PNG Sequence (Alpha)"},
                      // The route map trimmed to the range, its marker counted from the In point.
                      Case{"cycling_in_out", telemetry::SportType::Cycling, nullptr, std::pair{1.0, 3.0}, {15, 30, 45}},
                      // Two clips whose group's telemetry runs 2.5 s ahead of the timeline.
                      Case{"cycling_grouped_earlier", telemetry::SportType::Cycling, nullptr, std::nullopt, {15, 150, 225}, -2.5},
                      Case{"cycling_grouped_earlier_prores_4444", telemetry::SportType::Cycling,
                           "Overlay Only - ProRes 4444 (Alpha)", std::nullopt, {15, 150, 225}, -2.5},
                      // The ride moved 2 s against the clip with the Sync Offset buttons.
                      Case{"cycling_ride_nudged", telemetry::SportType::Cycling, nullptr, std::nullopt, {15, 60, 105}, 0, -2},
                      Case{"motorsport_ride_nudged", telemetry::SportType::Motorsport, nullptr, std::nullopt, {15, 60, 105}, 0, -2},
                      // The readouts of the ride's profiles: zones, training load, pace, splits, laps (a
                      // lossless file: a 4:2:0 file's halved colour blurs their small coloured hints,
                      // raised on a 720p file, past what these counts allow).
                      Case{.name = "profiles_grouped_earlier", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .frames = {15, 150, 225}, .group_offset = -2.5,
                           .added = {"Time in Zones", "TSS", "W'bal", "Normalized Power", "Timer", "Section Avg Grade"}},
                      Case{.name = "profiles_ride_nudged", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .frames = {15, 60, 105}, .ride_nudges = -2,
                           .added = {"Time in Zones", "TSS", "W'bal", "Normalized Power", "Timer", "Section Avg Grade"}},
                      Case{"running_grouped_earlier", telemetry::SportType::Running, nullptr, std::nullopt, {15, 150, 225}, -2.5, 0,
                           {"Pace", "Splits", "Avg Pace"}},
                      Case{"running_ride_nudged", telemetry::SportType::Running, nullptr, std::nullopt, {15, 60, 105}, 0, -2,
                           {"Pace", "Splits", "Avg Pace"}},
                      // Exported at twice the speed: the file's frames step two frames of the clip.
                      Case{"cycling_twice_the_speed", telemetry::SportType::Cycling, nullptr, std::nullopt, {15, 30, 52}, 0, 0, {}, "2x", 2},
                      Case{"cycling_twice_the_speed_prores_4444", telemetry::SportType::Cycling, "Overlay Only - ProRes 4444 (Alpha)",
                           std::nullopt, {15, 30, 52}, 0, 0, {}, "2x", 2},
                      // A portrait project: the layout is placed in the 9:16 frame, 720 x 1280 at 720p and
                      // 1080 x 1920 at 1080p (lossless files: a 4:2:0 file's halved colour blurs the
                      // readouts' coloured units, raised on a 720p file, past what these counts allow).
                      Case{.name = "cycling_portrait", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}},
                      // A square project at 720p: 720 x 720, its texts raised to 8 px as on the upright
                      // file (a lossless file, as there: a 4:2:0 file's halved colour blurs the raised
                      // coloured units past what these counts allow).
                      Case{.name = "cycling_square", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "1:1 Square",
                           .frame_size = {720, 720}},
                      // The graphs and the training card added from the drawer to a portrait project,
                      // grown where they stand to keep their raised readouts apart (a lossless file: a
                      // 4:2:0 file's halved colour blurs the card's thin coloured line past these counts).
                      Case{.name = "cycling_portrait_added_graphs", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)",
                           .added = {"Heart Rate Graph", "Power Graph", "Speed Graph", "TSS"}, .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}},
                      // The section average added in the race-broadcast style, its card widened where
                      // it stands to hold its title whole.
                      Case{.name = "cycling_portrait_added_race_broadcast", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)",
                           .added = {"Section Avg Speed"}, .aspect = "9:16 Portrait", .frame_size = {720, 1280},
                           .added_style = "Race Broadcast"},
                      Case{.name = "cycling_portrait_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .aspect = "9:16 Portrait", .frame_size = {720, 1280}},
                      Case{.name = "cycling_portrait_png_sequence_1080p", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "9:16 Portrait",
                           .resolution = "Medium (1080p)", .frame_size = {1080, 1920}},
                      // Exported larger than the clip, and a 1080p clip exported at 720p: the overlays scale with the frame.
                      Case{.name = "cycling_1080p_file", .ride = telemetry::SportType::Cycling, .resolution = "Medium (1080p)",
                           .frame_size = {1920, 1080}},
                      Case{.name = "cycling_1080p_clip", .ride = telemetry::SportType::Cycling, .clip_size = {1920, 1080}},
                      // The clip's first second cut off: the file starts one second into the recording.
                      Case{.name = "cycling_trimmed_start", .ride = telemetry::SportType::Cycling, .frames = {15, 45, 75}, .trim_start = 1.0},
                      // Two clips two seconds apart: the video file goes on with the second clip's first
                      // frame, the overlay-only file keeps the empty stretch between them.
                      Case{.name = "cycling_gap", .ride = telemetry::SportType::Cycling, .frames = {60, 120, 195}, .gap = 2.0},
                      Case{.name = "cycling_gap_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {60, 180, 255}, .gap = 2.0},
                      // A 25 fps clip, and 60 fps overlays over a 30 fps clip: the file's frames count their own rate.
                      Case{.name = "cycling_clip_25fps", .ride = telemetry::SportType::Cycling, .frames = {12, 50, 87}, .clip_fps = 25,
                           .file_fps = 25},
                      Case{.name = "cycling_prores_4444_60fps", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {30, 120, 210}, .overlay_fps = "60 fps",
                           .file_fps = 60},
                      // The ride moved 2 s later: no data for the first frames, then its start.
                      Case{.name = "cycling_ride_later", .ride = telemetry::SportType::Cycling, .frames = {15, 75, 105}, .ride_nudges = 2},
                      // The ride moved 6 s earlier: the marker is far along the route at every instant.
                      Case{.name = "cycling_mid_ride", .ride = telemetry::SportType::Cycling, .ride_nudges = -6},
                      Case{.name = "motorsport_mid_ride", .ride = telemetry::SportType::Motorsport, .ride_nudges = -6},
                      // A sticker over the readouts: in a range that starts after it, and in a portrait frame.
                      Case{.name = "cycling_sticker_in_out", .ride = telemetry::SportType::Cycling, .in_out = std::pair{1.0, 3.0},
                           .frames = {6, 30, 45}, .sticker_at = 0.8},
                      Case{.name = "cycling_portrait_sticker_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {15, 30, 60}, .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}, .sticker_at = 0.3},
                      // A Map following the rider far along the ride, drawn from the stand-in's tiles: at the
                      // zoom it picks itself and zoomed in twice with its GPS Track on, in both kinds of file
                      // (the overlay-only one with the dialog's map kept north up, as the map always is).
                      Case{.name = "map_mid_ride", .ride = telemetry::SportType::Cycling, .ride_nudges = -6, .map = true},
                      Case{.name = "map_zoomed_mid_ride", .ride = telemetry::SportType::Cycling, .ride_nudges = -6, .map = true,
                           .map_zoom = 2, .map_track = true},
                      Case{.name = "map_zoomed_mid_ride_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .ride_nudges = -6, .map = true, .map_zoom = 2,
                           .map_track = true, .orientation = "North up"},
                      // Three cameras one after another: another size at another rate, then footage shot
                      // upright, which the frame holds between bars with the overlays in its picture.
                      // (At 1080p: the upright picture's readouts are small, and at 720p a 4:2:0 file's halved
                      // colour blurs their edges past what these counts allow.)
                      Case{.name = "three_clip_sizes", .ride = telemetry::SportType::Cycling, .frames = {60, 150, 300},
                           .resolution = "Medium (1080p)", .frame_size = {1920, 1080}, .more_clips = {{960, 540, 25}, {360, 640, 30}}},
                      Case{.name = "three_clip_sizes_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {60, 150, 300},
                           .more_clips = {{960, 540, 25}, {360, 640, 30}}},
                      // A second camera's footage shot upright but stored lying, its turn held only in
                      // its pictures: between bars in the file as in the preview.
                      Case{.name = "upright_in_its_pictures_later", .ride = telemetry::SportType::Cycling,
                           .frames = {60, 150, 210}, .resolution = "Medium (1080p)", .frame_size = {1920, 1080},
                           .more_clips = {{360, 640, 30}}, .more_turned_in_pictures = true},
                      // Split in two with both pieces kept: the file runs on across the cut.
                      Case{.name = "cycling_split_kept", .ride = telemetry::SportType::Cycling, .frames = {45, 63, 105},
                           .split_at = 2.0},
                      // A second cut from each end, then the clip dragged 1.5 s later: the video file
                      // starts with the clip's first kept frame; the overlay-only file keeps the timeline's
                      // clock, looked at where the playhead can stand (on the clip).
                      Case{.name = "cycling_trimmed_both_ends_moved", .ride = telemetry::SportType::Cycling, .frames = {9, 30, 51},
                           .trim_start = 1.0, .trim_end = 1.0, .moved = 1.5},
                      Case{.name = "cycling_trimmed_both_ends_moved_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {54, 75, 99}, .trim_start = 1.0,
                           .trim_end = 1.0, .moved = 1.5},
                      // An In/Out range set, then "Whole timeline" picked in the dialog.
                      Case{.name = "cycling_in_out_whole_timeline", .ride = telemetry::SportType::Cycling, .in_out = std::pair{1.0, 3.0},
                           .whole_timeline = true},
                      // Imperial units: mph, miles and feet in both.
                      Case{.name = "cycling_imperial", .ride = telemetry::SportType::Cycling, .imperial = true},
                      Case{.name = "running_imperial_prores_4444", .ride = telemetry::SportType::Running,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .added = {"Pace", "Splits", "Avg Pace"},
                           .imperial = true},
                      // The speed gauge hidden from the Overlays list; the heart rate shown from 0.5 s to 2.5 s
                      // with half-second fades, looked at while it fades in, shown, and fading out.
                      Case{.name = "cycling_hidden", .ride = telemetry::SportType::Cycling, .hidden = "Speed Gauge"},
                      Case{.name = "cycling_timed_fades", .ride = telemetry::SportType::Cycling, .frames = {21, 60, 81},
                           .timed = "Heart Rate"},
                      Case{.name = "cycling_timed_fades_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {21, 60, 81}, .timed = "Heart Rate"},
                      // The ride's clock corrected by a second over the clip: every readout runs faster.
                      Case{.name = "cycling_drift", .ride = telemetry::SportType::Cycling, .ride_nudges = -2, .drift_end = 3.5},
                      Case{.name = "profiles_drift_prores_4444", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .ride_nudges = -2,
                           .added = {"Time in Zones", "TSS", "W'bal", "Normalized Power", "Timer", "Section Avg Grade"},
                           .drift_end = 3.5},
                      // 24 fps overlays over a 30 fps clip.
                      Case{.name = "cycling_prores_4444_24fps", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - ProRes 4444 (Alpha)", .frames = {12, 48, 84}, .overlay_fps = "24 fps",
                           .file_fps = 24},
                      // The H.265 file.
                      Case{.name = "cycling_hevc", .ride = telemetry::SportType::Cycling, .video_format = "MP4 (H.265/HEVC)"},
                      // The ProRes 422 file at 1080p, upright and wide: the coloured units keep their
                      // colour, row by row, as the preview draws them (a file averaged over row pairs
                      // leaves 146 to 205 pixels of the upright frame unmatched, 181 to 189 of the
                      // wide one). The Standard profile's own loss at the narrow file's small readouts
                      // is as much as ffmpeg's own encode of the same picture loses: up to 47 of the
                      // heart rate's 1792 pixels, its orange unit ringing on the dark casing where it
                      // stands in the same place in both.
                      Case{.name = "upright_clip_1080p_prores", .ride = telemetry::SportType::Cycling, .resolution = "Medium (1080p)",
                           .frame_size = {600, 1080}, .clip_size = {360, 640}, .video_format = "MOV (ProRes)",
                           .area_per_pixel = 48, .frame_unmatched = 140},
                      Case{.name = "cycling_1080p_file_prores", .ride = telemetry::SportType::Cycling, .resolution = "Medium (1080p)",
                           .frame_size = {1920, 1080}, .video_format = "MOV (ProRes)", .frame_unmatched = 160},
                      // The Heart Rate in the GPU looks, in a portrait and a square frame: the heads-up
                      // look's texts raised to the least size of the frame the export keeps, whole in the
                      // preview as in the file (lossless files: a 4:2:0 file darkens the gauge's flat ring
                      // and bleeds its cyan hairlines into their dark casing, and blurs the raised coloured
                      // units of the readouts beside, past what the drawn count allows).
                      Case{.name = "flight_corridor_portrait", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}, .look = "Anime"},
                      Case{.name = "flight_corridor_square", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "1:1 Square",
                           .frame_size = {720, 720}, .look = "Anime"},
                      Case{.name = "three_d_digital_portrait", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}, .look = "3D Digital"},
                      Case{.name = "three_d_digital_square", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "1:1 Square",
                           .frame_size = {720, 720}, .look = "3D Digital"},
                      Case{.name = "retro_pixel_portrait", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}, .look = "Retro Pixel"},
                      Case{.name = "retro_pixel_square", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "1:1 Square",
                           .frame_size = {720, 720}, .look = "Retro Pixel"},
                      Case{.name = "apex_square", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "1:1 Square",
                           .frame_size = {720, 720}, .look = "Apex"},
                      // An upright project's 1440p file, 1440 x 2560.
                      Case{.name = "portrait_1440p", .ride = telemetry::SportType::Cycling, .aspect = "9:16 Portrait",
                           .resolution = "High (1440p)", .frame_size = {1440, 2560}, .clip_size = {360, 640}},
                      // An upright clip at its own aspect: the 1080p file is 600 x 1080 (its width rounded to
                      // whole blocks), the clip stretched to fill it and the overlays laid out in the whole
                      // frame in the preview as in the file (a lossless file: a 4:2:0 file's halved colour
                      // blurs the small coloured units past what these counts allow).
                      Case{.name = "upright_clip_1080p", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .resolution = "Medium (1080p)",
                           .frame_size = {600, 1080}, .clip_size = {360, 640}},
                      // An In/Out range within an upright clip after a landscape one: the file takes
                      // the upright clip's shape, 400 x 720, and the preview lays the overlays out in it
                      // (a lossless file: a 4:2:0 file's halved colour blurs the small speed gauge's
                      // edges past what these counts allow).
                      Case{.name = "in_out_in_upright_later_clip", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .in_out = std::pair{4.2, 7.8},
                           .frames = {6, 45, 99}, .frame_size = {400, 720}, .more_clips = {{360, 640, 30}}},
                      // On the upright 720p file the instrument stands larger in its row, placed by
                      // the file's size in the preview as in the file, and its neighbours step clear of it.
                      Case{.name = "apex_portrait", .ride = telemetry::SportType::Cycling,
                           .overlay_format = "Overlay Only - PNG Sequence (Alpha)", .aspect = "9:16 Portrait",
                           .frame_size = {720, 1280}, .look = "Apex"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app
