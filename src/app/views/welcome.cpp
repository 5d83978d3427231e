// The start page: logo and wordmark, the four start actions, recovery and the recent projects.
#include "app/state/app_shell_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/editor_views.h"
#include "app/views/kit/formatters.h"
#include "app/views/look/button_style.h"
#include "app/views/look/look.h"
#include "app/views/look/spacing.h"
#include "core/shown_name.h"
#include "project/paths.h"

namespace corvanta::app::views::welcome {

namespace {

using look::Icon;
namespace bs = button_style;

// `style`: the start actions each have their border colour, the recovery card the plain one.
ui::Element card(Icon which, std::string title, std::string subtitle, Message message, bool highlight, ui::ButtonStyleFn style) {
    // The fixed 56-wide cell starts the text column at the same x on each card, 16 + 56 + 16 = 88
    // from the card's left edge, however wide the glyph itself is.
    auto cell = ui::container(look::icon(which, 32, highlight ? look::kAccent : look::kSecondary));
    cell.width(56).align_x(ui::Align::Center);
    // The title is copied here, not moved, because the button's id below is still built from it;
    // the subtitle is finished with and can be moved.
    auto texts = ui::column({look::label(title, 14, look::kBright), look::label(std::move(subtitle), 12, look::kSecondary)});
    texts.spacing(4);
    auto row = ui::row({cell, texts, ui::horizontal_space(), look::icon(Icon::Caret, 20, look::kMuted)});
    row.spacing(16).padding(16).align_y(ui::Align::Center);
    // The row carries the 16 of padding and the button has none, so the margin round the content
    // belongs to the pressable area.
    auto b = ui::button(row);
    b.padding(0).width(ui::Length::fill()).style(std::move(style));
    // The id comes from the title, "card.Open Video" for the first action, so rewording a card's
    // title also changes the id it is found by.
    b.on_press(std::move(message)).id("card." + title);
    return b;
}

// One flag drives both signs of emphasis: the icon colour inside card() and the border colour
// chosen here.
ui::Element action_card(Icon which, std::string title, std::string subtitle, Message message, bool highlight) {
    return card(which, std::move(title), std::move(subtitle), std::move(message), highlight,
                bs::outlined_card(highlight ? bs::ACCENT : bs::BORDER_SUBTLE));
}

// Wraps the element in a container that carries the second id, so the button inside keeps its own
// "card." id and both can be looked up.
ui::Element with_id(ui::Element e, std::string id) {
    auto c = ui::container(std::move(e));
    c.id(std::move(id));
    return c;
}

// Reads no application state, so the header is the same each time the page is built.
ui::Element header() {
    auto logo = look::icon(Icon::Logo, 122, look::kAccent);
    // The name is one word: one line at the wordmark's size, never broken.
    auto wordmark = look::label("Corvanta", 48, look::kBright);
    wordmark.font({"Switzer", 900}).wrap(false).id("welcome.wordmark");
    auto col =
        ui::column({logo, vgap(16), wordmark, vgap(8), look::label("Telemetry overlays for any motion", 16, look::kSecondary)});
    col.align_x(ui::Align::Center);
    return col;
}

// Builds the column from top to bottom: the four start actions, the recovery card when there is
// something to recover, then the demo link. Gaps are entries of the list, so an optional card has
// to bring its own gap with it.
ui::Element cards(const ProjectLifecycleState& lifecycle) {
    std::vector<ui::Element> items{
        with_id(
            action_card(Icon::Clapperboard, "Open Video", "Import MP4, MOV, or MKV footage", Message::OpenVideoDialog{}, true),
            "tour_open_video"),
        vgap(16),
        with_id(action_card(Icon::Route, "Import Telemetry", "Load GPX or FIT files from your ride",
                            Message::ImportTelemetryDialog{}, false),
                "tour_import_telemetry"),
        vgap(16),
        action_card(Icon::Folder, "Open Project", "Resume work on a saved project",
                    Message::Project{ProjectMessage::OpenProjectDialog{}}, false),
        vgap(16),
        with_id(action_card(Icon::Strava, "Import from Strava", "Sync a ride from your Strava account",
                            Message::ImportFromStrava{}, false),
                "tour_strava"),
    };
    // Both conditions are needed: the flag says whether to offer recovery, and the second test
    // guards the dereference on the following lines.
    if (lifecycle.show_recovery_prompt && lifecycle.pending_autosave_recovery) {
        items.push_back(vgap(16));
        const auto& text = lifecycle.pending_autosave_recovery->saved_text;
        // An empty saved text falls back to a fixed phrase, so the card's second line is not
        // blank. Either choice yields a new string, so the card does not refer back into the
        // state.
        items.push_back(card(Icon::Recover, "Recover Unsaved Work", text.empty() ? "From a previous session" : text,
                             Message::Project{ProjectMessage::RecoverProject{}}, false, ui::ButtonStyleFn(bs::card)));
    }
    // No footage at hand: a short clip and its ride show what the editor does.
    auto demo = ui::button(look::label("No footage at hand? Open the demo project", 12, look::kSecondary));
    demo.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(bs::edit_link)).id("welcome.demo");
    demo.on_press(Message{Message::Project{ProjectMessage::LoadDemoProject{}}});
    items.push_back(vgap(12));
    items.push_back(demo);
    auto col = ui::column(std::move(items));
    col.width(400).align_x(ui::Align::Center);
    return col;
}

// Shows a remembered project only when its path is also in the shell state's set of existing ones,
// keeping the order of the preferences. The lookup uses that set, and no file is checked while the
// view is built.
ui::Element recent_block(const AppState& state) {
    std::vector<ui::Element> rows;
    for (const auto& r : state.preferences.recent_projects)
        if (state.shell.existing_recent_projects.contains(r.path)) rows.push_back(recent_project_row(r));
    ui::Element body;
    // This tests the filtered rows, not the preferences, so a list whose projects have all gone
    // missing shows the same text as a list that was empty from the start.
    if (rows.empty()) {
        body = look::label("No recent projects", 13, look::kSecondary);
    } else {
        // The list scrolls inside its own 200-high box, so a long history does not lengthen the
        // page, which has a scroller of its own.
        auto list = ui::column(std::move(rows));
        list.spacing(4).width(400);
        body = ui::scrollable(list);
        body.width(400).height(200);
    }
    auto col = ui::column({look::label("RECENT PROJECTS", 10, look::kMuted), vgap(8), body});
    col.align_x(ui::Align::Center);
    return col;
}

}  // namespace

