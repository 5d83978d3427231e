// Writes the stand-in Kelvo asset root: the "fonts" and "matcaps" folders that mark it, a gradient
// Radiance HDR for image-based lighting, three small generated matcaps and, when given, the readout
// font copied in as "fonts/Inter-Bold.ttf". No art ships in the repository.
// Also the Apex and voxel-luxe stand-in models and, when given, the display font as "fonts/FlightDisplay-Black.ttf".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stb/stb_image_write.h>
#include <string_view>
#include <vector>

#include "apex_stand_ins.h"
#include "voxel_luxe_stand_ins.h"

// Runs the steps in order and stops at the first failure, leaving whatever was already written.
// Exit code 2 means a wrong argument count, 1 a failed step and 0 a complete root.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: kelvo_asset_root OUTPUT_FOLDER [READOUT_FONT|- [DISPLAY_FONT|-]]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    std::error_code ec;
    // Made first because the image writes and font copies below don't create folders. Folders that
    // already exist are no error, so the tool can run again on the same root.
    for (const char* dir : {"fonts", "matcaps", "environment"}) {
        fs::create_directories(root / dir, ec);
        if (ec) {
            std::fprintf(stderr, "kelvo_asset_root: cannot create %s: %s\n", (root / dir).c_str(), ec.message().c_str());
            return 1;
        }
    }
    // A studio-like gradient: bright overhead, dim floor, 128 x 64 equirectangular.
    const int w = 128, h = 64;
    std::vector<float> px(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row reach exactly 1: row 0 gives t = 0, row 63 gives t
        // = 1.
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        for (int x = 0; x < w; ++x) {
            float* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
            // Blends from (1.6, 1.7, 2.0) at the top to (0.12, 0.11, 0.10) at the bottom. Values
            // above 1 survive because the HDR is written from floats.
            p[0] = 1.6f * (1.0f - t) + 0.12f * t;
            p[1] = 1.7f * (1.0f - t) + 0.11f * t;
            p[2] = 2.0f * (1.0f - t) + 0.10f * t;
        }
    }
    const fs::path hdr = root / "environment" / "gradient.hdr";
    if (!stbi_write_hdr(hdr.c_str(), w, h, 3, px.data())) {
        std::fprintf(stderr, "kelvo_asset_root: cannot write %s\n", hdr.c_str());
        return 1;
    }
    // Matcaps: a lit sphere seen head-on, 64 x 64, in three tints.
    struct Tint {
        const char* name;
        float r, g, b;
    };
    for (const Tint& t : {Tint{"chrome.png", 0.92f, 0.94f, 0.97f}, Tint{"gold.png", 1.0f, 0.78f, 0.34f},
                          Tint{"mercury.png", 0.74f, 0.78f, 0.84f}}) {
        const int n = 64;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres, with v flipped so up is positive: x = 0 gives u = -0.984,
                // and y = 0 gives v = 0.984.
                const float u = (x + 0.5f) / n * 2 - 1, v = 1 - (y + 0.5f) / n * 2;
                // Height of the unit sphere at this pixel. Corners lie outside the disc, where the
                // clamp gives z = 0 instead of the root of a negative number.
                const float z = std::sqrt(std::max(0.0f, 1 - u * u - v * v));
                // Ambient, diffuse and a tight highlight, both lit from the upper left. The centre
                // gets about 0.67; near u = -0.3, v = 0.5 the sum reaches about 1.32.
                const float light = 0.25f + 0.6f * std::max(0.0f, -0.4f * u + 0.6f * v + 0.7f * z) +
                                    0.5f * std::pow(std::max(0.0f, -0.3f * u + 0.5f * v + 0.81f * z), 24.0f);
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * n + x) * 4)];
                // The cap comes before the cast because a float beyond 255 doesn't fit the byte:
                // light 1.32 with gold's red of 1.0 would give about 337.
                p[0] = static_cast<std::uint8_t>(std::min(255.0f, 255 * light * t.r));
                p[1] = static_cast<std::uint8_t>(std::min(255.0f, 255 * light * t.g));
                p[2] = static_cast<std::uint8_t>(std::min(255.0f, 255 * light * t.b));
                p[3] = 255;
            }
        const fs::path png = root / "matcaps" / t.name;
        if (!stbi_write_png(png.c_str(), n, n, 4, rgba.data(), n * 4)) {
            std::fprintf(stderr, "kelvo_asset_root: cannot write %s\n", png.c_str());
            return 1;
        }
    }
    // Stays empty when the argument is absent or "-", which selects the dot-matrix glyphs.
    const fs::path glyph_font = argc >= 3 && std::string_view(argv[2]) != "-" ? fs::path(argv[2]) : fs::path();
    // Each kind has its own folder because the file names written are the same for all of them.
    for (const char* kind : {"elevation", "power", "heart_rate", "cadence"}) {
        if (auto e = kelvo_stand_ins::write_apex_instrument(root / "gltf" / "apex_instruments" / kind, kind, glyph_font);
            !e.empty()) {
            std::fprintf(stderr, "kelvo_asset_root: %s\n", e.c_str());
            return 1;
        }
    }
    if (auto e = kelvo_stand_ins::write_apex_chronograph(root / "gltf" / "apex_chronograph", false, glyph_font); !e.empty()) {
        std::fprintf(stderr, "kelvo_asset_root: %s\n", e.c_str());
        return 1;
    }
    // Takes the root itself, as it adds its own folders under "gltf".
    if (auto e = kelvo_stand_ins::write_voxel_luxe_models(root); !e.empty()) {
        std::fprintf(stderr, "kelvo_asset_root: %s\n", e.c_str());
        return 1;
    }
    // Overwriting lets a repeated run replace the earlier copy instead of failing. A "-" skips
    // this font, just as it does for the readout font below.
    if (argc == 4 && std::string_view(argv[3]) != "-") {
        fs::copy_file(argv[3], root / "fonts" / "FlightDisplay-Black.ttf", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "kelvo_asset_root: cannot copy %s: %s\n", argv[3], ec.message().c_str());
            return 1;
        }
    }
    if (argc >= 3 && std::string_view(argv[2]) != "-") {
        // FreeType reads the file by its contents whatever it is called.
        fs::copy_file(argv[2], root / "fonts" / "Inter-Bold.ttf", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "kelvo_asset_root: cannot copy %s: %s\n", argv[2], ec.message().c_str());
            return 1;
        }
    }
    return 0;
}
