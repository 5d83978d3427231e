#include "app/edits/aspect_ratio.h"

namespace corvanta::app::edits {

void change_aspect_ratio(DocumentEdit& edit, corvanta::project::AspectPreset aspect) {
    // The overlay settings keep the choice as its byte (0 as recorded .. 4 for 4:5).
    const auto byte = static_cast<std::uint8_t>(aspect);
    if (edit.document.overlay.aspect_ratio == byte) return;  // no undo step, the project stays clean
    edit.record("Change Aspect Ratio");
    edit.document.overlay.aspect_ratio = byte;
}

}  // namespace corvanta::app::edits
