/*
 * Builds the inspector sections for maximum heart rate, power gauge maximum and FTP from the
 * current state, and stores nothing itself. Each section fetches a spec from inline_editor_spec,
 * adjusts it where needed and gives it to inline_editor with the present value or none. Hints, a
 * stepper or a button then join it in a column. Changes leave as messages attached to the rows, so
 * a new value shows once the section is built again from the changed state.
 */
#include "app/views/inspector/rider_sections.h"

#include <algorithm>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/state/strava_session_state.h"
#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/steppers.h"
#include "app/views/look/button_style.h"
#include "compositor/layout/overlay_settings.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;

namespace {

ui::Element hint(std::string_view text) { return label(text, 10, bs::TEXT_DISABLED).wrap(true); }

}  // namespace

std::optional<std::uint8_t> shown_max_hr(const Document& document) {
    return compositor::layout::effective_max_hr(document.overlay);
}

// The returned views point at string literals, so they stay valid after the document is gone. A
// source number outside 0..2 reads like no source at all.
std::string_view max_hr_unit(const Document& document) {
    const auto& source = document.overlay.max_hr_source;
    if (!source) return "bpm";
    switch (*source) {
        case 0: return "bpm \xC2\xB7 Strava";
        case 1: return "bpm \xC2\xB7 FIT file";
        case 2: return "bpm \xC2\xB7 Manual";
        default: return "bpm";
    }
}

namespace {

// The offset one step of `by` away, or none where it would pass a bound.
std::optional<std::int8_t> max_hr_offset_step(const Document& document, int by) {
    const auto& overlay = document.overlay;
    if (!overlay.max_hr) return std::nullopt;
    // The sum is made in int, so a step past the int8_t range is still visible to the check below.
    const int offset = overlay.max_hr_offset.value_or(0), next = offset + by;
    // A step that the 100..230 limit of the shown maximum would swallow is no step.
    const int shown = static_cast<int>(*overlay.max_hr) + offset;
    // With a maximum of 190 and an offset of 40 the sum is 230: a step up gives none, a step down
    // gives 39.
    if ((by > 0 && shown >= 230) || (by < 0 && shown <= 100)) return std::nullopt;
    // The cast below needs a value in -128..127. A maximum of 90 with offset 127 sums to 217,
    // within the shown limit, yet the step to 128 ends here.
    if (next < -128 || next > 127) return std::nullopt;
    return static_cast<std::int8_t>(next);
}

// The offset row of a detected maximum: a typed maximum is the user's own, the offset corrects
// the one Strava or the FIT file gave.
std::optional<ui::Element> max_hr_offset_row(const Document& document) {
    const auto& overlay = document.overlay;
    // Only source 2 hides the row; a maximum without a recorded source still gets it.
    if (!overlay.max_hr || overlay.max_hr_source == std::optional<std::uint8_t>(2)) return std::nullopt;
    const auto message = [&](int by) -> std::optional<Message> {
        const auto next = max_hr_offset_step(document, by);
        if (!next) return std::nullopt;
        // An offset of zero travels as none, so stepping from 1 down to 0 sends "no correction",
        // not a stored 0.
        return Message{StyleMessage::SetMaxHROffset{*next == 0 ? std::nullopt : next}};
    };
    const int offset = overlay.max_hr_offset.value_or(0);
    // to_string writes the minus itself, so only the plus is added: "+3 bpm", "-3 bpm", "0 bpm".
    const std::string value = (offset > 0 ? "+" : "") + std::to_string(offset) + " bpm";
    return stepper_row("Offset", value, message(-1), message(1));
}

}  // namespace

ui::Element max_hr_section(const AppState& state) {
    auto spec = inline_editor_spec(InlineSetting::MaxHr);
    const auto shown = shown_max_hr(state.document);
    // The editor stands alone while no maximum is set or one is being typed. Editing is tested too
    // because a maximum may already be set at that time.
    if (!shown || state.editor.max_hr_input.editing)
        return inline_editor(state, spec, std::nullopt, "Required for HR zone coloring");
    spec.unit = spec.imperial_unit = max_hr_unit(state.document);
    std::vector<ui::Element> items{inline_editor(state, spec, std::to_string(*shown))};
    if (auto offset = max_hr_offset_row(state.document)) items.push_back(std::move(*offset));
    items.push_back(hint("Used for HR zones and graph coloring. Clear re-enables auto-detection."));
    return column(std::move(items), 4);
}

ui::Element power_gauge_scale_section(const AppState& state, std::string_view name) {
    auto spec = inline_editor_spec(InlineSetting::GaugeMax);
    spec.label = name;
    return column({inline_editor(state, spec, std::to_string(power_scale_in_effect(state))),
                   hint("Visual scale only \xE2\x80\x94 does not affect zones, NP, or TSS.")},
                  4);
}

// Goes by the wording: any status containing "set to", in exactly this case, turns green.
// Rewording the success text where it is made changes the colour here.
ui::Color ftp_status_colour(std::string_view status) {
    return status.find("set to") != std::string_view::npos ? bs::GREEN : bs::TEXT_DISABLED;
}

ui::Element ftp_section(const AppState& state, std::string_view missing_hint) {
    const auto& ftp = state.document.overlay.ftp;
    std::vector<ui::Element> items;
    items.push_back(inline_editor(state, inline_editor_spec(InlineSetting::Ftp),
                                  ftp ? std::optional<std::string>(std::to_string(*ftp)) : std::nullopt, missing_hint));
    if (state.strava.connection.connected())
        items.push_back(padded_button(label("Sync from Strava", 12, bs::TEXT), ui::Padding(8, 16),
                                      ui::ButtonStyleFn(bs::secondary),
                                      Message{Message::Strava{StravaMessage{StravaMessage::SyncFtp{}}}}));
    // The colour is judged on the full status, not on the label text, which display_text may
    // shorten.
    if (state.editor.ftp_sync_status)
        items.push_back(label(display_text(*state.editor.ftp_sync_status), 10, ftp_status_colour(*state.editor.ftp_sync_status)));
    return column(std::move(items), 4);
}

}  // namespace corvanta::app::views::inspector
