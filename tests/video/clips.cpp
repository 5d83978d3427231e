/*
 * Makes test media and reference frames by running ffmpeg as a child process and keeping its
 * output in a per-process folder. Clip generation and frame decoding both report failure through
 * an empty result, which callers must check.
 */
#include "video/clips.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanta::test {

namespace fs = std::filesystem;

// The folder is created on the first call, and the process id in its name keeps parallel test runs
// apart.
const fs::path& scratch_dir() {
    // Removed when the test process ends.
    struct Dir {
        fs::path path;
        Dir() : path(fs::temp_directory_path() / fmt::format("cv_video_test_{}", ::getpid())) { fs::create_directories(path); }
        ~Dir() {
            // The error code overload keeps a failed removal from throwing out of the destructor.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

bool run_ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv_s{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    // These pointers refer to the strings in argv_s, which must not change until the child has
    // started.
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    // If exec fails, the child leaves with _exit, which skips static destructors; a normal exit
    // could delete the parent's scratch folder.
    if (pid == 0) {
        ::execvp("ffmpeg", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path generated_clip(int width, int height, double seconds) {
    static std::mutex m;
    static std::map<std::string, fs::path> made;
    // Held during encoding too, so two threads asking for the same clip do not write one file at
    // once.
    std::lock_guard lock(m);
    auto key = fmt::format("clip_{}x{}_{}s", width, height, seconds);
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto out = scratch_dir() / (key + ".mp4");
    bool ok = run_ffmpeg(
        {"-f",       "lavfi",   "-i",        fmt::format("testsrc2=size={}x{}:rate=30:duration={}", width, height, seconds),
         "-f",       "lavfi",   "-i",        fmt::format("sine=frequency=440:duration={}", seconds),
         "-c:v",     "libx264", "-preset",   "ultrafast",
         "-pix_fmt", "yuv420p", "-g",        "30",
         "-c:a",     "aac",     "-shortest", out.string()});
    // A failure is not cached, so the next call tries again.
    if (!ok) return {};
    made[key] = out;
    return out;
}

std::vector<std::uint8_t> ffmpeg_frame_bgra(const fs::path& clip, double seconds) {
    auto out = scratch_dir() / fmt::format("frame_{}_{}.bgra", clip.stem().string(), seconds);
    // With -ss after the input, ffmpeg decodes from the start and drops frames up to the requested
    // time.
    bool ok = run_ffmpeg({"-i", clip.string(), "-ss", fmt::format("{}", seconds), "-frames:v", "1", "-vf",
                          "scale=in_color_matrix=bt709:in_range=tv:out_range=pc,format=bgra", "-f", "rawvideo", out.string()});
    if (!ok) return {};
    std::ifstream in(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double mean_abs_diff_bgr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Sizes that differ, or empty frames from a failed decode, give a huge difference, so they
    // cannot pass as a match.
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Skips alpha: differences of 3, 0 and 6 in B, G and R average to 3, whatever the fourth
        // byte holds.
        if (i % 4 == 3) continue;
        sum += std::abs(int(a[i]) - int(b[i]));
        ++n;
    }
    return sum / static_cast<double>(n);
}

}  // namespace corvanta::test
