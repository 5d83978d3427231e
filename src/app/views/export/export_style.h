#pragma once
// The export dialog's palette, control looks and icons.
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"
#include "ui/style.h"

namespace corvanta::app::views::export_ {

namespace palette {
inline constexpr ui::Color primary{0.95f, 0.95f, 0.96f, 1};
inline constexpr ui::Color secondary{0.65f, 0.65f, 0.68f, 1};
inline constexpr ui::Color muted{0.45f, 0.45f, 0.48f, 1};
inline constexpr ui::Color accent{1.0f, 0.42f, 0.21f, 1};
inline constexpr ui::Color warning{0.95f, 0.75f, 0.25f, 1};
inline constexpr ui::Color success{0.30f, 0.78f, 0.55f, 1};
inline constexpr ui::Color error{0.95f, 0.35f, 0.40f, 1};
inline constexpr ui::Color card{0.11f, 0.11f, 0.12f, 1};
inline constexpr ui::Color card_border{0.20f, 0.20f, 0.22f, 1};
inline constexpr ui::Color field{0.14f, 0.14f, 0.16f, 1};
inline constexpr ui::Color white{1, 1, 1, 1};
}  // namespace palette

ui::ButtonStyle segment_selected(const ui::Theme&, ui::Status);
ui::ButtonStyle segment_unselected(const ui::Theme&, ui::Status);
ui::PickListStyle pick_list_style(const ui::Theme&, ui::PickListStatus);
ui::SliderStyle slider_style(const ui::Theme&, ui::Status);
ui::SliderStyle muted_slider_style(const ui::Theme&, ui::Status);
ui::TextInputStyle text_input_style(const ui::Theme&, ui::InputStatus);

// The card look of every export card: background, 1 px border, radius 8, shadow (0, 8) blur 24.
ui::ContainerStyle card_style();

// A text of the given size and colour (line height 1.3).
ui::Element label(std::string text, float size, ui::Color color);
// A caption: capitals, size 10, muted.
ui::Element caption(std::string text);
ui::Element gap_v(float h);
ui::Element gap_h(float w);

// Message::Export around one export message.
Message export_message(ExportMessage m);

// The frame of the progress and result cards: a card holding a 500 px column (spacing 16) of
// the header row and the body column.
ui::Element card_frame(ui::Element header, ui::Element body);

enum class Icon { Close, Check, XCircle, Warning, CheckboxOn, CheckboxOff, SpeakerOn, SpeakerMuted, Folder };
ui::Element icon(Icon which, float size, ui::Color color);
// The X that closes the dialog (muted, 20 px, icon-button look).
ui::Element close_button();

}  // namespace corvanta::app::views::export_
