/*
 * Builds the segment list of a Strava activity from AppState, along with the texts, icon choice
 * and bar share that its rows and loading line show. strava_segments_panel() decides which blocks
 * appear and calls segment_row() for each segment in document order; the row looks up its source
 * track and picks its colours, badge and spinner. The text and fraction functions work from their
 * arguments alone, so they can be called without a view. Presses travel as SegmentMessage for the
 * list and StravaMessage for the connection and the running load; no state is changed here.
 */
#include "app/views/sidebars/strava_segments_panel.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/edits/segment_visibility.h"
#include "app/state/strava_session_state.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/inspector_icons.h"
#include "app/views/look/sidebar_icons.h"
#include "text_format/time_text.h"

namespace corvanta::app::views {

namespace bs = button_style;
using inspector::caption;
using inspector::centred_row;
using inspector::column;
using inspector::gap;
using inspector::hgap;
using inspector::label;
using inspector::padded_button;
using ui::Length;

namespace {

constexpr ui::Color kBlue{0.35f, 0.6f, 0.95f, 1};
constexpr ui::Color kBadgeFill{0.04f, 0.52f, 1.0f, 0.1f};

// Icon artwork on the 256 view box, filled with currentColor.
constexpr std::string_view kCrown =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M32 80l48 48 48-80 48 80 48-48-16 120H48z M48 212h160v20H48z"/></svg>)";
constexpr std::string_view kStar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="none" stroke="currentColor" stroke-width="18" stroke-linejoin="round" d="M128 28l30 64 70 8-52 48 14 70-62-36-62 36 14-70-52-48 70-8z"/></svg>)";
constexpr std::string_view kTrophy =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M72 32h112v64a56 56 0 0 1-112 0z M40 48h24v16H56v16a24 24 0 0 0 16 22v18a40 40 0 0 1-32-40z M216 48h-24v16h8v16a24 24 0 0 1-16 22v18a40 40 0 0 0 32-40z M116 150h24v40h-24z M80 196h96v28H80z"/></svg>)";
constexpr std::string_view kMountains =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="currentColor" d="M16 216l72-120 40 64 32-40 80 96z"/><circle fill="currentColor" cx="192" cy="64" r="24"/></svg>)";
constexpr std::string_view kHalfCircle =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><circle cx="128" cy="128" r="104" fill="none" stroke="currentColor" stroke-width="24"/><path fill="currentColor" d="M128 24a104 104 0 0 0 0 208z"/></svg>)";
constexpr std::string_view kSpinner =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256"><path fill="none" stroke="currentColor" stroke-width="24" stroke-linecap="round" d="M128 24a104 104 0 1 1-104 104"/></svg>)";

// Characters of UTF-8 text, cut after `keep` of them.
std::size_t char_count(std::string_view s) {
    // Counts the bytes that start a character. UTF-8 continuation bytes have 10 as their top two
    // bits, so masking with 0xC0 gives 0x80 for them and they are left out: "é" is two bytes and
    // counts once.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string cut(std::string_view text, std::size_t whole, std::size_t keep) {
    const std::string shown = inspector::display_text(text, 1000);
    // A text within `whole` comes back uncut. The callers pass a `keep` three below `whole`, so
    // the dots never take a cut text over the limit: with 18 and 15, 18 characters stay as they
    // are and 19 become 15 plus "...".
    if (char_count(shown) <= whole) return shown;
    std::size_t chars = 0, i = 0;
    for (; i < shown.size(); ++i) {
        if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) {
            // The loop stops at the first byte of the character after the last kept one, so i lies
            // on a character boundary and substr() does not split a multi-byte character.
            if (chars == keep) break;
            ++chars;
        }
    }
    return shown.substr(0, i) + "...";
}

Message segments_message(SegmentMessage m) { return Message{Message::Segments{std::move(m)}}; }
Message strava_message(StravaMessage m) { return Message{Message::Strava{std::move(m)}}; }

bool imperial(const Document& document) { return document.overlay.unit_system == 1; }  // the editor's units

// Used only when there are segments to show, so without a connection they can be called cached.
ui::Element connection_badge(bool connected) {
    const ui::Color colour = connected ? bs::GREEN : bs::AMBER;
    auto content = centred_row({svg_icon(connected ? inspector::icons::ring() : kHalfCircle, 8, colour), hgap(4),
                                label(connected ? "Connected" : "Cached", 10, colour)});
    auto box = ui::container(content);
    box.padding(ui::Padding(2, 6))
        .style(ui::ContainerStyle{colour.with_alpha(0.15f), std::nullopt, ui::Border{{}, 0, ui::Radius(8)}, {}});
    return box;
}

