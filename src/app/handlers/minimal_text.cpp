// The minimal-text handlers that need more of the editor than the document: the colour choosers
// pause playback, and the label's default reads the inspector's kind table. The edits themselves
// are app/edits/minimal_text.h.
#include "app/edits/minimal_text.h"

#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_edit.h"
#include "app/handlers/styles.h"
#include "app/message/style_message.h"
#include "app/state/kind_table.h"
#include "compositor/canvas/overlay_canvas.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

namespace mt = compositor::minimal_text;
using compositor::overlay::canvas::styles_state::format_hex_color;
using edits::minimal_colour_text;

mt::MinimalTextTheme& theme(Document& document) { return document.overlay.styles.minimal_text; }

// The number's, the label's or the unit's member; none past the unit.
template <class T>
const T* part_member(std::uint8_t part, const T& number, const T& label, const T& unit) {
    return part == 0 ? &number : part == 1 ? &label : part == 2 ? &unit : nullptr;
}

mt::ResolvedMinimalTextStyle resolved(AppState& state, OverlayType kind, bool with_element) {
    std::optional<mt::MinimalTextOverlayStyle> own;
    if (with_element)
        if (const OverlayElement* e = selected_of(state, {kind})) own = e->style.minimal_text;
    return theme(state.document).resolve_overlay_style(kind, own, views::inspector::is_race_broadcast(state, kind));
}

}  // namespace

// The label's default is the look's: the kind table knows the race broadcast look.
void toggle_minimal_label(AppState& state, OverlayType kind) {
    const bool race = views::inspector::is_race_broadcast(state, kind);
    edit_document(state, [&](edits::DocumentEdit& edit) { edits::toggle_minimal_overlay_label(edit, kind, race); });
}

// ---- choosers: each pauses playback while it is open ----------------------------------------------

// Whole state: pauses playback and opens the editor's chooser.
Task choose_minimal_global_text_color(AppState& state, std::uint8_t part) {
    const auto& t = theme(state.document);
    const auto& pal = t.palette();
    const auto* own = part_member(part, t.number_color, t.label_color, t.unit_color);
    if (!own) return Task::none();
    const auto& fallback = *part_member(part, pal.number_color, pal.label_color, pal.unit_color);
    return color_chooser_task(state, "Choose Minimal Text Color", minimal_colour_text(*own, fallback),
                              [part](std::optional<Color> c) {
                                  return StyleMessage::MinimalGlobalTextColorPicked{c, part};
                              });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_minimal_global_outline_color(AppState& state) {
    const auto& t = theme(state.document);
    return color_chooser_task(state, "Choose Minimal Outline Color",
                              minimal_colour_text(t.outline_color, t.palette().outline_color),
                              [](std::optional<Color> c) { return StyleMessage::MinimalGlobalOutlineColorPicked{c}; });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_minimal_text_color(AppState& state, std::uint8_t part, OverlayType kind) {
    if (part > 2) return Task::none();
    const auto r = resolved(state, kind, true);
    const auto& c = *part_member(part, r.number_color, r.label_color, r.unit_color);
    return color_chooser_task(state, "Choose Minimal Text Color", format_hex_color(c), [part, kind](std::optional<Color> picked) {
        return StyleMessage::MinimalTextColorPicked{picked, part, kind};
    });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_minimal_outline_color(AppState& state, OverlayType kind) {
    const auto r = resolved(state, kind, false);
    return color_chooser_task(state, "Choose Minimal Outline Color", format_hex_color(r.outline_color),
                              [kind](std::optional<Color> c) {
                                  return StyleMessage::MinimalOutlineColorPicked{c, kind};
                              });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_minimal_elevation_graph_color(AppState& state) {
    const auto text = resolved(state, OverlayType::ElevationGraph, false);
    const auto& graph = state.document.overlay.styles.minimal_elevation_graph;
    return color_chooser_task(state, "Choose Minimal Elevation Graph Color",
                              minimal_colour_text(graph.line_color, format_hex_color(text.number_color)),
                              [](std::optional<Color> c) { return StyleMessage::MinimalElevationGraphColorPicked{c}; });
}

// Whole state: pauses playback and opens the editor's chooser.
Task choose_minimal_elevation_graph_outline_color(AppState& state) {
    const auto text = resolved(state, OverlayType::ElevationGraph, false);
    const auto& graph = state.document.overlay.styles.minimal_elevation_graph;
    return color_chooser_task(state, "Choose Minimal Elevation Graph Outline Color",
                              minimal_colour_text(graph.outline_color, format_hex_color(text.outline_color)),
                              [](std::optional<Color> c) { return StyleMessage::MinimalElevationGraphOutlineColorPicked{c}; });
}

}  // namespace corvanta::app::handlers::ui::styles
