/*
 * Starts from the context's own font when it has one and from a fixed fallback otherwise,
 * adjusting only a copy.
 */
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing {

namespace {
Font upright(Font f) {
    f.style = FontStyle::Normal;
    return f;
}
Font raised(Font f) {
    // Any other weight passes through, so a heavier font is not thinned to bold.
    if (f.weight == FontWeight::Normal) f.weight = FontWeight::Bold;
    return upright(f);
}
}  // namespace

Font label_font(const ElementStyleContext& context, bool bold_labels) {
    if (context.font) return bold_labels ? raised(*context.font) : upright(*context.font);
    return bold_labels ? Font::named("Inter", FontWeight::Bold) : default_font();
}

Font default_font() { return Font{}; }

// The style is kept here, so an italic context font stays italic.
Font plain_font(const ElementStyleContext& context) { return context.font ? *context.font : default_font(); }

Font cyberpunk_font(const ElementStyleContext& context) {
    if (context.font) return raised(*context.font);
    return Font::named("Rajdhani", FontWeight::Bold);
}

}  // namespace corvanta::compositor::drawing
