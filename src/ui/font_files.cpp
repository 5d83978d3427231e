// Where the font files come from. Kept apart so the program can switch to embedded bytes.
#include <filesystem>

#include <fmt/format.h>

#include "ui/settings.h"

#ifndef CORVANTA_FONTS_DIR
#define CORVANTA_FONTS_DIR ""
#endif

namespace corvanta::ui {
namespace {

std::vector<std::string> subset_files(const std::string& package, std::uint16_t weight, FontStyle style) {
    std::vector<std::string> files;
    const char* st = style == FontStyle::Italic ? "italic" : "normal";
    for (const char* subset : {"latin", "latin-ext", "greek"}) {
        std::string path = fmt::format("{}/{}/files/{}-{}-{}-{}.woff", CORVANTA_FONTS_DIR, package, package, subset, weight, st);
        if (std::filesystem::exists(path)) files.push_back(std::move(path));
    }
    return files;
}

}  // namespace

std::string fallback_font_file() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::vector<FontFace> default_font_faces() {
    std::vector<FontFace> faces;
    auto add = [&](const std::string& family, const std::string& package, std::uint16_t weight, FontStyle style = FontStyle::Normal) {
        auto files = subset_files(package, weight, style);
        if (!files.empty()) faces.push_back({family, weight, style, std::move(files)});
    };
    add("Switzer", "inter", 900);  // no Switzer package here: Inter Black serves it
    for (std::uint16_t w = 100; w <= 900; w += 100) {
        add("Inter", "inter", w);
        add("Inter", "inter", w, FontStyle::Italic);
    }
    add("Orbitron", "orbitron", 400);
    add("Rajdhani", "rajdhani", 700);
    add("Rajdhani", "rajdhani", 400);
    add("Press Start 2P", "press-start-2p", 400);
    for (std::uint16_t w : {300, 400, 600}) add("Barlow Condensed", "barlow-condensed", w);
    return faces;
}

}  // namespace corvanta::ui
