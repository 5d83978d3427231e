// panoweld_scene_gen OUT_DIR [L] [SECONDS]
// Renders the disc scene through the lens model for both lenses (xi 1, no distortion,
// fx = fy = 0.44 L, centred principal points) and writes, in OUT_DIR:
//   scene_sbs.rgb   both lenses side by side, 2L x L, RGB24
//   scene_sbs.nv12  the same in full-range NV12
//   scene_lenses.mp4  two H.264 streams of L x L (lens A first), full-range BT.709, SECONDS long at 30 fps
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>

#include "panoweld/scene/scene.h"
#include "platform/process.h"

namespace {

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::uint8_t> lens_half(const panoweld::stitch::RgbImage& sbs, std::uint32_t L, int lens) {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(L) * L * 3);
    for (std::uint32_t y = 0; y < L; ++y) {
        const std::uint8_t* row = sbs.at(static_cast<std::uint32_t>(lens) * L, y);
        out.insert(out.end(), row, row + std::size_t(L) * 3);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [L=1024] [SECONDS=2]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const std::uint32_t L = argc > 2 ? static_cast<std::uint32_t>(std::stoul(argv[2])) : 1024;
    const int seconds = argc > 3 ? std::stoi(argv[3]) : 2;
    if (L == 0 || L % 2 || L > 4096 || seconds < 1 || seconds > 600) {
        std::fprintf(stderr, "L must be even and at most 4096, SECONDS 1 to 600\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const auto meta = panoweld::scene::ideal_meta(L);
    const auto sbs = panoweld::scene::render_side_by_side(meta, L, panoweld::scene::disc_scene);
    const auto nv12 = panoweld::scene::to_nv12(sbs);
    std::vector<std::uint8_t> nv12_bytes = nv12.y;
    nv12_bytes.insert(nv12_bytes.end(), nv12.uv.begin(), nv12.uv.end());
    if (!write_file(dir / "scene_sbs.rgb", sbs.pixels) || !write_file(dir / "scene_sbs.nv12", nv12_bytes) ||
        !write_file(dir / "lens_a.rgb", lens_half(sbs, L, 0)) || !write_file(dir / "lens_b.rgb", lens_half(sbs, L, 1))) {
        std::fprintf(stderr, "could not write into %s\n", dir.c_str());
        return 1;
    }
    const std::string size = fmt::format("{}x{}", L, L);
    const std::string loops = std::to_string(seconds * 30 - 1);
    auto run = corvanta::platform::run_process(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", loops, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size,
         "-r", "30", "-i", (dir / "lens_a.rgb").string(), "-stream_loop", loops, "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
         size, "-r", "30", "-i", (dir / "lens_b.rgb").string(), "-map", "0", "-map", "1",
         // Full-range BT.709 values, tagged so: "-color_range" alone only tags the video-range picture.
         "-vf", "scale=out_color_matrix=bt709:out_range=full,format=yuv420p", "-c:v", "libx264", "-preset", "veryfast",
         "-color_range", "pc", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
         (dir / "scene_lenses.mp4").string()});
    std::filesystem::remove(dir / "lens_a.rgb", ec);
    std::filesystem::remove(dir / "lens_b.rgb", ec);
    if (!run || run->exit_code != 0) {
        std::fprintf(stderr, "ffmpeg: %s\n", run ? run->stderr_text.c_str() : run.error().message.c_str());
        return 1;
    }
    std::printf("%s\n", (dir / "scene_lenses.mp4").c_str());
    return 0;
}
