#pragma once
// The fonts the readout widgets choose from the element's style context.
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::drawing {

// The context's font, its normal weight raised to bold with Bold Labels; without a context font
// sans-serif at normal weight, or "Inter" bold with Bold Labels. Upright in every case.
[[nodiscard]] Font label_font(const ElementStyleContext& context, bool bold_labels);
// Sans-serif at normal weight.
[[nodiscard]] Font default_font();
// The context's font at its own weight, else the default font.
[[nodiscard]] Font plain_font(const ElementStyleContext& context);
// The context's family, bold when its weight is normal (else its own weight); "Rajdhani" bold
// without a context font.
[[nodiscard]] Font cyberpunk_font(const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
