/*
 * Draws the athlete comparison tab from the app state and reports input only through compare
 * messages. compare_athletes picks the telemetry entries that count as athletes, main_athlete
 * chooses one of them, and compare_panel passes both results to the cards and to the "Advanced"
 * box. Those results are pointers into the document's track entries, so the drawing code compares
 * athletes by address and needs the entries to stay unchanged while it runs.
 */
#include "app/views/sidebars/compare_panel.h"

#include <variant>

#include "app/message/message.h"
#include "app/state/editor_view_state.h"
#include "app/views/kit/buttons.h"
#include "app/views/kit/input_limits.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/panel_parts.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/look/sidebar_texts.h"

namespace corvanta::app::views {

namespace bs = button_style;
using telemetry::ProjectTelemetryTrackSource;
using telemetry::TelemetryTrackEntry;
using ui::Length;

namespace {

constexpr ui::Color kCard{0.125f, 0.125f, 0.14f, 1};
constexpr ui::Color kCardBorder{0.24f, 0.24f, 0.27f, 1};

Message compare(CompareMessage m) { return Message{Message::Compare{std::move(m)}}; }

// Used by both athlete_card and main_athlete_box, so the two kinds of box keep the same look.
ui::ContainerStyle card_style() {
    return {kCard, std::nullopt, ui::Border{kCardBorder, 1, ui::Radius(8)}, {{0, 0, 0, 0.18f}, {0, 1}, 4}};
}

// Returns the tooltip that wraps the button, not the button, so padding, style and press message
// have to be set before calling this.
ui::Element with_tip(ui::Element b, std::string_view tip) {
    auto t = ui::tooltip(std::move(b), tooltip_text(tip, 0), ui::TooltipSide::Top);
    t.gap(4);
    return t;
}

ui::Element icon_action(std::string_view svg, ui::Color colour, std::string_view tip, Message message) {
    auto b = ui::button(svg_icon(svg, 14, colour));
    b.padding(ui::Padding(4)).style(ui::ButtonStyleFn(bs::icon)).on_press(std::move(message));
    return with_tip(b, tip);
}

// The main athlete's chip shows a fixed label and leaves its offset out; the others show theirs as
// signed seconds.
ui::Element offset_chip(bool main, double offset) {
    const ui::Color c = main ? bs::ACCENT : bs::TEXT_MUTED;
    auto content = main ? ui::row({svg_icon(sidebar_icons::check_circle(), 11, c), panel_text("Main athlete", 10, c)})
                        : ui::row({svg_icon(sidebar_icons::left_right(), 11, c),
                                   panel_text("Manual offset " + signed_seconds_text(offset), 10, c)});
    content.spacing(4).align_y(ui::Align::Center);
    auto chip = ui::container(content);
    // Fill and border are scaled from the text colour's own alpha, so an opaque colour gives a
    // fill of 0.1 and a border of 0.22, and a half-transparent one gives 0.05 and 0.11.
    chip.padding(ui::Padding(2, 8)).background(c.with_alpha(c.a * 0.1f)).border({c.with_alpha(c.a * 0.22f), 1, ui::Radius(4)});
    return chip;
}

ui::Element athlete_card(const AppState& s, const TelemetryTrackEntry& e, bool main) {
    // The entry's colour is optional; without one the swatch is drawn in the accent colour.
    const ui::Color colour = e.color ? ui::Color{e.color->r, e.color->g, e.color->b, e.color->a} : bs::ACCENT;
    auto square = ui::container(ui::space(Length::fixed(12), Length::fixed(12)));
    square.width(12).height(12).background(colour).border({bs::white(0.25f), 1, ui::Radius(4)});
    auto swatch = ui::button(square);
    swatch.padding(ui::Padding(0)).style(ui::ButtonStyleFn(bs::icon)).on_press(compare(CompareMessage::ResetAthleteColor{e.id}));

    ui::Element name;
    // Only the card whose id matches athlete_rename turns its name into an input. The field shows
    // athlete_name_edit instead of the entry's name, so typing updates the draft through
    // AthleteNameChanged, and the name is committed by a separate message on submit.
    if (s.editor.athlete_rename == e.id) {
        name = ui::text_input("Athlete name", s.editor.athlete_name_edit);
        name.size(12).max_length(kFieldMaxChars).width(Length::fill()).id("compare.rename");
        name.on_input([](const std::string& t) { return compare(CompareMessage::AthleteNameChanged{t}); });
        name.on_submit(compare(CompareMessage::CommitAthleteRename{}));
    } else {
        auto text = panel_text(side_panel_name(e.name), 12, bs::TEXT);
        // Text and button both fill the free width, so a press anywhere between the swatch and the
        // icons starts the rename, and the icons stay at the right edge.
        text.width(Length::fill());
        name = ui::button(text);
        name.width(Length::fill()).padding(ui::Padding(0)).style(ui::ButtonStyleFn(bs::icon));
        name.on_press(compare(CompareMessage::StartRenameAthlete{e.id}));
    }
    auto first = ui::row(
        {with_tip(swatch, "Change color"), panel_gap_x(8), name,
         icon_action(e.enabled ? sidebar_icons::eye() : sidebar_icons::eye_off(), e.enabled ? bs::TEXT : bs::TEXT_DISABLED,
                     e.enabled ? "Hide athlete" : "Show athlete", compare(CompareMessage::ToggleAthleteVisibility{e.id})),
         icon_action(icons::trash(), bs::TEXT_DISABLED, "Remove athlete", compare(CompareMessage::RemoveAthlete{e.id}))});
    first.align_y(ui::Align::Center).width(Length::fill());
    auto second = ui::container(offset_chip(main, e.offset_seconds));
    // The indent of 20 is the 12-px swatch plus the 8-px gap of the row above, which puts the chip
    // under the start of the name.
    second.padding(ui::Padding(0, 0, 0, 20));
    auto col = ui::column({first, second});
    col.spacing(4).width(Length::fill());
    auto card = ui::container(col);
    card.width(Length::fill()).padding(ui::Padding(8, 16)).style(card_style());
    return card;
}

// Lists every athlete, hidden ones included, with the current one highlighted.
ui::Element main_athlete_box(const std::vector<const TelemetryTrackEntry*>& athletes, const TelemetryTrackEntry* main) {
    std::vector<ui::Element> rows{
        panel_text("MAIN ATHLETE", 10, bs::TEXT_DISABLED),
        panel_text("Used by regular telemetry overlays. Manual offsets stay unchanged.", 10, bs::TEXT_DISABLED)};
    for (const auto* a : athletes) {
        // Comparing addresses works because both pointers come from the same stored entries; a
        // pointer to a copy of an entry would never match.
        const bool current = a == main;
        const ui::Color c = current ? bs::ACCENT : bs::TEXT;
        auto content = ui::row({panel_text(side_panel_name(a->name), 12, c), ui::horizontal_space(),
                                panel_text(current ? "Current" : "Use", 10, c)});
        content.align_y(ui::Align::Center).width(Length::fill());
        auto b = ui::button(content);
        b.width(Length::fill()).padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(current ? bs::ghost_selected : bs::ghost));
        // The current athlete's row gets no press message, so choosing it again sends nothing.
        if (!current) b.on_press(compare(CompareMessage::SelectAthlete{a->id}));
        rows.push_back(b);
    }
    auto col = ui::column(std::move(rows));
    col.spacing(4).width(Length::fill());
    auto box = ui::container(col);
    box.width(Length::fill()).padding(ui::Padding(16)).style(card_style());
    return box;
}

}  // namespace

