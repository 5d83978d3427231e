/*
 * Builds the Strava tab afresh from AppState and keeps nothing of its own. panel() picks one
 * screen by the connection kind, and connected_view() stacks the athlete's name, the month
 * switcher, the activity list and a closing status note in one column. Nothing here alters the
 * session: a press sends a StravaMessage, wrapped by strava(), and the changed state shows at the
 * next build. A control that must not act is drawn without a message, so what a button may do is
 * decided as the view is built.
 */
#include "app/views/sidebars/strava_panel.h"

#include <array>
#include <fmt/format.h>

#include "app/message/message.h"
#include "app/state/strava_month.h"
#include "app/state/strava_session_state.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/sidebar_icons.h"
#include "app/views/look/spacing.h"
#include "app/views/strava_activity_rows.h"

namespace corvanta::app::views::strava_panel {

namespace {

using ui::Length;

constexpr ui::Color kBright{0.95f, 0.95f, 0.96f, 1}, kMutedText{0.65f, 0.65f, 0.68f, 1}, kDim{0.45f, 0.45f, 0.48f, 1},
    kErrorRed{0.95f, 0.35f, 0.40f, 1}, kStravaOrange{0.99f, 0.32f, 0.0f, 1}, kSurface{0.14f, 0.14f, 0.16f, 1};

constexpr std::string_view kStravaMark =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">)"
    R"(<path d="M104 24l-64 128h40l24-48 24 48h40z M152 152l-20 40-20-40h-28l48 88 48-88z" fill="currentColor"/></svg>)";

Message strava(StravaMessage m) { return Message{Message::Strava{std::move(m)}}; }

ui::Element label(std::string s, float size, ui::Color colour) { return ui::text(std::move(s)).size(size).color(colour); }

// A small Retry in the Strava orange that sends the message.
ui::Element retry_button(std::string id, StravaMessage message) {
    // The id tells two of these apart, since a failed listing and a failed activity load can both
    // be on screen at once.
    auto retry = ui::button(label("Retry", 10, kStravaOrange));
    retry.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(look::secondary_button)).id(std::move(id));
    retry.on_press(strava(std::move(message)));
    return retry;
}

ui::Element connect_screen() {
    auto button =
        ui::mouse_area(ui::container(svg_icon_sized(sidebar_icons::strava_connect_button(), 193, 48)).width(193).height(48));
    button.id("strava_connect").on_press(strava(StravaMessage::Connect{}));
    return ui::column({vgap(16), std::move(button), vgap(16),
                       label("Connect your Strava account to import activities and telemetry data.", 10, kDim).wrap(true)});
}

ui::Element connecting_screen() {
    return ui::column({vgap(16), label("Connecting...", 12, kBright), vgap(4),
                       label("Check your browser to complete authentication", 10, kDim).wrap(true)});
}

ui::Element error_screen(const std::string& error) {
    auto heading = ui::row({look::icon(look::Icon::Warning, 14, kErrorRed), hgap(4), label("Connection Error", 12, kErrorRed)});
    heading.align_y(ui::Align::Center);
    auto retry = ui::button(label("Retry", 12, kStravaOrange));
    // This Retry sends Connect and so starts the sign-in over, while retry_button() here repeats a
    // single load under the current sign-in.
    retry.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(look::secondary_button)).on_press(strava(StravaMessage::Connect{}));
    return ui::column({vgap(16), std::move(heading), vgap(4), label(error, 10, kDim).wrap(true), vgap(8), std::move(retry)});
}

// An empty message leaves the button without on_press, drawn but with nothing to send; the month
// switcher relies on this to stop at the current month.
ui::Element icon_button(ui::Element content, std::optional<Message> message) {
    auto b = ui::button(std::move(content));
    b.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(look::ghost_button));
    if (message) b.on_press(std::move(*message));
    return b;
}

