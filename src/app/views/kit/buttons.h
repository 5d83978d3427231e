#pragma once
// Text, full-width, icon and font-style buttons. A button without a message is drawn in its
// style's disabled look and emits nothing; tooltips stay.
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/message/message.h"
#include "ui/element.h"

namespace corvanta::app::views {

using OptionalMessage = std::optional<Message>;

// The label (size 12, `label_colour`) with padding 10 / 18, as large as the label.
ui::Element text_button(std::string_view label, OptionalMessage message, ui::ButtonStyleFn style, ui::Color label_colour);
// The same stretched to the given width, the label centred; padding 10 / 12.
ui::Element full_width_button(std::string_view label, OptionalMessage message, ui::ButtonStyleFn style, ui::Color label_colour);
// A 16-px label-grey icon in a ghost icon button, tooltip below.
ui::Element icon_button(std::string_view svg, std::string_view tooltip, OptionalMessage message);
// A one-letter 36 x 32 toggle ("B", "I") with a tooltip above.
ui::Element font_style_toggle(std::string_view letter, std::string_view tooltip, bool selected, ui::FontStyle slant,
                              std::uint16_t weight, OptionalMessage message);

// A tooltip box (padding 5, tooltip look) holding `text` at `size` (0: the default size).
ui::Element tooltip_text(std::string_view text, float size);
// A one-line text that ends in "…" where its box is too narrow, and then shows whole on hover.
ui::Element fitted_label(ui::Element text, ui::TooltipSide side = ui::TooltipSide::Top);
// The editor bars' tooltip: `tip` above `anchor` with a 6 px gap, in a box of padding 5 on the
// surface colour with a hairline border and radius 4.
ui::Element tooltip_above(ui::Element anchor, ui::Element tip);

}  // namespace corvanta::app::views