// The pointers refer to the document's own entries and can dangle once that list is changed, so
// use the result right away and don't keep it.
std::vector<const TelemetryTrackEntry*> compare_athletes(const AppState& state) {
    std::vector<const TelemetryTrackEntry*> out;
    // The enabled flag is not checked, so a hidden athlete keeps its card and can be shown again
    // from there.
    for (const auto& e : state.document.track_manager.entries)
        if (std::holds_alternative<ProjectTelemetryTrackSource::File>(e.source.kind) ||
            std::holds_alternative<ProjectTelemetryTrackSource::Strava>(e.source.kind))
            out.push_back(&e);
    return out;
}

// Returns null only when there are no athletes.
const TelemetryTrackEntry* main_athlete(const AppState& state) {
    const auto athletes = compare_athletes(state);
    if (athletes.empty()) return nullptr;
    // The active track may be unset or may be a track that is no athlete, and both cases end at
    // the first athlete. With a video track 1 and file tracks 2 and 3, active 3 gives 3, while
    // active 1 gives 2.
    if (const auto& active = state.document.track_manager.active_track_id)
        for (const auto* a : athletes)
            if (a->id == *active) return a;
    return athletes.front();
}

ui::Element compare_panel(const AppState& state) {
    const auto athletes = compare_athletes(state);
    const auto* main = main_athlete(state);
    std::vector<ui::Element> items{panel_text("ATHLETES", 10, bs::TEXT_DISABLED)};
    // A single athlete gets neither hint: the first is for an empty list, and the second is about
    // offsets between at least two.
    if (athletes.empty())
        items.push_back(panel_text("Add at least two activity files to build a comparison.", 10, bs::TEXT_DISABLED));
    else if (athletes.size() >= 2)
        items.push_back(panel_text("Drag athlete tracks on the timeline to set their offsets manually.", 10, bs::TEXT_DISABLED));
    // main cannot be null inside this loop, since a non-empty list always yields a main athlete,
    // so exactly one card is marked as main.
    for (const auto* a : athletes) items.push_back(athlete_card(state, *a, a == main));
    items.push_back(panel_gap_y(4));

    auto add_content = ui::row({svg_icon(icons::plus(), 14, bs::ACCENT), panel_text("Add Athletes", 12, bs::ACCENT)});
    add_content.spacing(8).align_y(ui::Align::Center);
    auto add = ui::button(add_content);
    add.width(Length::fill()).padding(ui::Padding(8, 16)).style(ui::ButtonStyleFn(bs::secondary));
    add.on_press(compare(CompareMessage::AddRiderFiles{})).id("compare.add");
    items.push_back(add);

    // The section needs at least one athlete, which also means main_athlete_box is given a
    // non-null main.
    if (!athletes.empty()) {
        const bool open = state.editor.athletes_expanded;
        auto header_content = ui::row({panel_text("Advanced", 10, bs::TEXT_DISABLED), ui::horizontal_space(),
                                       svg_icon(open ? icons::chevron_down() : icons::chevron_right(), 12, bs::TEXT_DISABLED)});
        header_content.align_y(ui::Align::Center).width(Length::fill());
        auto header = ui::button(header_content);
        header.width(Length::fill()).padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::ghost));
        header.on_press(compare(CompareMessage::ToggleAthletesExpanded{})).id("compare.advanced");
        items.push_back(header);
        if (open) items.push_back(main_athlete_box(athletes, main));
    }

    auto col = ui::column(std::move(items));
    col.spacing(8).width(Length::fill());
    auto box = ui::container(col);
    box.width(Length::fill()).padding(ui::Padding(8));
    auto scroll = ui::scrollable(box);
    ui::ScrollbarStyle bar;
    bar.width = 10, bar.scroller = bs::BORDER;
    scroll.style(bar).width(Length::fill()).height(Length::fill());
    return scroll;
}

}  // namespace corvanta::app::views
