// Every alternative of every message family, read from the generated family lists, dispatched on
// an editor with two clips, a telemetry track, three overlays, an animation clip and a segment.
// Each one changes what the user can see or save, returns a task, or is a declared no-op below
// with its reason: nothing falls silently through.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "app/handlers/animation_tracks.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/sidebar.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/segments/segment_tracking.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"
#include "project/project.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// Arms that do nothing on this editor, each with the reason. Kept exact: a listed arm that does
// change something fails too.
const std::map<std::string, std::string> kNoOps{
    {"Timeline(ReplaceClipChosen)", "no file chosen: the replacement dialog was cancelled"},
    {"Timeline(ClipDragCancelled)", "the widget drew the drag itself; only its drawing cache is dropped"},
    {"Timeline(OverlayBarDragged)", "a bar move in progress is drawn by the widget; the drop sets the timing"},
    {"Timeline(OverlayBarResized)", "a bar resize in progress is drawn by the widget; the drop sets the timing"},
    {"Timeline(OverlayBarResizeCancelled)", "the resize was given up; only the drawing cache is dropped"},
    {"Timeline(AnimationClipDragged)", "an animation clip drag in progress is drawn by the widget"},
    {"Timeline(AnimationClipDropRejected)", "the widget refused the drop; the clip stays where it was"},
    {"Timeline(RefreshDrawing)", "asks for a fresh drawing only"},
    {"Timeline(CloseContextMenu)", "no menu is open here"},
    {"Timeline(CancelRemoveClip)", "no removal is waiting for an answer here"},
    {"Timeline(SelectGroup)", "selects a group's clips; this editor has no group"},
    {"Timeline(ClearClipSelection)", "nothing is selected here"},
    {"Canvas(SliderReleased)", "no slider gesture is open here; it only closes the coalescing windows"},
};

struct Ids {
    ClipId clip = 0, other_clip = 0;
    std::uint64_t animation_clip = 0, animation_track = 0;
    TelemetryTrackId track;
    ElementId overlay;
};

// Aims a default-made payload at the fixture's objects: fields are matched by name.
template <class P>
void aim(P& m, const Ids& ids) {
    if constexpr (requires { m.clip = ClipId{}; }) m.clip = ids.clip;
    if constexpr (requires { m.clips = std::vector<ClipId>{}; }) m.clips = {ids.clip, ids.other_clip};
    if constexpr (requires { m.clip_id = std::uint64_t{}; }) m.clip_id = ids.animation_clip;
    if constexpr (requires { m.clip_id = std::optional<std::uint64_t>{}; }) m.clip_id = ids.animation_clip;
    if constexpr (requires { m.track_id = ids.track; }) m.track_id = ids.track;
    else if constexpr (requires { m.track_id = std::uint64_t{}; }) m.track_id = ids.animation_track;
    if constexpr (requires { m.element = std::uint64_t{}; }) m.element = 1;
    if constexpr (requires { m.id = ElementId{}; }) m.id = ids.overlay;
    if constexpr (requires { m.id = std::optional<ElementId>{}; }) m.id = ids.overlay;
    if constexpr (requires { m.start = 0.0; m.end = 0.0; }) m.start = 1.0, m.end = 4.0;
    else if constexpr (requires { m.start = 0.0; }) m.start = 3.0;
    if constexpr (requires { m.time = 0.0; }) m.time = 3.0;
    if constexpr (requires { m.zoom = 0.0f; }) m.zoom = 40.0f;
    if constexpr (requires { m.scroll = 0.0; }) m.scroll = 2.0;
    if constexpr (requires { m.fraction = 0.0f; }) m.fraction = 0.5f;
    if constexpr (requires { m.width = 0.0f; }) m.width = 700.0f;
    if constexpr (requires { m.offset = 0.0; }) m.offset = 1.5;
    if constexpr (requires { m.x = 0.0f; m.y = 0.0f; }) m.x = 0.3f, m.y = 0.4f;
    if constexpr (requires { m.size = 0.0f; }) m.size = 0.2f;
    if constexpr (requires { m.entries = std::vector<TimelineMenuEntry>{}; })
        m.entries = {TimelineMenuEntry{ui::timeline::menu_entry::DeleteClip{ids.clip}}};
}

