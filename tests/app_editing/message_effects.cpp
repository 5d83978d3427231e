#include "app_editing/message_effects.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/handlers/animation_tracks.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/telemetry.h"
#include "app/handlers/video_loading.h"
#include "app/project_io/apply_project.h"
#include "app/segments/segment_tracking.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"

namespace corvanta::app::message_effects {

using namespace editor_testing;

Editor::Editor() : opener(std::make_shared<ScriptedOpener>()), s(editor_state(opener)) {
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
              s.overlay_canvas.layout.elements[0].id, s.overlay_canvas.layout.elements[2].id, std::nullopt, s.timeline.clips[0].path};
}

Path test_file(const std::string& name) { return test_home() / name; }
Path make_test_clip(const std::string& name, double seconds) { return make_clip(name, seconds); }
Path make_test_gpx(const std::string& name, int seconds) { return make_gpx(name, seconds); }

void Editor::add_selected_overlay(compositor::layout::OverlayType kind) {
    auto element = compositor::layout::OverlayElement::create(kind);
    ids.overlay = element.id;
    s.overlay_canvas.layout_mut().elements.push_back(std::move(element));
    handlers::rebuild_overlay_bars(s);
    s.selected_overlay = ids.overlay;
}

void expect_each_acts_or_is_declared(const std::function<std::vector<Message>(const Ids&)>& all, const Rules& rules) {
    const std::size_t count = all(Editor().ids).size();
    ASSERT_GT(count, 0u);
    std::vector<std::string> silent, listed_but_acting, seen;
    for (std::size_t i = 0; i < count; ++i) {
        Editor e;  // track and overlay ids are fresh per editor: aim the messages at this one
        Message m = std::move(all(e.ids)[i]);
        const std::string name = describe(m);
        seen.push_back(name);
        if (rules.prepare) {
            rules.prepare(e, name);
            m = std::move(all(e.ids)[i]);  // aimed again: a preparation may add what the message acts on
        }
        if (const auto p = rules.payloads.find(name); p != rules.payloads.end()) m = p->second(e.ids);
        const std::string before = observable(e.s);
        const preferences::AppPreferences prefs = e.s.preferences;
        ASSERT_EQ(observable(e.s), before) << "the digest must be stable";
        Task t = update_dispatch(e.s, std::move(m));
        const bool acted = observable(e.s) != before || !(e.s.preferences == prefs) || !t.actions().empty();
        const bool listed = rules.no_ops.count(name) > 0;
        if (!acted && !listed) silent.push_back(name);
        if (acted && listed) listed_but_acting.push_back(name);
    }
    for (const auto& [name, _] : rules.no_ops)
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << "declared for no alternative: " << name;
    for (const auto& [name, _] : rules.payloads)
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << "a payload for no alternative: " << name;
    EXPECT_TRUE(silent.empty()) << "no effect and not declared: " << fmt::format("{}", fmt::join(silent, ", "));
    EXPECT_TRUE(listed_but_acting.empty()) << "declared no-ops that act: " << fmt::format("{}", fmt::join(listed_but_acting, ", "));
}

}  // namespace corvanta::app::message_effects