ui::Element connect_image() {
    auto area = ui::mouse_area(svg_icon_sized(sidebar_icons::strava_connect_button(), 193, 48));
    area.on_press(strava_message(StravaMessage{StravaMessage::Connect{}})).interaction(ui::CursorShape::Pointer);
    area.id("segments_connect");
    return area;
}

// A 3 px accent bar whose filled part is `fraction` of the width.
ui::Element loading_bar(double fraction) {
    constexpr int kSteps = 1000;
    // The share becomes whole layout portions out of 1000: 0.25 gives 250 filled and 750 left. The
    // clamp keeps both portions between 0 and 1000, which the cast to uint16_t in part() needs.
    const auto filled = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kSteps));
    const auto part = [](int portion, std::optional<ui::Color> fill, std::string_view id) {
        auto c = ui::container(ui::space(Length::fill(), Length::fill()));
        c.width(Length::fill_portion(static_cast<std::uint16_t>(portion))).height(Length::fill()).id(std::string(id));
        if (fill) c.background(*fill).border({ui::Color::transparent(), 0, ui::Radius(2)});
        return c;
    };
    std::vector<ui::Element> parts;
    // A side with no share is left out rather than given a zero portion: at 0 only the rest is
    // drawn, at 1 only the fill.
    if (filled > 0) parts.push_back(part(filled, bs::ACCENT, "segment_load_bar_fill"));
    if (filled < kSteps) parts.push_back(part(kSteps - filled, std::nullopt, "segment_load_bar_rest"));
    auto track = ui::container(ui::row(std::move(parts)).width(Length::fill()).height(Length::fill()));
    track.width(Length::fill()).height(3).border({ui::Color::transparent(), 0, ui::Radius(2)});
    track.id("segment_load_bar");
    return track;
}

ui::Element loading_block(const StravaSessionState& strava) {
    auto cancel_content =
        centred_row({svg_icon(icons::close(), 10, bs::TEXT_DISABLED), hgap(2), label("Cancel", 10, bs::TEXT_DISABLED)});
    auto cancel = padded_button(cancel_content, ui::Padding(2, 6), ui::ButtonStyleFn(bs::icon),
                                strava_message(StravaMessage{StravaMessage::Cancel{}}));
    const auto& progress = strava.segment_progress;
    auto top = centred_row({svg_icon(kSpinner, 14, bs::ACCENT), hgap(4),
                            label(segment_loading_label(progress, strava.segment_total), 10, bs::ACCENT), ui::horizontal_space(),
                            cancel});
    top.width(Length::fill());
    std::vector<ui::Element> lines{top};
    if (const auto fraction = segment_loading_fraction(progress, strava.segment_total)) {
        lines.push_back(gap(4));
        lines.push_back(loading_bar(*fraction));
    }
    auto box = ui::container(column(std::move(lines), 0));
    box.width(Length::fill())
        .padding(ui::Padding(4, 8))
        .style(ui::ContainerStyle{kBadgeFill, std::nullopt, ui::Border{{}, 0, ui::Radius(8)}, {}});
    return box;
}

ui::Element chip(std::string_view text, bool selected, Message message) {
    return padded_button(label(text, 10, selected ? bs::TEXT : bs::TEXT_MUTED), ui::Padding(2, 6),
                         ui::ButtonStyleFn(selected ? bs::ghost_selected : bs::ghost), std::move(message));
}

ui::Element small_badge(ui::Element content, ui::Color fill) {
    auto box = ui::container(std::move(content));
    box.padding(ui::Padding(1, 4)).style(ui::ContainerStyle{fill, std::nullopt, ui::Border{{}, 0, ui::Radius(4)}, {}});
    return box;
}

ui::Element row_icon(const strava_types::StravaSegment& s, bool enabled) {
    const auto dim = [&](ui::Color c) { return enabled ? c : bs::TEXT_DISABLED; };
    switch (segment_icon(s)) {
        case SegmentIcon::Crown: return svg_icon(kCrown, 14, dim(bs::AMBER));
        case SegmentIcon::Star: return svg_icon(kStar, 14, dim(bs::ACCENT));
        case SegmentIcon::Trophy: return svg_icon(kTrophy, 14, dim(bs::GREEN));
        case SegmentIcon::Climb: return svg_icon(kMountains, 14, dim(bs::TEXT_MUTED));
        case SegmentIcon::None: break;
    }
    // An empty space as wide as an icon keeps the names of all rows in line.
    return ui::space(Length::fixed(14), Length::shrink());
}

