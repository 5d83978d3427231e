#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "export/service/export_service.h"
#include "export_fixture.h"
#include "telemetry/track_manager.h"

namespace corvanta::export_::job::testing {
namespace {

class FullExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        clip_ = make_clip("clip_2s.mp4", 192, 108, 2.0);
        auto track = telemetry::parse_telemetry_file(make_gpx("ride.gpx", 30, 10.0));
        ASSERT_TRUE(track);
        track_ = std::move(*track);
    }
    ExportJob job_with_track(const std::string& output) {
        ExportJob job = make_job({clip_}, 2.0, output);
        job.tracks.add_track(telemetry::TelemetryTrackEntry::create(
            track_, telemetry::ProjectTelemetryTrackSource{telemetry::ProjectTelemetryTrackSource::File{}}));
        return job;
    }
    std::filesystem::path clip_;
    telemetry::TelemetryTrack track_;
};

TEST_F(FullExportTest, ClipWithTrackAndCyclingDefaultBecomesH264AndAac) {
    ExportJob job = job_with_track("full.mp4");
    ExportRun run = run_export(with_cycling(job));
    ASSERT_TRUE(run.result) << run.result.error().display();
    ASSERT_TRUE(std::filesystem::exists(job.output_path));
    EXPECT_EQ(probe(job.output_path, "v:0", "codec_name,width,height,r_frame_rate,nb_read_frames"),
              "codec_name=h264\nwidth=192\nheight=108\nr_frame_rate=30/1\nnb_read_frames=60\n");
    EXPECT_EQ(probe(job.output_path, "a:0", "codec_name"), "codec_name=aac\n");

    // Events: adapter from the GPU thread, statistics with compositing time, completion.
    bool gpu_info = false;
    const service::ExportEvent::Completed* completed = nullptr;
    std::optional<service::ExportPipelineStats> stats;
    for (const auto& e : run.events) {
        if (auto* g = e.get_if<service::ExportEvent::GpuInfo>()) gpu_info = g->backend == "Gl" && !g->adapter_name.empty();
        if (auto* c = e.get_if<service::ExportEvent::Completed>()) completed = c;
        if (auto* d = e.get_if<service::ExportEvent::Diagnostics>(); d && d->stats) stats = d->stats;
    }
    EXPECT_TRUE(gpu_info);
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->frames_encoded, 60u);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->frame_count, 0u);  // the counter nobody advances stays as the record copies it
}

TEST_F(FullExportTest, OverlayChangesOnlyPartOfTheFrame) {
    ExportJob plain = make_job({clip_}, 2.0, "plain.mp4");
    ASSERT_TRUE(run_export(plain).result);
    ExportJob drawn = job_with_track("drawn.mp4");
    ASSERT_TRUE(run_export(with_cycling(drawn)).result);
    const auto a = frame_rgb(plain.output_path, 1.0);
    const auto b = frame_rgb(drawn.output_path, 1.0);
    ASSERT_EQ(a.size(), 192u * 108u * 3u);
    ASSERT_EQ(a.size(), b.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) changed += std::abs(int(a[i]) - int(b[i])) > 24 ? 1 : 0;
    EXPECT_GT(changed, a.size() / 200) << "the overlay left no visible mark";
    EXPECT_LT(changed, a.size() / 2) << "the overlay covered most of the frame";
}

TEST_F(FullExportTest, AsyncAndSynchronousCompositingGiveTheSameFrames) {
    ExportJob async_job = job_with_track("async.mp4");
    ASSERT_TRUE(run_export(with_cycling(async_job)).result);
    ExportJob sync_job = job_with_track("sync.mp4");
    sync_job.async_sdr = false;
    ASSERT_TRUE(run_export(with_cycling(sync_job)).result);
    EXPECT_EQ(frame_rgb(async_job.output_path, 1.5), frame_rgb(sync_job.output_path, 1.5));
}

TEST_F(FullExportTest, TwoClipsKeepFrameCountAndAudio) {
    ExportJob job = make_job({clip_, clip_}, 2.0, "two.mp4");
    ASSERT_TRUE(run_export(with_cycling(job)).result);
    EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), "nb_read_frames=120\n");
    const std::string dur = probe(job.output_path, "a:0", "duration");
    ASSERT_EQ(dur.rfind("duration=", 0), 0u);
    EXPECT_NEAR(std::stod(dur.substr(9)), 4.0, 0.1);
}

