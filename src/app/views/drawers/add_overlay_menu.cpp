// The Add Overlay drawer: the kinds the project can still add, by category, sorted by name.
#include <algorithm>
#include <fmt/format.h>

#include "app/state/editor_view_state.h"
#include "app/steps/addable_kinds.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/drawers/drawers.h"
#include "app/views/kit/drawer.h"
#include "app/views/look/icons.h"
#include "app/views/look/spacing.h"

namespace corvanta::app::views {

namespace {

using add_overlay::OverlayCategory;
using compositor::layout::OverlayType;

// Ties a category to the caption drawn above its kinds. The caption is a pointer to a literal, and
// add_overlay_sections() copies it into a string for the section.
struct Category {
    OverlayCategory category;
    const char* caption;
};
// The order here is the order of the sections in the drawer. A category missing from this table is
// never asked for, so its kinds would not be offered.
constexpr Category kCategories[] = {{OverlayCategory::Metrics, "METRICS"},
                                    {OverlayCategory::Graphs, "GRAPHS"},
                                    {OverlayCategory::Motorsport, "MOTORSPORT"},
                                    {OverlayCategory::Segments, "SEGMENTS"},
                                    {OverlayCategory::Comparison, "COMPARISON"}};

// Walks the type indices once, on the first call, and keeps the list for the run. New kinds are
// picked up through kOverlayTypeCount without a change here.
const std::vector<OverlayType>& every_kind() {
    static const std::vector<OverlayType> kinds = [] {
        std::vector<OverlayType> out;
        for (std::size_t i = 0; i < compositor::layout::kOverlayTypeCount; ++i)
            out.push_back(compositor::layout::overlay_type_at(i));
        return out;
    }();
    return kinds;
}

// Comparisons need the beta and at least two riders to compare.
bool comparison_possible(const AppState& state) {
    return state.preferences.labs.multi_track_telemetry && state.document.track_manager.entries.size() >= 2;
}

Message sidebar(SidebarMessage m) { return Message{Message::Sidebar{std::move(m)}}; }

}  // namespace

// Worked out afresh from the state on each call, so the list follows the project's sport, its
// tracks and the elements already in the layout.
std::vector<AddOverlaySection> add_overlay_sections(const AppState& state) {
    std::vector<AddOverlaySection> sections;
    const auto& elements = state.document.overlay.layout.elements;
    for (const auto& c : kCategories) {
        // Tested before the kinds are collected: with the lab switch on but a single track entry,
        // the whole section is left out, whatever kinds it holds.
        if (c.category == OverlayCategory::Comparison && !comparison_possible(state)) continue;
        auto kinds = add_overlay::addable_kinds(every_kind(), c.category, state.document.project_sport_type, elements);
        // Skipping empty results keeps a caption from standing over nothing, and lets an empty
        // return value mean that there is nothing at all to add.
        if (kinds.empty()) continue;
        // Stable, so kinds that share a display name keep the order addable_kinds() gave them and
        // do not swap places between builds.
        std::stable_sort(kinds.begin(), kinds.end(), [](OverlayType a, OverlayType b) {
            return compositor::layout::display_name(a) < compositor::layout::display_name(b);
        });
        sections.push_back({c.caption, std::move(kinds)});
    }
    return sections;
}

ui::Element add_overlay_menu(const AppState& state) {
    const auto sections = add_overlay_sections(state);
    std::vector<ui::Element> content;
    // The message goes into the same drawer panel, so the title and the close action are still
    // there when nothing can be added.
    if (sections.empty()) {
        content.push_back(ui::text("No overlays to add").size(12).color({0.45f, 0.45f, 0.48f, 1.0f}));
    }
    // Gaps go before an item rather than after it, so none trails at the end: 24 before each
    // section but the first, 8 under a caption, 1 between rows.
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (s > 0) content.push_back(vgap(24));
        content.push_back(section_caption(sections[s].caption));
        content.push_back(vgap(8));
        for (std::size_t k = 0; k < sections[s].kinds.size(); ++k) {
            const OverlayType kind = sections[s].kinds[k];
            if (k > 0) content.push_back(vgap(1));
            const std::string_view name = compositor::layout::display_name(kind);
            auto row = add_overlay_row(overlay_kind_icon(kind), name, "Add", sidebar(SidebarMessage::AddOverlay{kind}));
            // The id is made from the display name, so renaming a kind changes its row's id as
            // well.
            row.id(fmt::format("add_overlay.{}", name));
            content.push_back(std::move(row));
        }
    }
    auto column = ui::column(std::move(content));
    column.width(ui::Length::fill());
    return drawer_panel("Add Overlay", sidebar(SidebarMessage::CloseAddOverlayDrawer{}), std::nullopt, column);
}

// At most one drawer is returned, and the preset library wins if the flags of both are set. The
// closing flags keep a drawer in the view after its open flag is cleared, until the closing flag
// is cleared too.
std::optional<ui::Element> side_drawer(const AppState& state) {
    if (state.editor.preset_library_open || state.editor.preset_library_closing) {
        auto drawer = ui::container(preset_library(state.editor));
        drawer.height(ui::Length::fill()).padding(ui::Padding(8)).id("preset_library_drawer");
        return drawer;
    }
    if (!state.editor.add_overlay_drawer_open && !state.editor.add_overlay_drawer_closing) return std::nullopt;
    auto drawer = ui::container(add_overlay_menu(state));
    drawer.height(ui::Length::fill()).padding(ui::Padding(8)).id("add_overlay_drawer");
    return drawer;
}

}  // namespace corvanta::app::views
