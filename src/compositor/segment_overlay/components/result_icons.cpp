/*
 * Holds four glyphs as small SVG texts on a 256-unit square, one path apiece. draw_led_result
 * passes them to svg_icons::parse_path with a centre and a size and fills the outcome in a single
 * colour, so gaps and holes must come from the outlines alone.
 */
#include "compositor/segment_overlay/components/result.h"

namespace corvanta::compositor::segment_overlay::components::result {

// Two separate contours: the crown ends at y 184 and its base bar starts at y 200, leaving a
// 16-unit gap.
const std::string_view kCrownIcon =
    R"(<svg viewBox="0 0 256 256"><path d="M32 184 L44 72 L96 128 L128 48 L160 128 L212 72 L224 184 Z M40 200 L216 200 L216 224 L40 224 Z"/></svg>)";
// Both small handle contours run against the direction of the outer outline; wound the same way, a
// non-zero fill would close them.
const std::string_view kTrophyIcon =
    R"(<svg viewBox="0 0 256 256"><path d="M72 32 L184 32 L184 56 L224 56 C224 104 208 128 180 132 C172 152 156 164 140 168 L140 200 L176 200 L176 228 L80 228 L80 200 L116 200 L116 168 C100 164 84 152 76 132 C48 128 32 104 32 56 L72 56 Z M56 80 C60 100 66 108 72 112 L72 80 Z M184 80 L184 112 C190 108 196 100 200 80 Z"/></svg>)";
// Rings wound in turn so that a non-zero fill leaves the gaps open.
const std::string_view kTargetIcon =
    R"(<svg viewBox="0 0 256 256"><path d="M128 16 C189.9 16 240 66.1 240 128 C240 189.9 189.9 240 128 240 C66.1 240 16 189.9 16 128 C16 66.1 66.1 16 128 16 Z M128 48 C83.8 48 48 83.8 48 128 C48 172.2 83.8 208 128 208 C172.2 208 208 172.2 208 128 C208 83.8 172.2 48 128 48 Z M128 72 C158.9 72 184 97.1 184 128 C184 158.9 158.9 184 128 184 C97.1 184 72 158.9 72 128 C72 97.1 97.1 72 128 72 Z M128 100 C112.5 100 100 112.5 100 128 C100 143.5 112.5 156 128 156 C143.5 156 156 143.5 156 128 C156 112.5 143.5 100 128 100 Z M128 112 C136.8 112 144 119.2 144 128 C144 136.8 136.8 144 128 144 C119.2 144 112 136.8 112 128 C112 119.2 119.2 112 128 112 Z"/></svg>)";
const std::string_view kRocketIcon =
    R"(<svg viewBox="0 0 256 256"><path d="M128 16 C168 48 184 96 176 156 L208 200 L164 192 L152 216 L104 216 L92 192 L48 200 L80 156 C72 96 88 48 128 16 Z"/></svg>)";

}  // namespace corvanta::compositor::segment_overlay::components::result
