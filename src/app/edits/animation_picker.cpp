/*
 * Changes the segment result options, the first lottie overlay and the animation tracks through a
 * DocumentEdit. Each edit records its undo step before it writes, and those that need a lottie
 * overlay check for it first, so that a missing one leaves no empty step. The switches and the
 * hold time also start a slider animation, given its new position first and its old one second.
 */
#include "app/edits/animation_picker.h"

#include <cmath>

namespace corvanta::app::edits {

namespace {

namespace so = compositor::segment_overlay;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

// Answers a pointer into the layout's own elements, or null when there is no lottie overlay. Later
// ones in the list are never reached.
OverlayElement* first_lottie(Document& document) {
    for (auto& e : document.overlay.layout.elements)
        if (e.overlay_type == OverlayType::Lottie) return &e;
    return nullptr;
}

// The position of a hold time among 3 s, 5 s and 10 s; ties keep the earlier.
float hold_position(float v) {
    float chosen = 3.0f, position = 0.0f;
    // The strict comparisons keep the earlier stop on a tie: 4 s lies as near to 3 as to 5 and
    // gives 0, and 7.5 s gives 1. A value of 9 s gives 2.
    if (std::fabs(v - 5.0f) < std::fabs(v - chosen)) chosen = 5.0f, position = 1.0f;
    if (std::fabs(v - 10.0f) < std::fabs(v - chosen)) position = 2.0f;
    return position;
}

so::CelebrationMode lottie_mode(so::LottieCelebrationConfig config) {
    so::CelebrationMode mode;
    mode.kind = so::CelebrationMode::Kind::Lottie;
    mode.lottie = std::move(config);
    return mode;
}

}  // namespace

void toggle_ghost_bar(DocumentEdit& edit) {
    edit.record("Toggle Ghost Bar");
    auto& progress = edit.document.segment_theme.progress;
    const bool was = progress.show_ghost_bar;
    progress.show_ghost_bar = !was;
    // Hiding a shown bar eases from 1 to 0, showing it from 0 to 1.
    edit.ease_to("segment_progress.ghost_bar", was ? 0.0f : 1.0f, was ? 1.0f : 0.0f);
}

void change_result_hold_duration(DocumentEdit& edit, float value) {
    edit.record("Change Result Hold Duration");
    auto& result = edit.document.segment_theme.result;
    // The old value is read before it is overwritten, as the spring starts from it: a change from
    // 5 s to 10 s runs from position 1 to 2.
    const float old = result.duration_hold;
    result.duration_hold = value;
    edit.spring_to("segment_result.hold_duration", hold_position(value), hold_position(old));
}

// The preview drops its cached frames when it is shown the changed layout.
void set_lottie_playback_mode(DocumentEdit& edit, LottiePlaybackMode mode) {
    auto* e = first_lottie(edit.document);
    // An overlay without a lottie config is left alone too, with no step recorded.
    if (e && e->lottie_config) {
        edit.record("Set Playback Mode");
        first_lottie(edit.document)->lottie_config->playback_mode = mode;
    }
}

void move_animation_to_playhead(DocumentEdit& edit) {
    auto* e = first_lottie(edit.document);
    if (e && e->visibility_window) {
        edit.record("Align Animation");
        auto& w = *first_lottie(edit.document)->visibility_window;
        // The length must be taken before start changes. With the playhead at 30, a window from 10
        // to 14 becomes 30 to 34.
        const double length = w.end - w.start;
        w.start = edit.playhead_time;
        w.end = edit.playhead_time + length;
    }
}

// The kind alone is not enough: change_celebration_animation dereferences the config once this
// says true.
bool has_celebration(const so::CelebrationMode& mode) { return mode.kind == so::CelebrationMode::Kind::Lottie && mode.lottie; }

void switch_celebration(DocumentEdit& edit, bool off, bool loaded) {
    edit.record("Toggle Celebration");
    auto& celebration = edit.document.segment_theme.result.celebration;
    if (off) {
        celebration = so::CelebrationMode{};
        edit.ease_to("segment_result.celebration", 0.0f, 1.0f);
        return;
    }
    const so::CelebrationPosition right{so::CelebrationPosition::Kind::RightOfCard};
    // When the animation could not be loaded, the celebration stays as it was, and the slider
    // below follows what is really set instead of what was asked for.
    if (loaded) celebration = lottie_mode({std::string(kCelebrationAnimation), right, 1.0f});
    const bool on = has_celebration(celebration);
    edit.ease_to("segment_result.celebration", on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
}

void change_celebration_animation(DocumentEdit& edit, std::string id) {
    const auto& current = edit.document.segment_theme.result.celebration;
    // Starts from the default position and full size, which stay when no lottie celebration is
    // there to take them from. The old values are copied before the assignment below replaces the
    // mode that current refers to.
    so::LottieCelebrationConfig config{std::move(id), so::CelebrationPosition{}, 1.0f};
    if (has_celebration(current))
        config.position = current.lottie->position, config.size_fraction = current.lottie->size_fraction;
    edit.record("Change Celebration");
    edit.document.segment_theme.result.celebration = lottie_mode(std::move(config));
}

void change_overlay_animation(DocumentEdit& edit, std::string id, double duration) {
    if (first_lottie(edit.document)) {
        // Layout edits are captured by undo: without a step, undoing an earlier edit would
        // silently take this one back too.
        edit.record("Change Animation");
        auto& e = *first_lottie(edit.document);
        // The whole config is replaced, so a playback mode set earlier is lost and becomes
        // PlayOnce.
        e.lottie_config = compositor::layout::LottieConfig{std::move(id), project::LottiePlaybackMode::PlayOnce, 1.0f, 0.0};
        e.visible = true;
        e.visibility_mode = compositor::layout::VisibilityMode::Timed;
        // With the playhead at 12 and a duration of 3, the window runs from 12 to 15.
        e.visibility_window = compositor::layout::VisibilityWindow{edit.playhead_time, edit.playhead_time + duration, 0.3f, 0.3f};
    }
}

void add_library_clip(DocumentEdit& edit, std::uint64_t track_id, std::string id, double duration) {
    edit.record("Change Animation");
    auto& tracks = edit.document.animation_tracks;
    // The new clip is found again by the id add_clip answers, to set its length and mode. Without
    // an id nothing more is changed.
    if (const auto clip_id = tracks.add_clip(track_id, std::move(id), edit.playhead_time))
        for (auto& t : tracks.tracks)
            for (auto& c : t.clips)
                if (c.id == *clip_id) {
                    c.duration = duration;
                    c.playback_mode = project::LottiePlaybackMode::PlayOnce;
                }
}

}  // namespace corvanta::app::edits
