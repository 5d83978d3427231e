// The cards an export ends on: complete, failed, cancelled.
#include <cmath>
#include <fmt/format.h>

#include "app/export_state/export_options.h"
#include "app/export_state/output_path.h"
#include "app/state/export_session_state.h"
#include "app/views/export/export_style.h"
#include "app/views/export/export_views.h"
#include "app/views/export/gpu_export_hint.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::app::views::export_ {

using ui::Element;
using ui::Length;

namespace {

// The flag widens the side padding from 16 to 24 for the button that ends the row. It changes the
// size only: the place at the right edge comes from the spacer the caller puts before it.
Element result_button(std::string text, ui::Color color, ui::ButtonStyleFn style, ExportMessage m, bool last) {
    auto b = ui::button(label(std::move(text), 12, color));
    b.style(std::move(style)).padding(last ? ui::Padding(8, 24) : ui::Padding(8, 16)).on_press(export_message(std::move(m)));
    return b;
}

// Shared frame of the three result cards: a header with an optional icon, the title and a close
// button, then the body. Without an icon its gap is left out too, so the title starts at the edge
// of the padding.
Element result_card(std::optional<Element> head_icon, std::string title, std::vector<Element> body) {
    std::vector<Element> head;
    if (head_icon) {
        head.push_back(*head_icon);
        head.push_back(gap_h(8));
    }
    head.push_back(label(std::move(title), 20, palette::primary));
    // Takes the free width between the title and the close button, which puts the button at the
    // right edge.
    head.push_back(ui::horizontal_space());
    head.push_back(close_button());
    auto header = ui::row(std::move(head));
    header.padding(ui::Padding(16, 24)).align_y(ui::Align::Center).width(Length::fill());
    // The body starts right under the title, as the settings card's does: the header's padding and
    // the column's spacing are all the room above it.
    auto column = ui::column(std::move(body));
    // The bottom padding of 24 is part of the column, so bodies passed in here need no closing gap
    // of their own.
    column.padding(ui::Padding(0, 24, 24, 24)).width(Length::fill());
    return card_frame(header, column);
}

// The row fills the width so that a horizontal space among the items can push those after it to
// the right edge.
Element button_row(std::vector<Element> items) {
    auto r = ui::row(std::move(items));
    r.spacing(8).width(Length::fill());
    return r;
}

}  // namespace

// Minutes are not carried into hours: 3725 seconds reads "62m 5s". Unlike the remaining time on
// the progress card, the minutes stay even when zero, so 20 seconds reads "0m 20s".
std::string completion_summary(std::uint64_t bytes, double seconds) {
    const auto m = saturating_cast<std::uint32_t>(seconds / 60.0);
    const auto s = saturating_cast<std::uint32_t>(std::fmod(seconds, 60.0));
    return fmt::format("{} \u2022 {}m {}s", format_file_size(bytes), m, s);
}

// Builds the body from the top down: the file name or names, the size and duration, the warnings
// if there are some, then the buttons.
Element complete_view(const ExportSessionState& export_session, const std::filesystem::path& output, std::uint64_t bytes,
                      double seconds) {
    const std::string name = display_file_name(output, "exported_video.mp4");
    // A long name is cut where the card ends and shown whole on hover.
    Element names = fitted_label(label(name, 14, palette::primary));
    // The two-file text needs a dialog, an overlay-only format and the separate comparison
    // switched on. If one of them is missing, the single name set above stays.
    if (const auto& d = export_session.dialog; d && is_overlay_only(d->format) && d->separate_comparison) {
        // The second name is worked out from the same output path, and whether that path stands
        // for a folder of PNG images or a single file is passed along, since it affects how the
        // name is made.
        const bool folder = d->format == project::ExportFormat::OverlayOnlyPngSequence;
        const std::string comparison =
            display_file_name(file_stem_with_comparison_suffix(output, folder), "comparison overlay layer");
        auto col = ui::column({label("2 transparent overlay files", 14, palette::primary), gap_v(4),
                               label("Regular \u00b7 " + name, 12, palette::secondary),
                               label("Comparison \u00b7 " + comparison, 12, palette::secondary)});
        col.spacing(2);
        // Replaces the single label, so the list below can use the same variable in both cases.
        names = col;
    }
    std::vector<Element> body = {names, gap_v(4), label(completion_summary(bytes, seconds), 12, palette::muted)};
    // What the job could not do (a map without tiles, looks without their assets) stays readable here.
    if (const auto& d = export_session.dialog; d && !d->warnings.empty()) {
        // The gap is added together with the warnings, so a card without them has no empty band
        // above the buttons.
        body.push_back(gap_v(16));
        for (const auto& w : d->warnings) {
            auto line = ui::text(w);
            // Wrapping over the full width keeps a long warning inside the card, and the taller
            // line height keeps its lines apart.
            line.size(12).color(palette::warning).line_height(1.3f).wrap(true).width(Length::fill());
            body.push_back(line);
        }
    }
    body.push_back(gap_v(32));
    // The first two buttons stay at the left and Done goes to the right edge. Export Another
    // dismisses the result, while Done asks for the dialog itself to be closed.
    body.push_back(
        button_row({result_button("Show in File Manager", palette::secondary, button_style::secondary,
                                  ExportMessage::RevealInExplorer{}, false),
                    result_button("Export Another", palette::secondary, button_style::secondary,
                                  ExportMessage::DismissExportResult{}, false),
                    ui::horizontal_space(),
                    result_button("Done", palette::white, button_style::primary, ExportMessage::CloseExportDialog{}, true)}));
    return result_card(icon(Icon::Check, 24, palette::success), "Export Complete", std::move(body));
}

Element failed_view(const AppState& state, const std::string& message) {
    std::vector<Element> body = {label(message, 12, palette::secondary)};
    // The hint is for Windows only: this program never runs there, so it is never shown.
    constexpr bool kIsWindows = false;
    // The backend name comes from the analytics, which may be absent. In that case an empty
    // optional is passed, so the check still gets the message and the preferred backend to work
    // with.
    if (should_show_gpu_export_hint(
            kIsWindows, message, state.preferences.export_.graphics_backend,
            state.export_session.analytics ? state.export_session.analytics->gpu_backend_name() : std::nullopt)) {
        body.push_back(gap_v(16));
        body.push_back(gpu_export_hint());
    }
    body.push_back(gap_v(32));
    // Try Again sends the same message as Export Another and Export Again on the other two cards:
    // it dismisses the result and does not itself start an export.
    body.push_back(button_row(
        {result_button("Try Again", palette::secondary, button_style::secondary, ExportMessage::DismissExportResult{}, false),
         ui::horizontal_space(),
         result_button("Close", palette::secondary, button_style::secondary, ExportMessage::CloseExportDialog{}, true)}));
    return result_card(icon(Icon::XCircle, 24, palette::error), "Export Failed", std::move(body));
}

// Has no icon, and prints the percentage exactly as given. The line about the partial file is
// fixed text: this view only reports and touches no file.
Element cancelled_view(std::uint8_t percent) {
    return result_card(std::nullopt, "Export Cancelled",
                       {label(fmt::format("Export was cancelled at {}%", percent), 12, palette::secondary), gap_v(4),
                        label("Partial file has been deleted", 12, palette::muted), gap_v(32),
                        button_row({result_button("Export Again", palette::secondary, button_style::secondary,
                                                  ExportMessage::DismissExportResult{}, false),
                                    ui::horizontal_space(),
                                    result_button("Close", palette::secondary, button_style::secondary,
                                                  ExportMessage::CloseExportDialog{}, true)})});
}

}  // namespace corvanta::app::views::export_