// Draws the segment at `index`, which must lie inside document.segments. The whole row is one
// button that toggles the segment, and its message carries both the position and the segment id.
ui::Element segment_row(const AppState& state, std::size_t index) {
    const auto& s = state.document.segments[index];
    const telemetry::TelemetryTrackEntry* track = nullptr;
    // track stays null in two cases that the lines below tell apart: the segment names no source
    // track, or it names one that is not in the list.
    if (s.source_track_id) {
        const auto& entries = state.document.track_manager.entries;
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == *s.source_track_id; });
        if (it != entries.end()) track = &*it;
    }
    // A segment without a source track counts as enabled. One whose track is switched off or not
    // in the list counts as disabled, which dims the row and adds the "Track disabled" badge,
    // whatever its own visible flag says.
    const bool enabled = !s.source_track_id || (track && track->enabled);
    // With a single track in the project the badge would tell nothing apart, so it takes at least
    // two.
    const bool named_track = track && state.document.track_manager.entries.size() >= 2;

    // The progress names the effort by the service's count, which the segment keeps as it sorts.
    const auto& progress = state.strava.segment_progress;
    const bool loading_this = state.strava.loading && progress && s.load_index == progress->first;
    auto status = loading_this ? svg_icon(kSpinner, 12, bs::ACCENT).id("segment_row_spinner") : label("", 12, bs::TEXT);
    // The name is bright only if the segment is visible and its track enabled; the icon and the
    // track badge follow the track alone.
    auto top = centred_row({row_icon(s, enabled), hgap(4),
                            label(segment_row_name(s.name), 12, s.visible && enabled ? bs::TEXT : bs::TEXT_DISABLED),
                            ui::horizontal_space(), std::move(status)});
    top.width(Length::fill());
    std::vector<ui::Element> stats{caption(segment_distance(s.distance, imperial(state.document))), hgap(8),
                                   caption(fmt::format("{:.1f}%", s.average_grade)), hgap(8),
                                   caption(segment_elapsed(s.elapsed_time))};
    if (named_track) {
        stats.push_back(hgap(8));
        stats.push_back(
            small_badge(label(segment_track_badge(track->name), 10, enabled ? kBlue : bs::TEXT_DISABLED), kBadgeFill));
    }
    std::vector<ui::Element> lines{top, centred_row(std::move(stats))};
    if (!enabled) lines.push_back(small_badge(caption("Track disabled"), ui::Color{0.5f, 0.5f, 0.5f, 0.2f}));
    auto b = padded_button(column(std::move(lines), 2), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                           segments_message(SegmentMessage{SegmentMessage::ToggleSegment{index, s.segment_id}}));
    b.width(Length::fill());
    return b;
}

}  // namespace

std::string segment_row_name(std::string_view name) { return cut(name, 18, 15); }
std::string segment_track_badge(std::string_view name) { return cut(name, 10, 7); }

std::string segment_distance(float metres, bool imperial_units) {
    const double m = metres;
    if (imperial_units) {
        // Miles are used from 0.1 up, about 161 m; shorter distances turn to feet. 1931 m gives
        // 1.2mi, while 160 m is 0.099 miles and so reads 524.9ft.
        const double miles = m / 1609.344;
        if (miles >= 0.1) return fmt::format("{:.1f}mi", miles);
        return fmt::format("{:.1f}ft", m * 3.28084);
    }
    if (m >= 1000.0) return fmt::format("{:.1f}km", m / 1000.0);
    return fmt::format("{:.1f}m", m);
}

std::string segment_loading_label(const std::optional<std::pair<std::uint64_t, std::string>>& progress, std::uint64_t total) {
    if (!progress) return "Loading segments...";
    // The index in progress counts from 0, hence the + 1. A total of 0, not yet known, is raised
    // to 1, so the first segment reads (1/1) and not (1/0).
    return fmt::format("{} ({}/{})", cut(progress->second, 15, 12), progress->first + 1, std::max<std::uint64_t>(total, 1));
}

std::optional<double> segment_loading_fraction(const std::optional<std::pair<std::uint64_t, std::string>>& progress,
                                               std::uint64_t total) {
    // A zero total has to leave here, as it would be the divisor below.
    if (total == 0) return std::nullopt;
    if (!progress) return 0.0;
    // The bar counts the segments before the named one, so it stays a step behind the label: index
    // 2 of 12 gives about 0.17 while the text says (3/12).
    return static_cast<double>(progress->first) / static_cast<double>(total);
}

