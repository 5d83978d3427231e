// The celebration switch and the animation library picker, which applies a catalogue animation to
// the celebration, the lottie overlay or a track. Both load the animation into the preview's
// players; the picker's target and thumbnails are the editor's view. The other segment result and
// lottie options are edits of the document (app/edits/animation_picker.h).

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

OverlayElement* first_lottie(Document& document) {
    for (auto& e : document.overlay.layout.elements)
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

void close_picker(EditorViewState& editor) { editor.animation_library.close(); }

}  // namespace

// The preview loads the animation the theme names; its segment state says what the switch shows.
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

void ensure_animation_thumbnails(EditorViewState& editor) {
    if (!editor.animation_thumbnails.empty()) return;
    for (const auto& entry : lib::catalogue())
        if (auto thumb = lib::render_thumbnail(entry))
            editor.animation_thumbnails[std::string(entry.id)] =
                PreviewImage{thumb->width, thumb->height, std::move(thumb->rgba)};
}

void open_animation_library(EditorViewState& editor) {
    auto& picker = editor.animation_library;
    picker.open = true;
    picker.target = AnimationLibraryTarget{AnimationLibraryTarget::Kind::LottieOverlay, 0};
    picker.search.clear();
    picker.hovered.reset();
    ensure_animation_thumbnails(editor);
}

void select_animation_in_library(EditorViewState& editor, std::string animation_id) {
    editor.animation_library.selected = std::move(animation_id);
}

// Reads the picker's target and the preview's animation lengths, and rebuilds the timeline's rows.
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
        if (first_lottie(state.document)) {
            const double d = canvas.lottie_duration(id).value_or(3.0);
            // Layout edits are captured by undo: without a step, undoing an earlier edit would
            // silently take this one back too.
            undo::push_undo_snapshot(state, "Change Animation");
            auto& e = *first_lottie(state.document);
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
    close_picker(state.editor);
}

}  // namespace corvanta::app::handlers::ui::styles