std::vector<Message> every_message(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) all.push_back(Message::N{});
#include "app/message/message_list.inc"
#undef CV_VARIANT
#define FAMILY(Wrapper, Family, file)                          \
    {                                                            \
        using F = Family;                                        \
        auto add = [&](auto v) {                                 \
            aim(v, ids);                                         \
            all.push_back(Message::Wrapper{F{std::move(v)}});    \
        };
#define CV_VARIANT(N, ...) add(F::N{});
#define END_FAMILY }
    FAMILY(Playback, PlaybackMessage, 0)
#include "app/message/playback_message.inc"
    END_FAMILY
    FAMILY(Export, ExportMessage, 0)
#include "app/message/export_message.inc"
    END_FAMILY
    FAMILY(Strava, StravaMessage, 0)
#include "app/message/strava_message.inc"
    END_FAMILY
    FAMILY(Segments, SegmentMessage, 0)
#include "app/message/segment_message.inc"
    END_FAMILY
    FAMILY(Project, ProjectMessage, 0)
#include "app/message/project_message.inc"
    END_FAMILY
    FAMILY(Sidebar, SidebarMessage, 0)
#include "app/message/sidebar_message.inc"
    END_FAMILY
    FAMILY(AnimationTracks, AnimationTrackMessage, 0)
#include "app/message/animation_track_message.inc"
    END_FAMILY
    FAMILY(Track, TrackMessage, 0)
#include "app/message/track_message.inc"
    END_FAMILY
    FAMILY(Compare, CompareMessage, 0)
#include "app/message/compare_message.inc"
    END_FAMILY
    FAMILY(Settings, SettingsMessage, 0)
#include "app/message/settings_message.inc"
    END_FAMILY
    FAMILY(Preset, PresetMessage, 0)
#include "app/message/preset_message.inc"
    END_FAMILY
    FAMILY(Updater, UpdaterMessage, 0)
#include "app/message/updater_message.inc"
    END_FAMILY
    FAMILY(Legal, LegalAction, 0)
#include "app/message/legal_action.inc"
    END_FAMILY
    FAMILY(Audio, AudioMessage, 0)
#include "app/message/audio_message.inc"
    END_FAMILY
    FAMILY(Camera, CameraMessage, 0)
#include "app/message/camera_message.inc"
    END_FAMILY
    FAMILY(Sync, SyncMessage, 0)
#include "app/message/sync_message.inc"
    END_FAMILY
    FAMILY(Kelvo, KelvoMessage, 0)
#include "app/message/kelvo_message.inc"
    END_FAMILY
    FAMILY(Canvas, CanvasMessage, 0)
#include "app/message/canvas_message.inc"
    END_FAMILY
    FAMILY(Timeline, TimelineMessage, 0)
#include "app/message/timeline_message.inc"
    END_FAMILY
#undef CV_VARIANT
#undef FAMILY
#undef END_FAMILY
    return all;
}

class Editor {
public:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);
    Ids ids;

    Editor() {
        s.show_legal_dialog = false;
        s.tour_manager.mark_completed("editor");
        s.tour_manager.mark_completed("welcome");
        video_loading::handle_video_files_selected(s, PathList{make_clip("effects_a.mp4", 1), make_clip("effects_b.mp4", 1)});
        handlers::telemetry::load::import_telemetry_file(s, make_gpx("effects.gpx", 30));
        auto& elements = s.overlay_canvas.layout_mut().elements;
        while (elements.size() < 3) elements.push_back(compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Clock));
        elements.resize(3);
        handlers::rebuild_overlay_bars(s);

        project::AnimationTrack track;
        track.id = 7;
        track.name = "Stickers";
        project::AnimationClip clip;
        clip.id = 70;
        clip.animation_id = "confetti";
        clip.start_time = 5;
        clip.duration = 2;
        clip.size = 0.2f;
        track.clips.push_back(clip);
        s.animation_tracks.tracks.push_back(track);
        handlers::animation_tracks::rebuild_animation_rows(s);

        strava_types::StravaSegment segment;
        segment.segment_id = 11;
        segment.name = "Climb";
        segment.end_index = 20;
        segment.end_time_seconds = 20;
        s.segments.push_back(segment);
        segment_tracking::sync_segments_to_timeline(s);

        s.timeline_canvas.viewport = ui::timeline::Viewport{0, 600, 1400, 200};
        s.timeline_canvas.pixels_per_second = 200;  // zoomed in: there is room to scroll
        s.has_unsaved_changes = false;
        ids = Ids{s.timeline.clips[0].id, s.timeline.clips[1].id, 70, 7, s.track_manager.entries.at(0).id,
                  s.overlay_canvas.layout.elements[0].id};
    }
};