// Minutes are not folded into hours, and the seconds keep two digits: 247 s splits into 4 and 7,
// and 4503 s into 75 and 3.
std::string segment_elapsed(std::uint32_t seconds) { return fmt::format("{}:{:02}", seconds / 60, seconds % 60); }

// The first match wins, so the order sets which honour is shown. A kom_rank of 5 with a pr_rank of
// 1 gives the star, and with a pr_rank of 2 the trophy. A rank that is not set fails the
// comparison with 1, so a segment with neither rank falls through to its climb category.
SegmentIcon segment_icon(const strava_types::StravaSegment& s) {
    if (s.kom_rank == 1u) return SegmentIcon::Crown;
    if (s.pr_rank == 1u) return SegmentIcon::Star;
    if (s.kom_rank) return SegmentIcon::Trophy;
    if (s.climb_category != 0) return SegmentIcon::Climb;
    return SegmentIcon::None;
}

ui::Element strava_segments_panel(const AppState& state) {
    const bool connected = state.strava.connection.connected();
    if (state.document.segments.empty()) {
        // An empty list shows nothing at all when Strava is connected or the project names no
        // Strava activity. The connect prompt is kept for a project that names an activity while
        // there is no connection.
        if (connected || !state.document.telemetry_source.strava_activity_id) return column({}, 0);
        return column({caption("SEGMENTS"), gap(8),
                       label("Connect to Strava to view segments for this activity", 12, bs::TEXT_MUTED).wrap(true), gap(8),
                       connect_image()},
                      0);
    }
    // Only the visible flags are counted, so a visible segment on a disabled track is included.
    const auto shown =
        std::count_if(state.document.segments.begin(), state.document.segments.end(), [](const auto& s) { return s.visible; });
    auto head = centred_row({caption("SEGMENTS"), ui::horizontal_space(), connection_badge(connected)});
    head.width(Length::fill());
    std::vector<ui::Element> items{
        column({head, gap(4), caption(fmt::format("{} of {} visible", shown, state.document.segments.size()))}, 0), gap(8)};
    if (state.strava.loading) {
        items.push_back(loading_block(state.strava));
        items.push_back(gap(8));
    }
    if (!connected) {
        items.push_back(column({caption("Viewing cached segments from last sync"), gap(4), connect_image()}, 0));
        items.push_back(gap(8));
    }
    // Each chip is lit while the list shows what it names, whichever control last changed it.
    const auto& segments = state.document.segments;
    const bool all = std::all_of(segments.begin(), segments.end(), [](const auto& s) { return s.visible; });
    // Smart holds while each flag, hidden segments included, equals what the rule gives. If the
    // rule shows every segment and all are visible, both chips are lit; hide one of them and
    // neither is.
    const bool smart =
        std::all_of(segments.begin(), segments.end(), [](const auto& s) { return s.visible == edits::smart_visible(s); });
    auto filters = ui::row({chip("All", all,
                                 segments_message(SegmentMessage{SegmentMessage::SetSegmentFilter{project::SegmentFilter::All}})),
                            chip("Smart", smart, segments_message(SegmentMessage{SegmentMessage::ApplySmartFilter{}}))});
    filters.spacing(4);
    auto show_hide =
        ui::row({padded_button(label("Show All", 10, bs::TEXT_MUTED), ui::Padding(2, 6), ui::ButtonStyleFn(bs::secondary),
                               segments_message(SegmentMessage{SegmentMessage::ToggleAllSegments{true}})),
                 padded_button(label("Hide All", 10, bs::TEXT_MUTED), ui::Padding(2, 6), ui::ButtonStyleFn(bs::secondary),
                               segments_message(SegmentMessage{SegmentMessage::ToggleAllSegments{false}}))});
    show_hide.spacing(4);
    items.push_back(filters);
    items.push_back(gap(4));
    items.push_back(show_hide);
    items.push_back(gap(8));
    std::vector<ui::Element> rows;
    // Hidden segments get a row too, since the row is where one is switched back on. The position
    // i goes into the row's message, so it has to be the index in the document's list, not one in
    // a sorted or filtered copy.
    for (std::size_t i = 0; i < state.document.segments.size(); ++i) rows.push_back(segment_row(state, i));
    items.push_back(column(std::move(rows), 4));
    return column(std::move(items), 0);
}

}  // namespace corvanta::app::views
