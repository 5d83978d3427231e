#pragma once
// Flex layout: a pure function of the tree, the window size and the text measurer. Writes every
// node's absolute bounds (before scroll offsets and floating transforms, which apply when the tree
// is drawn and hit-tested) and its widget key.
#include "ui/element.h"
#include "ui/text_measure.h"

namespace corvanta::ui {

struct LayoutContext {
    const TextMeasurer& text;
    float default_text_size = 16;
};

void layout(Node& root, Size window, const LayoutContext& ctx);

// The text size a node draws with (its own, or the default).
inline float text_size(const Node& n, const LayoutContext& ctx) { return n.text.size > 0 ? n.text.size : ctx.default_text_size; }

// Lane that a scrollable keeps free for its scrollbar, per axis.
float scrollbar_lane(const Node& scrollable);

}  // namespace corvanta::ui
