// The cards shown while an export runs: map tiles, frames, paused.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "app/state/export_session_state.h"
#include "app/steps/progress_percent.h"
#include "app/views/export/export_style.h"
#include "app/views/export/export_views.h"
#include "app/views/look/button_style.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::app::views::export_ {

using ui::Element;
using ui::Length;
using handlers::export_::progress::percent_reached;

namespace {

// A stretching spacer: placed first in a row it pushes the rest to the right edge, placed last it
// keeps them at the left.
Element filler() { return ui::horizontal_space(); }

// The bar is two containers that share the track's width by weight, so no pixel width has to be
// known here. At 40 the weights are 40 and 60. Each weight is held at 1 or more, so 0 gives 1 to
// 100 and still shows a sliver of fill, and 100 gives 100 to 1.
Element progress_bar(std::uint8_t p, ui::Color fill) {
    auto portion = [](int v) { return static_cast<std::uint16_t>(std::max(v, 1)); };
    auto filled = ui::container(ui::space(Length::fill(), Length::fill()));
    filled.width(Length::fill_portion(portion(p))).height(Length::fill());
    filled.background(fill).border({ui::Color::transparent(), 0, ui::Radius(4)});
    auto rest = ui::container(ui::space(Length::fill(), Length::fill()));
    // A percentage over 100 leaves the rest with weight 1, so the subtraction never yields a
    // negative weight: 150 gives 150 to 1.
    rest.width(Length::fill_portion(p > 100 ? 1 : portion(100 - p))).height(Length::fill());
    auto track = ui::container(ui::row({filled, rest}).width(Length::fill()).height(Length::fill()));
    // The radius of 4 is half the height of 8, which makes the ends of the track fully round. The
    // filled part uses the same radius to match.
    track.width(Length::fill()).height(8).background(palette::field).border({ui::Color::transparent(), 0, ui::Radius(4)});
    track.id("export_progress_bar");
    return track;
}

Element card_button(std::string text, ui::Color color, ui::ButtonStyleFn style, Message m, ui::Padding padding) {
    auto b = ui::button(label(std::move(text), 12, color));
    b.style(std::move(style)).padding(padding).on_press(std::move(m));
    return b;
}

// The body starts right under the title, as the settings card's does: the header's padding and
// the column's spacing are all the room above it.
Element frame_card(std::string title, std::vector<Element> body) {
    // The filler takes the width the title leaves, which keeps the title at the left edge.
    auto header = ui::row({label(std::move(title), 20, palette::primary), filler()});
    header.padding(ui::Padding(16, 24)).width(Length::fill());
    auto column = ui::column(std::move(body));
    // This padding leaves no room under the body, so the views that use this card end their lists
    // with a gap of 16.
    column.padding(ui::Padding(0, 24)).align_x(ui::Align::Center).width(Length::fill());
    return card_frame(header, column);
}

// Puts a spacer in front of the items so that they sit at the right edge. Both the row and its
// container must fill the width, or the spacer would have nothing to stretch into.
Element buttons(std::vector<Element> items) {
    items.insert(items.begin(), filler());
    auto r = ui::row(std::move(items));
    auto c = ui::container(r.width(Length::fill()));
    c.width(Length::fill());
    return c;
}

// Wraps the export message into the application's Message type, so callers can name just the
// ExportMessage case.
Element secondary(std::string text, ExportMessage m) {
    return card_button(std::move(text), palette::secondary, button_style::secondary, export_message(std::move(m)),
                       ui::Padding(8, 24));
}

Element frame_counter(std::uint64_t done, std::uint64_t total) {
    return label(fmt::format("Frame {} of {}", done, total), 12, palette::secondary);
}

// fmt prints a std::uint8_t as a number, not as a character, so no cast is needed.
Element percent_text(std::uint8_t p) { return label(fmt::format("{}%", p), 32, palette::primary); }

}  // namespace

// Takes the estimate in seconds and splits it into whole minutes and the seconds left over: 125
// gives "~2 min 5 sec", and 20 gives "~20 sec" because the minutes part is dropped when it is
// zero.
std::string remaining_time_text(std::optional<double> eta) {
    // A missing estimate differs from an estimate of zero, which goes on and reads "~0 sec".
    if (!eta) return "Time Remaining: calculating...";
    const auto m = saturating_cast<std::uint32_t>(*eta / 60.0);
    const auto r = saturating_cast<std::uint32_t>(std::fmod(*eta, 60.0));
    if (m >= 1) return fmt::format("Time Remaining: ~{} min {} sec", m, r);
    return fmt::format("Time Remaining: ~{} sec", r);
}

// Counts map tiles, not frames, and offers Cancel only: pausing belongs to the card for the
// running export.
Element preparing_view(std::uint64_t loaded, std::uint64_t total) {
    const auto p = percent_reached(loaded, total);
    return frame_card("Preparing export...",
                      {progress_bar(p, palette::accent), gap_v(16), percent_text(p), gap_v(8),
                       label(fmt::format("Loading map tiles: {} of {}", loaded, total), 12, palette::secondary), gap_v(32),
                       buttons({secondary("Cancel", ExportMessage::CancelExport{})}), gap_v(16)});
}

Element exporting_view(const ExportSessionState& export_session, std::uint64_t done, std::uint64_t total, double fps,
                       std::optional<double> eta) {
    const auto p = percent_reached(done, total);
    // Starts as a gap of no height so that the list below can name it in a fixed place whether or
    // not there is a warning.
    Element low_disk = gap_v(0);
    // The dialog is optional and so is the warning inside it, so the dialog has to be tested
    // first.
    if (export_session.dialog && export_session.dialog->low_disk_space) {
        const auto& w = *export_session.dialog->low_disk_space;
        low_disk = ui::row({label("\u26a0\ufe0f Low disk space: ", 12, palette::warning),
                            label(fmt::format("{} GB available, ~{} GB needed", fixed(w.available_gb, 1), fixed(w.needed_gb, 1)),
                                  12, palette::warning)});
    }
    return frame_card("Exporting...",
                      {progress_bar(p, palette::accent), gap_v(16), percent_text(p), gap_v(8), frame_counter(done, total),
                       label(fmt::format("Speed: {} fps", fixed(fps, 1)), 12, palette::secondary),
                       label(remaining_time_text(eta), 12, palette::secondary), low_disk, gap_v(32),
                       buttons({secondary("Pause", ExportMessage::PauseExport{}), gap_h(8),
                                secondary("Cancel", ExportMessage::CancelExport{})}),
                       gap_v(16)});
}

// The bar is drawn in the secondary colour instead of the accent to show that nothing is moving,
// and there is no remaining time, only the speed handed in by the caller.
Element paused_view(std::uint64_t done, std::uint64_t total, double fps) {
    const auto p = percent_reached(done, total);
    // Built with card_button directly because the secondary helper fixes both the colour and the
    // style, and Resume needs the primary ones.
    auto resume = card_button("Resume", palette::primary, button_style::primary, export_message(ExportMessage::ResumeExport{}),
                              ui::Padding(8, 24));
    return frame_card("Export Paused",
                      {progress_bar(p, palette::secondary), gap_v(16), percent_text(p), gap_v(8), frame_counter(done, total),
                       label(fmt::format("Last speed: {} fps", fixed(fps, 1)), 12, palette::secondary), gap_v(32),
                       buttons({resume, gap_h(8), secondary("Cancel", ExportMessage::CancelExport{})}), gap_v(16)});
}

}  // namespace corvanta::app::views::export_