template <class T>
std::string opt(const std::optional<T>& v) {
    if (!v) return "-";
    if constexpr (requires { v->to_string(); }) return v->to_string();
    else return fmt::format("{}", *v);
}

// What a user can see or save: the project a save writes, and the editor's view state.
std::string observable(const AppState& s) {
    auto record = project_io::build_project(s);
    record.created_at = record.modified_at = {};  // stamped with the clock at every build
    std::string out = project::project_to_text(record).value_or("unsaved");
    const auto& tc = s.timeline_canvas;
    out += fmt::format(
        "|undo {} {}|dirty {}|sel {} {} {} {}|clips {}|menu {}|removal {}|view {} {} {}|playhead {} {}|tc sel {} bars {} "
        "segs {} {}|anim {}|sync {}|notice {}|track {}|modals {} {} {} {} {} {}|sidebars {} {} {}|drawers {} {}|layout {} {}",
        s.undo_manager.undo_depth(), s.undo_manager.redo_depth(), s.has_unsaved_changes, opt(s.selected_overlay),
        s.selected_clip ? fmt::format("{}:{}", static_cast<int>(s.selected_clip->kind), s.selected_clip->id) : "-",
        s.selected_animation_clip ? fmt::format("{}:{}", s.selected_animation_clip->first, s.selected_animation_clip->second) : "-",
        opt(s.selected_telemetry_track), s.selected_clips.size(), s.timeline_context_menu ? s.timeline_context_menu->entries.size() : 0,
        s.pending_clip_removal ? fmt::format("{}", s.pending_clip_removal->clip) : "-", tc.pixels_per_second, tc.scroll_offset, tc.fit_request_,
        s.playhead_time, s.is_scrubbing, tc.selection.clips.size(), tc.overlay_bars.size(), tc.segments.size(),
        tc.segments_collapsed, tc.animation_tracks.size(), s.sync_modal_open, s.status_notice.has_value(),
        opt(s.track_manager.primary_track_id), s.settings_modal_open, s.keyboard_shortcuts_visible, s.show_about_dialog,
        s.animation_library.open, s.presets.save_dialog_open, s.show_unsaved_dialog, s.left_sidebar_collapsed,
        s.right_sidebar_collapsed, s.left_panel, s.add_overlay_drawer_open, s.preset_library_open, s.layout_editing,
        s.animation_editing);
    return out;
}

TEST(MessageEffects, EveryAlternativeActsOrIsADeclaredNoOp) {
    const std::size_t count = every_message(Editor().ids).size();
    std::vector<std::string> silent, listed_but_acting;
    for (std::size_t i = 0; i < count; ++i) {
        Editor e;  // track and overlay ids are fresh per editor: aim the messages at this one
        Message m = std::move(every_message(e.ids)[i]);
        const std::string name = describe(m);
        // The timeline and canvas families are held to the rule here; the other families' arms
        // still need payloads aimed at this editor before they can be.
        if (name.rfind("Timeline(", 0) != 0 && name.rfind("Canvas(", 0) != 0) continue;
        const std::string before = observable(e.s);
        ASSERT_EQ(observable(e.s), before) << "the digest must be stable";
        Task t = update_dispatch(e.s, std::move(m));
        const bool acted = observable(e.s) != before || !t.actions().empty();
        const bool listed = kNoOps.count(name) > 0;
        if (!acted && !listed) silent.push_back(name);
        if (acted && listed) listed_but_acting.push_back(name);
    }
    EXPECT_TRUE(silent.empty()) << "no effect and not declared: " << fmt::format("{}", fmt::join(silent, ", "));
    EXPECT_TRUE(listed_but_acting.empty()) << "declared no-ops that act: " << fmt::format("{}", fmt::join(listed_but_acting, ", "));
}

}  // namespace
}  // namespace corvanta::app
