#pragma once
// A layout preset applied to the document, and the theme font it may carry. Whether the system has
// the font is the editor's to say; so is telling the user when it does not.
#include <cstdint>
#include <optional>
#include <string>

#include "app/edits/document_edit.h"
#include "compositor/layout/layout_preset.h"

namespace corvanta::app::edits {

// The styles' theme font: none goes back to the theme's own. A family the system lacks is kept
// without its weight, so that a save writes it back while the canvas draws the theme's font. True
// when the family is missing.
bool set_theme_font(compositor::style::OverlayStyles& styles, std::optional<std::string> family,
                    std::optional<std::uint16_t> weight, bool installed);

// One undo step: the preset's layout merged into the document's, and its styles, when it carries
// them, taken with their theme font (`font_installed` says whether the system has it). True when
// the font is missing.
bool apply_layout_preset(DocumentEdit& edit, const compositor::layout::LayoutPreset& preset, bool font_installed);

}  // namespace corvanta::app::edits
