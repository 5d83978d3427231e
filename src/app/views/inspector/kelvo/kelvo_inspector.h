#pragma once
// The Kelvo parameter inspector: one card per Kelvo overlay of the project with its switch, a
// "Save as preset" button and one field per declared parameter. Every control sends a
// Message::Kelvo; fields are addressed by the parameter's override key.
#include <optional>
#include <string>
#include <string_view>

#include "app/kelvo/runtime_config.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector::kelvo {

using app::kelvo::ResolvedParameter;

// Nothing without Kelvo overlays; otherwise the cards in project order.
std::optional<ui::Element> kelvo_overlays_section(const AppState& state);
// One overlay's card (header, then fields or the notes that stand for them).
ui::Element kelvo_overlay_card(const AppState& state, const compositor::overlay_records::ProjectKelvoOverlayConfig& overlay);

// The control of one parameter: a framed field, or a note for what cannot be edited here.
ui::Element parameter_control(const KelvoState& kelvo, std::string_view overlay_id, const ResolvedParameter& parameter);
// Label row (with "Reset" for a stored override) above the control block.
ui::Element parameter_field(std::string_view overlay_id, const ResolvedParameter& parameter, ui::Element control);
ui::Element text_parameter_input(const KelvoState& kelvo, std::string_view overlay_id, const ResolvedParameter& parameter,
                                 std::string_view placeholder);
ui::Element parameter_hint(const std::optional<std::string>& description);
[[nodiscard]] std::string parameter_draft_text(const KelvoState& kelvo, std::string_view overlay_id,
                                               std::string_view parameter_key);
ui::Element inspector_note(std::string_view title, std::string_view body);

// A number or integer field is a slider only when its range has finite bounds with min < max.
[[nodiscard]] bool has_editable_range(const ResolvedParameter& parameter);
// The slider's value for a current value: clamped into the bounds (single precision).
[[nodiscard]] float slider_position(const ResolvedParameter& parameter);
// The colour of the swatch for a draft text (the dark fallback when it is no colour).
[[nodiscard]] ui::Color swatch_colour(std::string_view draft);

}  // namespace corvanta::app::views::inspector::kelvo
