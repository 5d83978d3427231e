// The window's faces are the font files built into the drawing library, so a moved binary or a
// cleaned build tree keeps its fonts and the interface matches the overlays.
#include <algorithm>

#include "compositor/drawing/fonts/embedded_fonts.h"
#include "ui/settings.h"

namespace corvanta::ui {

std::string fallback_font_file() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::vector<FontFace> default_font_faces() {
    std::vector<FontFace> faces;
    for (const auto& file : compositor::drawing::text::embedded_font_files()) {
        const FontStyle style = file.italic ? FontStyle::Italic : FontStyle::Normal;
        auto it = std::find_if(faces.begin(), faces.end(), [&](const FontFace& f) {
            return f.family == file.family && f.weight == file.weight && f.style == style;
        });
        if (it == faces.end()) it = faces.insert(faces.end(), FontFace{std::string(file.family), file.weight, style, {}});
        it->data.push_back(file.bytes);
    }
    return faces;
}

}  // namespace corvanta::ui
