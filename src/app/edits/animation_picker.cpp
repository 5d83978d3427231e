#include "app/edits/animation_picker.h"

#include <cmath>

namespace corvanta::app::edits {

namespace {

using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

OverlayElement* first_lottie(Document& document) {
    for (auto& e : document.overlay.layout.elements)
        if (e.overlay_type == OverlayType::Lottie) return &e;
    return nullptr;
}

// The position of a hold time among 3 s, 5 s and 10 s; ties keep the earlier.
float hold_position(float v) {
    float chosen = 3.0f, position = 0.0f;
    if (std::fabs(v - 5.0f) < std::fabs(v - chosen)) chosen = 5.0f, position = 1.0f;
    if (std::fabs(v - 10.0f) < std::fabs(v - chosen)) position = 2.0f;
    return position;
}

}  // namespace

void toggle_ghost_bar(DocumentEdit& edit) {
    edit.record("Toggle Ghost Bar");
    auto& progress = edit.document.segment_theme.progress;
    const bool was = progress.show_ghost_bar;
    progress.show_ghost_bar = !was;
    edit.ease_to("segment_progress.ghost_bar", was ? 0.0f : 1.0f, was ? 1.0f : 0.0f);
}

void change_result_hold_duration(DocumentEdit& edit, float value) {
    edit.record("Change Result Hold Duration");
    auto& result = edit.document.segment_theme.result;
    const float old = result.duration_hold;
    result.duration_hold = value;
    edit.spring_to("segment_result.hold_duration", hold_position(value), hold_position(old));
}

// The preview drops its cached frames when it is shown the changed layout.
void set_lottie_playback_mode(DocumentEdit& edit, LottiePlaybackMode mode) {
    auto* e = first_lottie(edit.document);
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
        const double length = w.end - w.start;
        w.start = edit.playhead_time;
        w.end = edit.playhead_time + length;
    }
    edit.refresh(Refresh::OverlayBars);
}

}  // namespace corvanta::app::edits