ui::Element connected_view(const AppState& state) {
    const auto& c = state.strava.connection;
    std::string name = c.athlete_firstname;
    // The space goes in only between two names: "Ana" and "Lee" give "Ana Lee", while a missing
    // first name gives "Lee" alone.
    if (!c.athlete_lastname.empty()) name += (name.empty() ? "" : " ") + c.athlete_lastname;
    auto athlete = ui::row({svg_icon(kStravaMark, 14, kStravaOrange), hgap(4), label(name, 12, kBright), ui::horizontal_space(),
                            icon_button(label("Log out", 12, kDim), strava(StravaMessage::Disconnect{}))});
    athlete.align_y(ui::Align::Center).width(Length::fill());

    const auto now = handlers::strava::current_utc_month();
    // Next works only while the month shown lies before the current UTC month. With April 2025 as
    // the current month, March leads on to April, and in April the arrow is dim and sends nothing.
    const bool can_go_on = handlers::strava::YearMonth{c.year, c.month} < now;
    auto prev = icon_button(look::icon(look::Icon::CaretLeft, 14, kBright), strava(StravaMessage::PreviousMonth{}));
    prev.id("strava_previous_month");
    auto next = icon_button(look::icon(look::Icon::CaretRight, 14, can_go_on ? kBright : kDim),
                            can_go_on ? std::optional(strava(StravaMessage::NextMonth{})) : std::nullopt);
    next.id("strava_next_month");
    auto months = ui::row({std::move(prev), ui::horizontal_space(), label(month_label(c.year, c.month), 12, kBright),
                           ui::horizontal_space(), std::move(next)});
    months.align_y(ui::Align::Center).width(Length::fill());

    std::vector<ui::Element> column{std::move(athlete)};
    if (c.signed_in_for_this_run_only)
        column.push_back(label("No keyring could keep this sign-in: it lasts until Corvanta closes.", 10, kDim).wrap(true));
    column.push_back(vgap(8));
    column.push_back(std::move(months));
    column.push_back(vgap(8));
    // An old error is held back while a listing runs, so it does not stand beside the loading
    // text. When this is true, activities_error holds a value, which the dereference below needs.
    const bool failed = state.strava.activities_error && !c.loading_activities;
    if (failed) {
        auto said = label(*state.strava.activities_error, 10, kBright);
        said.wrap(true).width(Length::fill());
        auto row = ui::row({std::move(said), hgap(4), retry_button("strava_retry_activities", StravaMessage::RetryActivities{})});
        row.align_y(ui::Align::Center).width(Length::fill());
        column.push_back(std::move(row));
    }
    // Rows still held are drawn even under a listing error; only an empty list gives way to a line
    // of text.
    if (c.activities.empty()) {
        // A failed listing says so above: the month is not known to be empty.
        if (!failed)
            column.push_back(label(c.loading_activities ? "Loading activities..." : "No activities this month", 10, kDim));
    } else {
        const bool loading_one = c.kind == StravaConnectionKind::LoadingActivity;
        // The selected activity is passed on only while its telemetry loads, so a selection left
        // from an earlier load is not handed to the rows.
        auto rows = activity_rows(c.activities, loading_one ? c.selected_activity : std::nullopt,
                                  state.document.overlay.unit_system == 1);  // the editor's units
        for (auto& r : rows) r.width(Length::fill());
        if (c.has_more) {
            auto more = ui::button(label(c.loading_activities ? "Loading..." : "Load More", 10, kStravaOrange));
            more.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(look::secondary_button)).width(Length::fill());
            // While a page is loading the button stays in place as "Loading..." but sends nothing,
            // so a second press cannot ask for a further page.
            if (!c.loading_activities) more.on_press(strava(StravaMessage::LoadMore{}));
            rows.push_back(std::move(more));
        }
        auto list = ui::column(std::move(rows));
        list.spacing(4).width(Length::fill());
        auto scroller = ui::scrollable(std::move(list));
        // The list scrolls in its own window of fixed height inside the scrolling tab, so a long
        // month does not push the note below it far down.
        scroller.height(250).width(Length::fill());
        column.push_back(std::move(scroller));
    }
    // At most one of three notes closes the view, tested in this order: the failed load, the load
    // in progress, the hint. A failed_load counts only in the Connected state, so while an
    // activity loads the progress line takes its place.
    if (c.kind == StravaConnectionKind::Connected && c.failed_load) {
        // The sign-in holds: the failed load is asked again as it was, no new sign-in.
        column.push_back(vgap(8));
        auto heading =
            ui::row({look::icon(look::Icon::Warning, 14, kErrorRed), hgap(4), label("Couldn't load the activity", 10, kErrorRed),
                     ui::horizontal_space(), retry_button("strava_retry_activity", StravaMessage::RetryActivity{})});
        heading.align_y(ui::Align::Center).width(Length::fill());
        column.push_back(std::move(heading));
        column.push_back(label(c.failed_load->reason, 10, kBright).wrap(true));
    } else if (c.kind == StravaConnectionKind::LoadingActivity) {
        column.push_back(vgap(8));
        auto status =
            ui::row({look::icon(look::Icon::Recover, 14, kStravaOrange), hgap(4), label("Loading telemetry...", 10, kDim)});
        status.align_y(ui::Align::Center);
        column.push_back(std::move(status));
    } else if (c.kind == StravaConnectionKind::Connected && !c.activities.empty() &&
               !state.document.telemetry_source.strava_activity_id) {
        // Once the project holds an activity the hint has done its work.
        column.push_back(vgap(8));
        // An empty month gets no hint, as there would be nothing to select.
        auto hint = ui::container(label("Select an activity to load telemetry", 10, kMutedText));
        hint.padding(ui::Padding(8, 16, 8, 16)).width(Length::fill()).align_x(ui::Align::Center);
        hint.style(ui::ContainerStyle{kSurface, std::nullopt, ui::Border{ui::Color::transparent(), 0, ui::Radius(4)}, {}});
        column.push_back(std::move(hint));
    }
    auto out = ui::column(std::move(column));
    out.spacing(4).width(Length::fill());
    return out;
}

}  // namespace

std::string month_label(std::int32_t year, std::uint32_t month) {
    static constexpr std::array<std::string_view, 12> kNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The range test comes before the lookup because month is unsigned: 0 minus 1 would wrap to a
    // huge index. Month 3 reads kNames[2], "Mar"; 0 and 13 leave the name empty and still print
    // the year.
    const std::string_view name = month >= 1 && month <= 12 ? kNames[month - 1] : std::string_view{};
    return fmt::format("{} {}", name, year);
}

ui::Element panel(const AppState& state) {
    const auto& c = state.strava.connection;
    // The lambda is called on the spot, so the Element is built by exactly one branch. The default
    // takes Connected and LoadingActivity, which share a view so the list stays up while an
    // activity loads.
    ui::Element screen = [&] {
        switch (c.kind) {
            case StravaConnectionKind::Disconnected: return connect_screen();
            case StravaConnectionKind::Connecting: return connecting_screen();
            case StravaConnectionKind::Error: return error_screen(c.error);
            default: return connected_view(state);
        }
    }();
    auto scroller = ui::scrollable(std::move(screen));
    scroller.height(Length::fill()).width(Length::fill());
    return scroller;
}

}  // namespace corvanta::app::views::strava_panel
