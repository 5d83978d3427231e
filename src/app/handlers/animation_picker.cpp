// The celebration switch and the animation library picker, which applies a catalogue animation to
// the celebration, the lottie overlay or a track: both load the animation into the preview's
// players, and the picker's target and thumbnails are the editor's view. What they change in the
// document is app/edits/animation_picker.h.
#include "app/edits/animation_picker.h"

#include "app/animation_library/catalogue.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/library_animations.h"
#include "app/handlers/styles.h"
#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace lib = animation_library;

void close_picker(EditorViewState& editor) { editor.animation_library.close(); }

}  // namespace

// The preview's players load the animation the theme comes to name; the preview's segment state
// says whether the switch can go off.
void toggle_celebration(AppState& state) {
    auto& canvas = state.overlay_canvas;
    // Without segment state on the canvas the toggle always switches on.
    const bool off = canvas.segment_state && edits::has_celebration(state.document.segment_theme.result.celebration);
    bool loaded = false;
    if (!off) {
        const auto* entry = lib::find(lib::catalogue(), edits::kCelebrationAnimation);
        loaded = entry && canvas.load_library_lottie_animation(std::string(edits::kCelebrationAnimation),
                                                               std::string(entry->data), 1024, 1024);
    }
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::switch_celebration(edit, off, loaded); });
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

// The picker's target is the editor's view, the animation's length the preview's players'.
void apply_library_animation(AppState& state, std::string id) {
    ensure_library_animation(state.overlay_canvas, id);
    const auto& canvas = state.overlay_canvas;
    const auto target = state.editor.animation_library.target;
    using Kind = AnimationLibraryTarget::Kind;
    edit_document(state, [&](edits::DocumentEdit& edit) {
        if (target.kind == Kind::Celebration)
            edits::change_celebration_animation(edit, id);
        else if (target.kind == Kind::LottieOverlay)
            edits::change_overlay_animation(edit, id, canvas.lottie_duration(id).value_or(3.0));
        else
            edits::add_library_clip(edit, target.track_id, id, canvas.lottie_duration(id).value_or(2.0));
    });
    close_picker(state.editor);
}

}  // namespace corvanta::app::handlers::ui::styles
