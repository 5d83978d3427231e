// Writes the stand-in Kelvo asset root: the "fonts" and "matcaps" folders that mark it, and a
// gradient Radiance HDR for image-based lighting. No art ships in the repository.
#include <cstdio>
#include <filesystem>
#include <vector>

#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvo_asset_root OUTPUT_FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    std::error_code ec;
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
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        for (int x = 0; x < w; ++x) {
            float* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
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
    return 0;
}
