/*
 * Builds the inspector panels of two overlay kinds that share one layout. A single builder lays
 * out the sections for both, and a small table per kind supplies what differs: which optional
 * style fields to read and which messages the controls send. Data flows one way: the builder reads
 * the state it is given, and each control carries a ready message naming the value it would set,
 * so nothing here edits the element itself.
 */
#include "app/views/inspector/board_panels.h"

#include <algorithm>

#include "app/message/style_message.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/inspector/selection_views.h"
#include "app/views/inspector/timing.h"
#include "app/views/kit/controls.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "compositor/widgets/stat_columns.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
namespace st = compositor::style;
using compositor::drawing::RiderBoardColumn;
using compositor::layout::VisibilityMode;
using K = OverlayType;

namespace {

// Where a board kind keeps its settings and which messages change them.
struct BoardFields {
    // Applied as `e.style.*f.columns`. An empty optional means the element has no choice of its
    // own, and the code that reads the field supplies the fallback.
    std::optional<std::vector<RiderBoardColumn>> st::InstanceStyle::*columns;
    std::optional<st::UnitSystem> st::InstanceStyle::*units;
    std::optional<std::uint8_t> st::InstanceStyle::*decimals;
    // The bool is true to add the column and false to remove it. These are plain function
    // pointers, so the lambdas stored in them must not capture anything.
    Message (*metrics)(ElementId, std::uint8_t, bool);
    Message (*unit_choice)(ElementId, std::uint8_t);
    Message (*decimal_count)(ElementId, std::uint8_t);
};

// The tables are function statics, so the returned reference stays valid after the call. Any kind
// other than StatCard gets the rider board's table, so a further board kind needs its own branch
// here.
const BoardFields& fields(OverlayType kind) {
    static const BoardFields kRiderBoard{&st::InstanceStyle::rider_board_columns,
                                         &st::InstanceStyle::rider_board_unit_system,
                                         &st::InstanceStyle::rider_board_decimals,
                                         [](ElementId id, std::uint8_t c, bool add) {
                                             return Message{StyleMessage::ChangeRiderBoardMetrics{id, c, add}};
                                         },
                                         [](ElementId id, std::uint8_t u) {
                                             return Message{StyleMessage::Choose{StyleChoice::ChangeRiderBoardUnits, id, u}};
                                         },
                                         [](ElementId id, std::uint8_t n) {
                                             return Message{StyleMessage::Choose{StyleChoice::ChangeRiderBoardDecimals, id, n}};
                                         }};
    static const BoardFields kStatCard{&st::InstanceStyle::stat_card_columns,
                                       &st::InstanceStyle::stat_card_unit_system,
                                       &st::InstanceStyle::stat_card_decimals,
                                       [](ElementId id, std::uint8_t c, bool add) {
                                           return Message{StyleMessage::ChangeStatCardMetrics{id, c, add}};
                                       },
                                       [](ElementId id, std::uint8_t u) {
                                           return Message{StyleMessage::Choose{StyleChoice::ChangeStatCardUnits, id, u}};
                                       },
                                       [](ElementId id, std::uint8_t n) {
                                           return Message{StyleMessage::Choose{StyleChoice::ChangeStatCardDecimals, id, n}};
                                       }};
    return kind == K::StatCard ? kStatCard : kRiderBoard;
}

// Indexed by the numeric value of RiderBoardColumn, so the order must follow that enum and there
// must be a label for each of the kRiderBoardColumnCount codes.
constexpr std::string_view kColumnLabels[] = {"Speed",   "W/kg",  "Power",     "Heart Rate",
                                              "Cadence", "Grade", "Elevation", "Temperature"};

ui::Element metrics_section(const Document& document, OverlayType kind, const OverlayElement& e) {
    const auto& f = fields(kind);
    const auto& stored = e.style.*f.columns;
    // Unset, or a list that names no column, shows the five defaults.
    const auto shown = compositor::drawing::parse_stat_columns(stored ? std::span<const RiderBoardColumn>(*stored)
                                                                      : std::span<const RiderBoardColumn>{});
    // The element's own unit system wins; when it has none, the unit labels follow the document's
    // setting.
    const auto units = e.style.*f.units;
    const bool imperial = units ? *units == st::UnitSystem::Imperial : imperial_units(document);
    std::vector<ui::Element> rows;
    // Rows run in code order rather than in the stored order, so ticking a column never moves its
    // row.
    for (std::uint8_t i = 0; i < compositor::drawing::kRiderBoardColumnCount; ++i) {
        const auto column_code = static_cast<RiderBoardColumn>(i);
        const bool ticked = std::find(shown.begin(), shown.end(), column_code) != shown.end();
        // The message carries the opposite of the present tick: pressing a ticked row sends false,
        // which removes the column.
        rows.push_back(checkbox_row(kColumnLabels[i], compositor::drawing::stat_unit_label(column_code, imperial), ticked,
                                    f.metrics(e.id, i, !ticked)));
    }
    return titled_section("METRICS", column(std::move(rows), 4));
}

ui::Element units_section(OverlayType kind, const OverlayElement& e) {
    const auto& f = fields(kind);
    const auto units = e.style.*f.units;
    // Unset is 0, Metric 1 and Imperial 2. These double as the codes the options below send, so
    // both lists must keep the same order.
    const std::size_t selected = !units ? 0 : *units == st::UnitSystem::Metric ? 1 : 2;
    const SegmentedOption options[] = {
        {"Auto", f.unit_choice(e.id, 0)}, {"Metric", f.unit_choice(e.id, 1)}, {"Imperial", f.unit_choice(e.id, 2)}};
    // Not animated: the marker stands at the selected option.
    return titled_section("UNITS", segmented_control(options, selected, static_cast<float>(selected)));
}

// With no element picked by the policy there is nothing to read, so the check for null comes
// before any use of `e`.
ui::Element board_panel(const AppState& state, OverlayType kind) {
    const auto* e = inspected_element(state, kind, ElementPolicy::SelectedOrFirst);
    if (!e) return no_selection_view();
    std::vector<ui::Element> items;
    // The header's message selects no overlay, which clears the selection.
    items.push_back(inspector_header(svg_icon(overlay_kind_icon(kind), 16, bs::ACCENT), compositor::layout::display_name(kind),
                                     Message{Message::Sidebar{SidebarMessage{SidebarMessage::SelectOverlay{std::nullopt}}}}));
    items.push_back(titled_section("POSITION & SIZE",
                                   position_size_row({"X", percent_text(e->position.x)}, {"Y", percent_text(e->position.y)},
                                                     {"Width", percent_text(e->size.width)})));
    // The visibility messages name the kind, whereas the metrics, units and decimals messages name
    // the element's id. The timing section appears only while the mode is Timed.
    const bool timed = e->visibility_mode == VisibilityMode::Timed;
    const SegmentedOption visibility[] = {{"Always On", Message{StyleMessage::ChangeVisibility{VisibilityMode::AlwaysOn, kind}}},
                                          {"Timed", Message{StyleMessage::ChangeVisibility{VisibilityMode::Timed, kind}}}};
    items.push_back(titled_section("VISIBILITY", segmented_control(visibility, timed ? 1 : 0, timed ? 1.0f : 0.0f)));
    if (timed) items.push_back(timing_section(state, kind));
    items.push_back(metrics_section(state.document, kind, *e));
    items.push_back(units_section(kind, *e));
    items.push_back(titled_section("DECIMALS", stepper("Decimals", board_decimals_step(state, kind, *e))));
    return column(std::move(items), 14);
}

}  // namespace

// A missing message in the result marks an end of the range. For a stored 7 the count shown is 2,
// minus sends 1 and plus stays empty; for an unset count it is 0, with only plus, which sends 1.
Stepped board_decimals_step(const AppState&, OverlayType kind, const OverlayElement& e) {
    const auto& f = fields(kind);
    // The explicit template argument is needed because the two operands have different types,
    // std::uint8_t and int, and deduction would fail.
    const std::uint8_t n = std::min<std::uint8_t>((e.style.*f.decimals).value_or(0), 2);
    Stepped out{std::to_string(n), std::nullopt, std::nullopt};
    // Without this guard, stepping down from 0 would wrap to 255 in the cast to std::uint8_t.
    if (n > 0) out.minus = f.decimal_count(e.id, static_cast<std::uint8_t>(n - 1));
    if (n < 2) out.plus = f.decimal_count(e.id, static_cast<std::uint8_t>(n + 1));
    return out;
}

ui::Element rider_board_panel(const AppState& state) { return board_panel(state, K::RiderBoard); }
ui::Element stat_card_panel(const AppState& state) { return board_panel(state, K::StatCard); }

}  // namespace corvanta::app::views::inspector