// Builds one pressable row: the project's name above its folder and the relative date. For a
// project at rides/alps/day1 the second line starts with "alps". The press message carries the
// project's path and not its position in the list, so it still names the same project if the list
// changes in between.
ui::Element recent_project_row(const preferences::RecentProject& project) {
    const auto parent = project.path.parent_path();
    // The name and the folder come from the preferences file.
    const std::string folder = parent.has_filename() ? shown_name(parent.filename().native()) : std::string();
    const std::string detail = folder + " \u2022 " + relative_date_text(project.last_opened);
    auto texts = ui::column({look::label(shown_name(project.name), 12, look::kBright), look::label(detail, 10, look::kMuted)});
    texts.spacing(2);
    auto row = ui::row({look::icon(Icon::Folder, 20, look::kMuted), hgap(8), texts, ui::horizontal_space()});
    row.padding(ui::Padding(8, 16)).align_y(ui::Align::Center);
    auto b = ui::button(row);
    b.padding(0).width(ui::Length::fill()).style(ui::ButtonStyleFn(button_style::card_small));
    // A whole Message: the runtime only takes those from widgets.
    b.on_press(Message{Message::Project{ProjectMessage::OpenRecentProject{project.path}}});
    return b;
}

// Puts the blocks between two stretching spaces that share the spare height 1 to 2: with 300 to
// spare, 100 goes above the header and 200 below the recent projects, which holds the content a
// little above the middle.
ui::Element welcome_screen(const AppState& state) {
    auto col =
        ui::column({ui::space(ui::Length::shrink(), ui::Length::fill_portion(1)), header(), vgap(48), cards(state.lifecycle),
                    vgap(48), recent_block(state), ui::space(ui::Length::shrink(), ui::Length::fill_portion(2))});
    col.align_x(ui::Align::Center).width(ui::Length::fill()).height(ui::Length::fill());
    // A window too short for the page scrolls it: the recent projects stay in reach.
    auto page = ui::scrollable(col);
    page.width(ui::Length::fill()).height(ui::Length::fill()).id("welcome.page");
    return page;
}

}  // namespace corvanta::app::views::welcome
