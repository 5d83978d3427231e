/*
 * Builds the pressable rows of an activity list. activity_rows makes a two-line button for each
 * record, compares its id with the one being loaded to choose marker and style, and takes distance
 * and time from the two text helpers. Nothing is kept between calls; a press only sends
 * LoadActivity with the row's id.
 */
#include "app/views/strava_activity_rows.h"

#include <fmt/format.h>

#include "app/message/message.h"
#include "app/views/look/button_style.h"
#include "app/views/look/spacing.h"
#include "text_format/value_text.h"

namespace corvanta::app::views::strava_panel {

namespace {

namespace bs = button_style;
using ui::Length;

constexpr ui::Color kSelectedMarker{0.99f, 0.32f, 0.0f, 1}, kGrey{0.45f, 0.45f, 0.48f, 1}, kName{0.95f, 0.95f, 0.96f, 1};

ui::Element small(std::string s, ui::Color colour) { return ui::text(std::move(s)).size(10).color(colour); }

}  // namespace

std::string activity_distance_text(double metres, bool imperial) {
    if (imperial) {
        const double miles = metres / 1609.344;
        // The limit is 0.1 mile, about 161 m, and is tested before rounding: 160 m is 0.0994 miles
        // and becomes 524.9ft, while 161 m shows as 0.1mi.
        if (miles >= 0.1) return fmt::format("{:.1f}mi", miles);
        return fmt::format("{:.1f}ft", metres * 3.28084);
    }
    if (metres >= 1000) return fmt::format("{:.1f}km", metres / 1000);
    return fmt::format("{:.1f}m", metres);
}

// Integer division drops the seconds, so 119 gives 1min and 59 gives 0min.
std::string activity_time_text(std::uint32_t moving_seconds) { return fmt::format("{}min", moving_seconds / 60); }

std::vector<ui::Element> activity_rows(std::span<const strava::ActivityResponse> activities,
                                       std::optional<std::uint64_t> loading_id, bool imperial) {
    std::vector<ui::Element> rows;
    rows.reserve(activities.size());
    for (const auto& a : activities) {
        const auto id = static_cast<std::uint64_t>(a.id);
        // An empty loading_id marks no row; it is tested before it is read.
        const bool selected = loading_id && *loading_id == id;
        auto first =
            ui::row({small(selected ? "\u25CF" : "\u25CB", selected ? kSelectedMarker : kGrey), hgap(4), small(a.name, kName)});
        const auto start = std::chrono::time_point_cast<std::chrono::system_clock::duration>(a.start_date);
        auto second = ui::row({hgap(16), small(text_format::format_utc_month_day(start), kGrey), hgap(8),
                               small(activity_distance_text(a.distance, imperial), kGrey), hgap(8),
                               small(activity_time_text(a.moving_time), kGrey)});
        auto b = ui::button(ui::column({first, second}));
        b.padding(ui::Padding(4, 8)).style(ui::ButtonStyleFn(selected ? bs::ghost_selected : bs::ghost));
        b.on_press(Message{Message::Strava{StravaMessage::LoadActivity{id}}});
        rows.push_back(std::move(b));
    }
    return rows;
}

}  // namespace corvanta::app::views::strava_panel
