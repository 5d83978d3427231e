// The export modal layer and the "File Already Exists" question.
#include "app/state/export_session_state.h"
#include "app/views/export/export_style.h"
#include "app/views/export/export_views.h"
#include "app/views/kit/buttons.h"
#include "app/views/look/button_style.h"

namespace corvanta::app::views::export_ {

using ui::Element;
using ui::Length;

// Neither button acts on the file here: each sends an ExportMessage, and the card goes away once
// the job state is no longer FileExists.
Element file_exists_card(const std::string& file_name) {
    auto header =
        ui::row({icon(Icon::Warning, 24, palette::warning), gap_h(8), label("File Already Exists", 20, palette::primary)});
    header.align_y(ui::Align::Center).padding(ui::Padding(24));
    // A long name is cut where the card ends and shown whole on hover.
    auto body = ui::column({fitted_label(label("\"" + file_name + "\"", 14, palette::primary)), gap_v(8),
                            label("already exists in this folder. Do you want to replace it?", 12, palette::secondary)});
    body.padding(ui::Padding(0, 24));
    auto cancel = ui::button(label("Cancel", 12, palette::secondary));
    cancel.style(ui::ButtonStyleFn(button_style::secondary)).padding(ui::Padding(8, 24));
    cancel.on_press(export_message(ExportMessage::CancelOverwrite{})).id("export_overwrite_cancel");
    auto replace = ui::button(label("Replace", 12, palette::white));
    replace.style(ui::ButtonStyleFn(button_style::danger)).padding(ui::Padding(8, 24));
    replace.on_press(export_message(ExportMessage::ConfirmOverwrite{})).id("export_overwrite_replace");
    auto footer = ui::row({ui::horizontal_space(), cancel, gap_h(8), replace});
    // Filling the column's 420 px gives the leading horizontal_space room to push both buttons to
    // the right edge.
    footer.padding(ui::Padding(16, 24)).width(Length::fill());
    auto column = ui::column({header, body, footer});
    column.width(420);
    auto card = ui::container(column);
    card.style(card_style());
    return card;
}

// Picks the card from the job state's variant, so exactly one card shows at a time. The branches
// use if constexpr because each alternative has its own fields: a plain if would have to compile
// j.file_name for Running too. The last else takes whatever is not named above it, so a new state
// needs its own branch; without one it either fails to compile for lack of a percent or shows up
// as a cancelled export.
Element export_modal_card(const AppState& s, const ExportDialogState& d) {
    return std::visit(
        [&](const auto& j) -> Element {
            using J = std::decay_t<decltype(j)>;
            // j is a const reference, so its type must be decayed first; otherwise none of these
            // comparisons would match and each state would fall to the last branch.
            if constexpr (std::is_same_v<J, ExportJobState::Idle>)
                return export_dialog(s, d);
            else if constexpr (std::is_same_v<J, ExportJobState::FileExists>)
                return file_exists_card(j.file_name);
            else if constexpr (std::is_same_v<J, ExportJobState::Preparing>)
                return preparing_view(j.tiles_loaded, j.tiles_total);
            else if constexpr (std::is_same_v<J, ExportJobState::Running>)
                return exporting_view(s.export_session, j.frames_done, j.total_frames, j.fps, j.eta_seconds);
            else if constexpr (std::is_same_v<J, ExportJobState::Completed>)
                return complete_view(s.export_session, j.output_path, j.file_size_bytes, j.elapsed_seconds);
            else if constexpr (std::is_same_v<J, ExportJobState::Failed>)
                return failed_view(s, j.message);
            else if constexpr (std::is_same_v<J, ExportJobState::Paused>)
                return paused_view(j.frames_done, j.total_frames, j.fps);
            else
                return cancelled_view(j.percent);
        },
        d.job_state.value);
}

// Builds two full-size layers, the dimmed backdrop and the scrollable card, afresh from the state
// on each call. An empty dialog optional means closed, and the early return for it is what makes
// the later dereference of the dialog valid.
Element export_modal(const AppState& s) {
    // Closed: no room taken and no input caught.
    if (!s.export_session.dialog) return ui::space(Length::fixed(0), Length::fixed(0));
    // The backdrop swallows presses without closing: only the card's own buttons close it.
    auto backdrop = ui::mouse_area(ui::space(Length::fill(), Length::fill()));
    backdrop.width(Length::fill()).height(Length::fill());
    auto dim = ui::container(backdrop);
    // Black at 0.6 opacity darkens the editor behind the card and still leaves it visible.
    dim.width(Length::fill()).height(Length::fill()).background(ui::Color{0, 0, 0, 0.6f}).id("export_backdrop");
    auto centre = ui::container(export_modal_card(s, *s.export_session.dialog));
    centre.width(Length::fill()).height(Length::fill()).center();
    // A window shorter than the card scrolls it, so its buttons stay in reach; a taller one
    // keeps it in the middle.
    auto scroll = ui::scrollable(centre);
    scroll.width(Length::fill()).height(Length::fill());
    // Order matters: the backdrop comes first so that the scrollable card is drawn above the
    // dimming and not under it.
    auto layer = ui::stack({dim, scroll});
    layer.width(Length::fill()).height(Length::fill());
    return layer;
}

}  // namespace corvanta::app::views::export_
