#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

// The file's packets in the order they are stored: stream, pts, dts, and for sound its bytes' hash
// (x264's frame threads may vary a picture's bytes, never its place).
std::vector<std::string> stored_packets(const std::filesystem::path& file) {
    const std::string csv = run({"ffprobe", "-v", "error", "-show_entries", "packet=stream_index,pts,dts,pos,data_hash",
                                 "-show_data_hash", "md5", "-of", "csv=p=0", file.string()});
    const std::string index =
        run({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream=index", "-of", "csv=p=0", file.string()});
    const std::string audio = index.substr(0, index.find('\n'));
    std::vector<std::pair<long long, std::string>> rows;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        // stream_index,pts,dts,pos[,hash]
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, ',');) f.push_back(c);
        if (f.size() < 4) continue;
        const std::string hash = f[0] == audio && f.size() > 4 ? f[4] : "";
        rows.emplace_back(std::stoll(f[3]), f[0] + " " + f[1] + " " + f[2] + " " + hash);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& r : rows) out.push_back(std::move(r.second));
    return out;
}

std::filesystem::path silent_clip(double seconds) {
    const auto path = temp_dir() / "silent_3s.mp4";
    if (std::filesystem::exists(path)) return path;
    run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=192x108:rate=30", "-t", fmt::format("{}", seconds),
         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-an", path.string()});
    return path;
}

// However far the sound's thread runs ahead of the pictures or lags behind them, every packet is
// stored in the same place: the sound of an export does not depend on the machine's load.
TEST(AudioTrackOrder, PacketsKeepTheirPlaceWhateverTheSoundThreadsPace) {
    const auto tone = make_clip("tone_3s.mp4", 192, 108, 3.0);
    const auto silent = silent_clip(3.0);
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> clips;
        double in = 0;
        double out = 3.0;
        int audio_streams = 1;
    };
    const std::vector<Case> cases = {
        {"a clip with sound", {tone}},
        {"a clip without sound", {silent}, 0, 3.0, 0},
        {"two clips with sound", {tone, tone}},
        {"three clips, one without sound", {tone, silent, tone}},
        {"a range cut inside a packet", {tone}, 0.51, 2.37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::string>> runs;
        for (int pace = 0; pace < 2; ++pace) {
            ExportJob job = make_job(c.clips, c.out - c.in, fmt::format("order_{}.mp4", pace));
            for (ExportClip& clip : job.clips) {
                clip.source_start = c.in;
                clip.source_end = c.out;
            }
            FullExportOptions options;
            // The second run's sound falls behind the pictures now and then: the encoder catches up.
            int steps = 0;
            if (pace == 1)
                options.before_audio_step = [&steps] {
                    if (++steps % 40 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(150));
                };
            ExportRun r = run_export(job, options);
            ASSERT_TRUE(r.result) << r.result.error().display();
            EXPECT_EQ(probe(job.output_path, "a", "index").empty(), c.audio_streams == 0);
            runs.push_back(stored_packets(job.output_path));
        }
        ASSERT_FALSE(runs[0].empty());
        EXPECT_EQ(runs[0], runs[1]);
    }
}

}  // namespace
}  // namespace corvanta::export_::job::testing
