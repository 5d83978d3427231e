// The editor the table tests dispatch on, and its files.
#include "app/handlers/animation_tracks.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/segments/segment_tracking.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"
#include "app_editor/editor_fixtures.h"
#include "common/import_ride.h"

namespace corvanta::app::message_effects {

using namespace editor_testing;

// Builds a filled editor and the ids that messages can point at. The constructor imports two
// one-second clips and a 30-second ride through the application's own handlers, then writes
// overlays, an animation track and a segment straight into the document. After each direct edit
// the matching timeline rows are rebuilt, since no message ran to do it. The ids are read last
// because they index into lists the earlier steps fill. add_selected_overlay extends a finished
// editor in the same way and keeps ids.overlay in step.
Editor::Editor() : opener(std::make_shared<ScriptedOpener>()), s(editor_state(opener)) {
    s.shell.show_legal_dialog = false;
    s.editor.tour_manager.mark_completed("editor");
    s.editor.tour_manager.mark_completed("welcome");
    video_loading::handle_video_files_selected(s, PathList{make_clip("effects_a.mp4", 1), make_clip("effects_b.mp4", 1)});
    corvanta::testing::import_ride(s, make_gpx("effects.gpx", 30));
    auto& elements = s.document.overlay.layout.elements;
    // The loop and the resize together give exactly three elements whatever the imports left: one
    // is padded with two clocks, five are cut to three. The ids below read elements 0 and 2, so
    // fewer than three would be out of range.
    while (elements.size() < 3)
        elements.push_back(compositor::layout::OverlayElement::create(compositor::layout::OverlayType::Clock));
    elements.resize(3);
    handlers::rebuild_overlay_bars(s.editor, s.document);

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
    s.document.animation_tracks.tracks.push_back(track);
    handlers::animation_tracks::rebuild_animation_rows(s.editor, s.document);

    strava_types::StravaSegment segment;
    segment.segment_id = 11;
    segment.name = "Climb";
    // The segment ends at 20 seconds, inside the 30-second ride imported above.
    segment.end_index = 20;
    segment.end_time_seconds = 20;
    s.document.segments.push_back(segment);
    segment_tracking::sync_segments_to_timeline(s);

    s.editor.timeline_canvas.viewport = ui::timeline::Viewport{0, 600, 1400, 200};
    s.editor.timeline_canvas.pixels_per_second = 200;  // zoomed in: there is room to scroll
    // Reset after the setup, so a test starts with nothing unsaved. The autosave tick is declared
    // a no-op on that ground.
    s.lifecycle.has_unsaved_changes = false;
    // The values fill Ids by position, so their order must follow its members. The literals 70 and
    // 7 repeat the animation clip and track ids set above and must change with them.
    ids = Ids{s.document.timeline.clips[0].id,
              s.document.timeline.clips[1].id,
              70,
              7,
              s.document.track_manager.entries.at(0).id,
              s.document.overlay.layout.elements[0].id,
              s.document.overlay.layout.elements[2].id,
              std::nullopt,
              s.document.timeline.clips[0].path};
}

Path test_file(const std::string& name) { return test_home() / name; }
Path make_test_clip(const std::string& name, double seconds) { return make_clip(name, seconds); }
Path make_test_gpx(const std::string& name, int seconds) { return make_gpx(name, seconds); }

void Editor::add_selected_overlay(compositor::layout::OverlayType kind) {
    auto element = compositor::layout::OverlayElement::create(kind);
    // The id is taken before the element is moved into the list, as the local must not be relied
    // on afterwards.
    ids.overlay = element.id;
    s.document.overlay.layout.elements.push_back(std::move(element));
    handlers::rebuild_overlay_bars(s.editor, s.document);
    s.editor.selected_overlay = ids.overlay;
}

}  // namespace corvanta::app::message_effects