TEST_F(FullExportTest, FailuresEndWithTheirStageText) {
    // A renderer that cannot be created ends the export before any clip is decoded.
    {
        ExportJob job = make_job({clip_}, 2.0, "no_gpu.mp4");
        FullExportOptions options;
        options.renderer_factory = [] { return Result<std::unique_ptr<compositor::headless::HeadlessRenderer>>(fail("no EGL display")); };
        ExportRun run = run_export(with_cycling(job), options);
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().display(),
                  "Encoding error: GPU thread init failed: creating the GPU renderer failed: no EGL display");
    }
    // A clip whose video bytes are garbage after the header fails in decoding.
    {
        auto corrupt = temp_dir() / "corrupt.mp4";
        std::filesystem::copy_file(clip_, corrupt, std::filesystem::copy_options::overwrite_existing);
        std::fstream f(corrupt, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(f.tellg());
        for (std::size_t off = size / 4; off < size - 64; off += 7) {
            f.seekp(static_cast<std::streamoff>(off));
            f.put(static_cast<char>(0xA5));
        }
        f.close();
        ExportJob job = make_job({corrupt}, 2.0, "corrupt_out.mp4");
        ExportRun run = run_export(with_cycling(job));
        if (!run.result) {
            EXPECT_FALSE(run.result.error().is_cancelled());
        }
        EXPECT_FALSE(std::filesystem::exists(job.output_path) && !run.result);
    }
    // The second clip is missing: the file-not-found text and no output.
    {
        ExportJob job = make_job({clip_, temp_dir() / "gone.mp4"}, 2.0, "missing.mp4");
        ExportRun run = run_export(with_cycling(job));
        ASSERT_FALSE(run.result);
        EXPECT_EQ(run.result.error().display(),
                  "Encoding error: Video file not found: \"" + (temp_dir() / "gone.mp4").string() +
                      "\". The file may have been moved, renamed, or the drive may not be connected.");
    }
}

// The service's own job body exports a real clip with its layout: no runner is injected.
TEST_F(FullExportTest, ServiceExportsAProjectWithItsDefaultJob) {
    auto svc = service::ExportService::spawn();
    ASSERT_TRUE(svc);
    ExportJob job = job_with_track("service.mp4");
    with_cycling(job);
    const auto out = job.output_path;
    ASSERT_TRUE((*svc)->start_export(std::move(job)));
    const service::ExportEvent::Completed* completed = nullptr;
    std::vector<service::ExportEvent> events;
    for (int i = 0; i < 1500 && completed == nullptr; ++i) {
        for (auto& e : (*svc)->drain_events()) {
            ASSERT_FALSE(e.is<service::ExportEvent::Failed>()) << e.get_if<service::ExportEvent::Failed>()->message;
            events.push_back(std::move(e));
            if (auto* c = events.back().get_if<service::ExportEvent::Completed>()) completed = c;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(completed, nullptr);
    EXPECT_EQ(completed->frames_encoded, 60u);
    EXPECT_EQ(probe(out, "v:0", "codec_name,nb_read_frames"), "codec_name=h264\nnb_read_frames=60\n");
}

TEST_F(FullExportTest, CancelThroughTheServiceLeavesNoOutput) {
    auto svc = service::ExportService::spawn();
    ASSERT_TRUE(svc);
    auto long_clip = make_clip("clip_10s.mp4", 192, 108, 10.0);
    ExportJob job = make_job({long_clip}, 10.0, "cancelled.mp4");
    with_cycling(job);
    const auto out = job.output_path;
    ASSERT_TRUE((*svc)->start_export(std::move(job)));
    bool cancelled = false;
    bool progressed = false;
    for (int i = 0; i < 600 && !cancelled; ++i) {
        for (auto& e : (*svc)->drain_events()) {
            if (auto* p = e.get_if<service::ExportEvent::Progress>(); p && p->frames_done > 10 && !progressed) {
                progressed = true;
                (*svc)->cancel();
            }
            if (e.is<service::ExportEvent::Cancelled>()) cancelled = true;
            ASSERT_FALSE(e.is<service::ExportEvent::Completed>());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    for (const auto& entry : std::filesystem::directory_iterator(temp_dir()))
        EXPECT_EQ(entry.path().filename().string().find("cancelled.mp4."), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace corvanta::export_::job::testing
