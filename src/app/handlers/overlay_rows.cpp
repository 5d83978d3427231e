/*
 * Turns the layout's timed overlays into the timeline's bars. `overlay_bar_rows` filters the
 * elements in layout order and copies each one's window, fades and category into a row;
 * `rebuild_overlay_bars` gives the result to the timeline canvas. The rows are copies, so they
 * show a later layout or selection change only after another rebuild.
 */
#include "app/handlers/overlay_rows.h"

#include <utility>

#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers {

namespace {

using Category = ui::timeline::OverlayBarCategory;
using Kind = compositor::layout::OverlayType;

// The kinds with an icon class of their own; a bar's colour and short label go by it, and every
// other kind has the plain class.
constexpr std::pair<Kind, Category> kIconClass[] = {
    {Kind::SpeedGauge, Category::Speed},     {Kind::HeartRate, Category::HR},   {Kind::Power, Category::Power},
    {Kind::Cadence, Category::Cadence},      {Kind::Elevation, Category::Elev}, {Kind::Gradient, Category::Grade},
    {Kind::ElevationGraph, Category::Graph}, {Kind::MiniMap, Category::Map},    {Kind::PowerZones, Category::Zones},
    {Kind::Clock, Category::Clock},          {Kind::Lottie, Category::Anim},
};

Category bar_category(Kind kind) {
    for (const auto& [k, c] : kIconClass)
        if (k == kind) return c;
    return Category::Other;
}

}  // namespace

std::vector<ui::timeline::OverlayBarRow> overlay_bar_rows(const Document& document, const std::optional<ElementId>& selected) {
    std::vector<ui::timeline::OverlayBarRow> rows;
    const auto& elements = document.overlay.layout.elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& e = elements[i];
        // Both tests are needed: the window is dereferenced below, and a Timed element may have
        // none.
        if (e.visibility_mode != compositor::layout::VisibilityMode::Timed || !e.visibility_window) continue;
        ui::timeline::OverlayBarRow row;
        row.name = std::string(compositor::layout::display_name(e.overlay_type));
        // This is the index in the layout, not among the rows: if only elements 0 and 2 are timed,
        // the second row carries 2.
        row.element = i;
        row.category = bar_category(e.overlay_type);
        row.start = e.visibility_window->start;
        row.end = e.visibility_window->end;
        row.fade_in = e.visibility_window->fade_in;
        row.fade_out = e.visibility_window->fade_out;
        // With nothing selected the empty optional equals no id, so no row is marked.
        row.selected = selected == e.id;
        rows.push_back(std::move(row));
    }
    return rows;
}

void rebuild_overlay_bars(EditorViewState& editor, const Document& document) {
    editor.timeline_canvas.set_overlay_bars(overlay_bar_rows(document, editor.selected_overlay));
    editor.timeline_canvas.clear_cache();
}

}  // namespace corvanta::app::handlers
