#pragma once
// Font files built into the program (WOFF2 subsets from the @fontsource packages), so the look of
// the overlays never depends on what the machine has installed.
#include <cstdint>
#include <span>
#include <string_view>

namespace corvanta::compositor::drawing::text {

struct EmbeddedFontFile {
    std::string_view family;  // the family name the program uses ("Switzer" is served by Inter Black)
    std::uint16_t weight = 400;
    bool italic = false;
    std::string_view subset;     // "latin", "latin-ext", ...
    std::string_view file_name;  // the package's file name
    std::span<const std::uint8_t> bytes;
};

// Every embedded file, latin subset of each face first.
std::span<const EmbeddedFontFile> embedded_font_files();

}  // namespace corvanta::compositor::drawing::text
