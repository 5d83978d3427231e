// The segment result options (ghost bar, hold time, celebration) and the animation library
// picker, which applies a catalogue animation to the celebration, the lottie overlay or a track.
#include <cmath>

#include "app/animation_library/catalogue.h"
#include "app/handlers/animation_tracks.h"
#include "app/handlers/library_animations.h"
#include "app/handlers/overlay_rows.h"
#include "app/handlers/styles.h"
#include "app/handlers/undo.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace lib = animation_library;
namespace so = compositor::segment_overlay;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;

constexpr std::string_view kCelebrationId = "success";

OverlayElement* first_lottie(AppState& state) {
    for (auto& e : state.document.overlay.layout.elements)
        if (e.overlay_type == OverlayType::Lottie) return &e;
    return nullptr;
}

bool has_celebration(const so::CelebrationMode& mode) { return mode.kind == so::CelebrationMode::Kind::Lottie && mode.lottie; }

so::CelebrationMode lottie_mode(so::LottieCelebrationConfig config) {
    so::CelebrationMode mode;
    mode.kind = so::CelebrationMode::Kind::Lottie;
    mode.lottie = std::move(config);
    return mode;
}

// The position of a hold time among 3 s, 5 s and 10 s; ties keep the earlier.
float hold_position(float v) {
    float chosen = 3.0f, position = 0.0f;
    if (std::fabs(v - 5.0f) < std::fabs(v - chosen)) chosen = 5.0f, position = 1.0f;
    if (std::fabs(v - 10.0f) < std::fabs(v - chosen)) position = 2.0f;
    return position;
}

void close_picker(AppState& state) { state.editor.animation_library.close(); }

}  // namespace

void toggle_ghost_bar(AppState& state) {
    undo::push_undo_snapshot(state, "Toggle Ghost Bar");
    auto& progress = state.document.segment_theme.progress;
    const bool was = progress.show_ghost_bar;
    progress.show_ghost_bar = !was;
    state.editor.ui_animations.ease_to("segment_progress.ghost_bar", was ? 0.0f : 1.0f, was ? 1.0f : 0.0f);
}

void change_result_hold_duration(AppState& state, float value) {
    undo::push_undo_snapshot(state, "Change Result Hold Duration");
    auto& result = state.document.segment_theme.result;
    const float old = result.duration_hold;
    result.duration_hold = value;
    state.editor.ui_animations.spring_to("segment_result.hold_duration", hold_position(value), hold_position(old));
}

void toggle_celebration(AppState& state) {
    undo::push_undo_snapshot(state, "Toggle Celebration");
    auto& canvas = state.overlay_canvas;
    auto& app_theme = state.document.segment_theme.result.celebration;
    // Without segment state on the canvas the toggle always switches on.
    if (canvas.segment_state && has_celebration(app_theme)) {
        app_theme = so::CelebrationMode{};
        state.editor.ui_animations.ease_to("segment_result.celebration", 0.0f, 1.0f);
    } else {
        const auto* entry = lib::find(lib::catalogue(), kCelebrationId);
        const so::CelebrationPosition right{so::CelebrationPosition::Kind::RightOfCard};
        // The preview's players need the animation the document's theme now names.
        const bool loaded =
            entry && canvas.load_library_lottie_animation(std::string(kCelebrationId), std::string(entry->data), 1024, 1024);
        if (loaded) app_theme = lottie_mode({std::string(kCelebrationId), right, 1.0f});
        const bool on = has_celebration(app_theme);
        state.editor.ui_animations.ease_to("segment_result.celebration", on ? 1.0f : 0.0f, on ? 0.0f : 1.0f);
    }
}

void ensure_animation_thumbnails(AppState& state) {
    if (!state.editor.animation_thumbnails.empty()) return;
    for (const auto& entry : lib::catalogue())
        if (auto thumb = lib::render_thumbnail(entry))
            state.editor.animation_thumbnails[std::string(entry.id)] =
                PreviewImage{thumb->width, thumb->height, std::move(thumb->rgba)};
}

void open_animation_library(AppState& state) {
    auto& picker = state.editor.animation_library;
    picker.open = true;
    picker.target = AnimationLibraryTarget{AnimationLibraryTarget::Kind::LottieOverlay, 0};
    picker.search.clear();
    picker.hovered.reset();
    ensure_animation_thumbnails(state);
}

void select_animation_in_library(AppState& state, std::string animation_id) {
    state.editor.animation_library.selected = std::move(animation_id);
}

void apply_library_animation(AppState& state, std::string id) {
    ensure_library_animation(state, id);
    auto& canvas = state.overlay_canvas;
    const auto target = state.editor.animation_library.target;
    using Kind = AnimationLibraryTarget::Kind;
    if (target.kind == Kind::Celebration) {
        const auto& current = state.document.segment_theme.result.celebration;
        so::LottieCelebrationConfig config{id, so::CelebrationPosition{}, 1.0f};
        if (has_celebration(current))
            config.position = current.lottie->position, config.size_fraction = current.lottie->size_fraction;
        undo::push_undo_snapshot(state, "Change Celebration");
        state.document.segment_theme.result.celebration = lottie_mode(config);
    } else if (target.kind == Kind::LottieOverlay) {
        if (first_lottie(state)) {
            const double d = canvas.lottie_duration(id).value_or(3.0);
            // Layout edits are captured by undo: without a step, undoing an earlier edit would
            // silently take this one back too.
            undo::push_undo_snapshot(state, "Change Animation");
            auto& e = *first_lottie(state);
            e.lottie_config = compositor::layout::LottieConfig{id, project::LottiePlaybackMode::PlayOnce, 1.0f, 0.0};
            e.visible = true;
            e.visibility_mode = compositor::layout::VisibilityMode::Timed;
            e.visibility_window = compositor::layout::VisibilityWindow{state.playhead_time, state.playhead_time + d, 0.3f, 0.3f};
        }
        rebuild_overlay_bars(state);
    } else {
        const double d = canvas.lottie_duration(id).value_or(2.0);
        undo::push_undo_snapshot(state, "Change Animation");
        if (const auto clip_id = state.document.animation_tracks.add_clip(target.track_id, id, state.playhead_time)) {
            for (auto& t : state.document.animation_tracks.tracks)
                for (auto& c : t.clips)
                    if (c.id == *clip_id) {
                        c.duration = d;
                        c.playback_mode = project::LottiePlaybackMode::PlayOnce;
                    }
            animation_tracks::rebuild_animation_rows(state);
        }
    }
    close_picker(state);
}

void set_lottie_playback_mode(AppState& state, LottiePlaybackMode mode) {
    auto* e = first_lottie(state);
    if (e && e->lottie_config) {
        undo::push_undo_snapshot(state, "Set Playback Mode");
        first_lottie(state)->lottie_config->playback_mode = mode;
    }
    state.overlay_canvas.caches.clear_all();
}

void move_animation_to_playhead(AppState& state) {
    auto* e = first_lottie(state);
    if (e && e->visibility_window) {
        undo::push_undo_snapshot(state, "Align Animation");
        auto& w = *first_lottie(state)->visibility_window;
        const double length = w.end - w.start;
        w.start = state.playhead_time;
        w.end = state.playhead_time + length;
        state.overlay_canvas.caches.clear_all();
    }
    rebuild_overlay_bars(state);
}

}  // namespace corvanta::app::handlers::ui::styles
