/*
 * Checks how ExportService runs jobs, with small lambdas standing in for the encoder, so no media
 * is needed. Each lambda runs on the service's worker thread and either sends events, returns an
 * error, throws, or waits on a flag, while the test thread starts jobs and polls drain_events().
 * Variables that a lambda captures are declared before the service: destroying the service joins
 * the worker, so they must still be alive then. Power handling is observed through a fake that
 * records its calls, and the clip checks are called directly, without a service.
 */
#include "export/service/export_service.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "common/log_capture.h"
#include "core/panic.h"
#include "export/service/export_thread/job.h"
#include "export/service/output_checks.h"

namespace corvanta::export_::service {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Records the inhibitor calls and the moment each happened relative to the job.
class FakePower : public power_guard::PowerPlatform {
public:
    // The call is recorded even when it is set to fail, so a test can tell a failed attempt from
    // none. The fixed handle 7 reappears in "release 7", which proves that the same handle is
    // given back.
    Result<int> inhibit_sleep() override {
        std::lock_guard lock(mutex);
        calls.push_back("inhibit");
        if (fail_inhibit) return fail("no system bus");
        return 7;
    }
    Status release_inhibitor(int handle) override {
        std::lock_guard lock(mutex);
        calls.push_back("release " + std::to_string(handle));
        return ok();
    }
    // Returns a copy made under the lock, because the worker thread may add calls while a test is
    // comparing.
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return calls;
    }
    std::mutex mutex;
    std::vector<std::string> calls;
    // Set this before the fake is handed to a guard; the flag is read when the inhibitor is
    // requested.
    bool fail_inhibit = false;
};

// Without a fake from the caller a fresh one is used, so these tests leave the machine's own sleep
// settings alone. Pass one in to look at the recorded calls.
std::unique_ptr<ExportService> spawn_with(JobRunner runner, std::shared_ptr<FakePower> power = nullptr) {
    if (!power) power = std::make_shared<FakePower>();
    auto service = ExportService::spawn(ServiceOptions{std::move(runner), power});
    EXPECT_TRUE(service.has_value());
    return std::move(*service);
}

// Polls as the user interface does until an event of type T arrives (or 10 s pass).
template <typename T>
std::vector<ExportEvent> poll_until(ExportService& service) {
    std::vector<ExportEvent> seen;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        bool done = false;
        for (ExportEvent& e : service.drain_events()) {
            done = done || e.is<T>();
            seen.push_back(std::move(e));
        }
        // Returns only after the whole batch is stored. Callers that expect exactly one event
        // therefore also notice an extra one that arrived in the same batch.
        if (done) return seen;
        std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "event did not arrive";
    return seen;
}

// The single 1280x720 clip is what the resolution in a Failed event is checked against.
ExportJob job_to(const fs::path& out) {
    ExportJob job;
    job.output_path = out;
    job.format = ExportFormat::Mp4H264;
    job.hardware_acceleration = true;
    ExportClip clip;
    clip.output_width = 1280;
    clip.output_height = 720;
    job.clips.push_back(clip);
    return job;
}

// Declare it before the service, so that the worker has been joined before the directory is
// removed. The process id separates parallel runs, and the counter separates instances within one
// process.
struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() / ("cv_export_svc_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
    static inline int counter = 0;
};

TEST(ExportServiceTest, FailedJobGivesOneFailedEventWithStageEncoderAndResolution) {
    TempDir dir;
    const fs::path out = dir.path / "ride.mp4";
    { std::ofstream(out) << "the user's old file"; }
    auto service = spawn_with([](ExportJob& job, const EventSender&, const SharedFlag&, const SharedFlag&) {
        // The runner leaves a partial file behind on purpose; removing it is up to the service.
        std::ofstream(partial_output_path(job.output_path)) << "half written";
        return ExportResult(encoding_fail("write trailer failed"));
    });
    ASSERT_TRUE(service->start_export(job_to(out)));
    const auto events = poll_until<ExportEvent::Failed>(*service);
    // The runner sends nothing itself, so this one event was built by the service from the
    // returned error.
    ASSERT_EQ(events.size(), 1U);
    const auto* failed = events.back().get_if<ExportEvent::Failed>();
    EXPECT_EQ(failed->message, "Encoding error: write trailer failed");
    // The runner supplies no stage, just an encoding error with this text, yet the event must name
    // the muxing stage.
    EXPECT_EQ(failed->stage, ExportFailureStage::Mux);
    EXPECT_EQ(failed->encoder, "h264_nvenc");  // first hardware name this FFmpeg build knows
    EXPECT_EQ(failed->output_resolution, (std::pair<std::uint32_t, std::uint32_t>{1280, 720}));
    // The temporary output is gone; the file the user chose to overwrite is untouched.
    EXPECT_FALSE(fs::exists(partial_output_path(out)));
    EXPECT_TRUE(fs::exists(out));
}

// A Failed event names an encoder even if none was opened; the name then follows from the format
// and the hardware switch. ProRes gives "prores_ks" even with hardware switched on. All four jobs
// share one service, so a failure must also leave it able to run the next job.
TEST(ExportServiceTest, FailureEncoderNamesFollowFormatAndSwitch) {
    struct Case {
        ExportFormat format;
        bool hw;
        const char* encoder;
    };
    const Case cases[] = {{ExportFormat::Mp4H264, false, "libx264"},
                          {ExportFormat::Mp4H265, true, "hevc_nvenc"},
                          {ExportFormat::MovProRes, true, "prores_ks"},
                          {ExportFormat::OverlayOnlyPngSequence, false, "png"}};
    auto service = spawn_with(
        [](ExportJob&, const EventSender&, const SharedFlag&, const SharedFlag&) { return ExportResult(encoding_fail("boom")); });
    for (const Case& c : cases) {
        ExportJob job;
        job.format = c.format;
        job.hardware_acceleration = c.hw;
        ASSERT_TRUE(service->start_export(std::move(job)));
        // Waiting for the failure before the next start keeps the cases apart; otherwise the next
        // start could discard this event as stale.
        const auto events = poll_until<ExportEvent::Failed>(*service);
        const auto* failed = events.back().get_if<ExportEvent::Failed>();
        EXPECT_EQ(failed->encoder, c.encoder);
        EXPECT_FALSE(failed->output_resolution.has_value());  // no clips
    }
}

TEST(ExportServiceTest, CancelWhilePausedEndsJobQuicklyWithOneCancelledEvent) {
    TempDir dir;
    const fs::path out = dir.path / "ride.mp4";
    std::atomic<bool> job_started{false};
    auto service = spawn_with([&](ExportJob& job, const EventSender&, const SharedFlag& cancel, const SharedFlag& pause) {
        std::ofstream(partial_output_path(job.output_path)) << "partial";
        job_started = true;
        while (true) {
            // The loop's only way out: wait_while_paused() returns an error once cancel is set,
            // and the runner passes it on as its result.
            if (auto r = export_thread::job::wait_while_paused(*cancel, *pause); !r) return r;
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(service->start_export(job_to(out)));
    while (!job_started) std::this_thread::sleep_for(1ms);
    // The job is known to be running by now, with its partial file written, so the pause and the
    // cancel hit a live job and not a queued one.
    service->set_paused(true);
    std::this_thread::sleep_for(120ms);
    const auto t0 = std::chrono::steady_clock::now();
    service->cancel();
    // cancel() clears the pause flag as well, visible as soon as it returns.
    EXPECT_FALSE(service->is_paused());
    const auto events = poll_until<ExportEvent::Cancelled>(*service);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_FALSE(fs::exists(partial_output_path(out)));
}

TEST(ExportServiceTest, StartDrainsStaleEventsOfThePreviousJob) {
    corvanta::test::LogCapture logs;
    std::atomic<int> runs{0};
    auto service = spawn_with([&](ExportJob&, const EventSender& events, const SharedFlag&, const SharedFlag&) {
        // runs++ yields the old value, so just the first job sees 0 and sends the five Progress
        // events; later ones send Started.
        if (runs++ == 0)
            for (int i = 0; i < 5; ++i) events.send(ExportEvent::Progress{std::nullopt, std::uint64_t(i), 5, 1.0});
        else
            events.send(ExportEvent::Started{42});
        return ExportResult{};
    });
    ASSERT_TRUE(service->start_export(ExportJob{}));
    while (runs < 1) std::this_thread::sleep_for(1ms);
    // runs goes up before the events are sent, so this pause gives all five time to reach the
    // channel before the second start drains it.
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(service->start_export(ExportJob{}));
    const auto events = poll_until<ExportEvent::Started>(*service);
    ASSERT_EQ(events.size(), 1U);  // none of the old job's progress reaches the new display
    const auto warnings = logs.starting_with("Drained ");
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0].message, "Drained 5 stale progress messages before starting new export");
}

TEST(ExportServiceTest, SlowReaderThrottlesButLosesNothing) {
    constexpr int kEvents = 200;
    std::atomic<int> sent{0};
    auto service = spawn_with([&](ExportJob&, const EventSender& events, const SharedFlag&, const SharedFlag&) {
        for (int i = 0; i < kEvents; ++i) {
            events.send(ExportEvent::Progress{std::nullopt, std::uint64_t(i), kEvents, 1.0});
            // Counted after send() returns, so an event that is still waiting for room is not
            // included.
            ++sent;
        }
        events.send(ExportEvent::Started{0});  // end marker
        return ExportResult{};
    });
    ASSERT_TRUE(service->start_export(ExportJob{}));
    std::this_thread::sleep_for(100ms);
    // Holds only while kEvents is larger than the channel capacity; with a larger channel the job
    // would finish without blocking.
    EXPECT_EQ(sent.load(), static_cast<int>(kEventChannelCapacity));  // blocked on the full channel
    const auto events = poll_until<ExportEvent::Started>(*service);
    // 200 progress events and the end marker make 201. The index check below also proves that they
    // arrive in the order sent.
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kEvents + 1));
    for (int i = 0; i < kEvents; ++i)
        EXPECT_EQ(events[i].get_if<ExportEvent::Progress>()->frames_done, static_cast<std::uint64_t>(i));
}

TEST(ExportServiceTest, DropWithUndrainedEventsDoesNotDeadlock) {
    // Lives outside the inner block so that it can be read after the service is gone.
    std::atomic<bool> finished{false};
    {
        auto service = spawn_with([&](ExportJob&, const EventSender& events, const SharedFlag&, const SharedFlag&) {
            for (int i = 0; i < 100; ++i) events.send(ExportEvent::Started{0});
            // Reached only when all 100 sends have returned. Nobody reads the events, so a sender
            // waiting on a full channel must be let go when the service is dropped, or the join
            // would never end.
            finished = true;
            return ExportResult{};
        });
        ASSERT_TRUE(service->start_export(ExportJob{}));
        std::this_thread::sleep_for(50ms);
    }  // joins
    EXPECT_TRUE(finished.load());
}

TEST(ExportServiceTest, PanickingJobBecomesFailureAndServiceKeepsRunning) {
    std::atomic<int> runs{0};
    auto service = spawn_with([&](ExportJob&, const EventSender& events, const SharedFlag&, const SharedFlag&) {
        // An exception that left the worker thread would end the whole process. The service has to
        // catch it and put its text into a Failed event.
        if (runs++ == 0) throw std::runtime_error("GPU device lost");
        events.send(ExportEvent::Started{1});
        return ExportResult{};
    });
    ASSERT_TRUE(service->start_export(ExportJob{}));
    auto events = poll_until<ExportEvent::Failed>(*service);
    const auto* failed = events.back().get_if<ExportEvent::Failed>();
    EXPECT_EQ(failed->message, "Encoding error: Export job panicked: GPU device lost");
    EXPECT_EQ(failed->stage, ExportFailureStage::Composite);
    ASSERT_TRUE(service->start_export(ExportJob{}));
    events = poll_until<ExportEvent::Started>(*service);
    // A single event shows that nothing of the failed job leaks into the next one.
    EXPECT_EQ(events.size(), 1U);
}

TEST(ExportServiceTest, QueuedStartRunsAfterTheFirstAndClearsPause) {
    std::atomic<int> order{0};
    std::atomic<bool> release_first{false};
    auto service = spawn_with([&](ExportJob& job, const EventSender& events, const SharedFlag&, const SharedFlag&) {
        // Holds the first job open, so the second start is certain to be queued behind a running
        // job.
        if (job.output_path == "first")
            while (!release_first) std::this_thread::sleep_for(1ms);
        events.send(ExportEvent::Warning{job.output_path.string() + " " + std::to_string(order++)});
        return ExportResult{};
    });
    ExportJob first;
    first.output_path = "first";
    ExportJob second;
    second.output_path = "second";
    ASSERT_TRUE(service->start_export(std::move(first)));
    service->set_paused(true);
    ASSERT_TRUE(service->start_export(std::move(second)));
    // The pause flag is cleared as soon as the second start returns, even though the first job is
    // still running.
    EXPECT_FALSE(service->is_paused());
    // Released only after the second start, whose draining of old events would otherwise be able
    // to discard the first job's warning.
    release_first = true;
    std::vector<std::string> seen;
    // The two warnings may arrive in one batch or in two, so polling stops as soon as both are
    // there. The number in each text comes from a shared counter and shows the order in which the
    // jobs ran.
    for (int i = 0; i < 2 && seen.size() < 2; ++i)
        for (auto& e : poll_until<ExportEvent::Warning>(*service)) seen.push_back(e.get_if<ExportEvent::Warning>()->message);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 0", "second 1"}));
}

TEST(ExportServiceTest, PowerGuardIsHeldWhileTheJobRunsIncludingItsFinalEvent) {
    auto power = std::make_shared<FakePower>();
    std::vector<std::string> during_job;
    auto service = spawn_with(
        [&](ExportJob&, const EventSender&, const SharedFlag&, const SharedFlag&) {
            // Written on the worker thread and read by the test after reset() has joined it, so it
            // needs no lock of its own.
            during_job = power->snapshot();
            return ExportResult(export_fail(ExportError::cancelled()));
        },
        power);
    ASSERT_TRUE(service->start_export(ExportJob{}));
    poll_until<ExportEvent::Cancelled>(*service);
    // Joining the worker also guarantees that the release has been recorded before the final list
    // is compared.
    service.reset();
    EXPECT_EQ(during_job, (std::vector<std::string>{"inhibit"}));
    EXPECT_EQ(power->snapshot(), (std::vector<std::string>{"inhibit", "release 7"}));
}

TEST(PowerGuardTest, ReleaseOnceAndFailedAcquireStaysActive) {
    auto power = std::make_shared<FakePower>();
    {
        auto guard = power_guard::PowerGuard::acquire(power);
        EXPECT_TRUE(guard.active());
        guard.release();
        // The second call must do nothing, and so must the destructor at the end of the block: the
        // list below holds one release.
        guard.release();
        EXPECT_FALSE(guard.active());
    }
    EXPECT_EQ(power->snapshot(), (std::vector<std::string>{"inhibit", "release 7"}));

    auto failing = std::make_shared<FakePower>();
    failing->fail_inhibit = true;
    corvanta::test::LogCapture logs;
    auto guard = power_guard::PowerGuard::acquire(failing);
    // active() tells whether the guard is still held, not whether the system granted the request.
    // A refused request is logged and the export may go on.
    EXPECT_TRUE(guard.active());
    guard.release();
    EXPECT_EQ(failing->snapshot(), (std::vector<std::string>{"inhibit"}));  // nothing to release
    EXPECT_EQ(logs.starting_with("failed to prevent idle system sleep during export: no system bus").size(), 1U);
}

TEST(ExportServiceTest, DropWhileIdleReturnsPromptly) {
    auto service =
        spawn_with([](ExportJob&, const EventSender&, const SharedFlag&, const SharedFlag&) { return ExportResult{}; });
    service->cancel();  // a cancel while idle is discarded and cleared by the next start
    // With no job to consume it, the request stays set.
    EXPECT_TRUE(service->is_cancel_requested());
    const auto t0 = std::chrono::steady_clock::now();
    service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 500ms);
}

// Goes through the checks one at a time: no clips, a missing file, mixed kinds, and last a list
// that passes.
TEST(ExportJobChecksTest, EarlyFailures) {
    TempDir dir;
    ExportJob job;
    EXPECT_EQ(export_thread::job::check_job_clips(job).error().display(), "Encoding error: No clips provided for export");

    ExportClip missing;
    missing.source_path = dir.path / "gone.mp4";
    job.clips = {missing};
    EXPECT_EQ(export_thread::job::check_job_clips(job).error().display(),
              "Encoding error: Video file not found: \"" + (dir.path / "gone.mp4").string() +
                  "\". The file may have been moved, renamed, or the drive may not be connected.");

    const fs::path present = dir.path / "a.mp4";
    // The unnamed stream is closed at the end of this statement, so the file exists for the checks
    // below.
    std::ofstream(present) << "x";
    ExportClip regular;
    regular.source_path = present;
    ExportClip spherical = regular;
    spherical.kind = ExportClip::Kind::Dual360;
    // All three clips point to an existing file, so the missing-file check passes and the mix of
    // kinds is what fails. The odd clip sits in the middle, so comparing just the first and last
    // would not find it.
    job.clips = {regular, spherical, regular};
    EXPECT_EQ(export_thread::job::check_job_clips(job).error().display(),
              "Encoding error: 360° clips can't be exported together with regular clips yet. Export them separately.");
    job.clips = {spherical, spherical};
    EXPECT_TRUE(export_thread::job::check_job_clips(job));
}

// Whether a cancel has anything to stop: from the start until the job's end, and not after.
TEST(ExportServiceTest, HasAJobFromItsStartUntilItEnds) {
    TempDir dir;
    std::atomic<bool> release{false};
    auto service = spawn_with([&](ExportJob&, const EventSender&, const SharedFlag&, const SharedFlag&) {
        while (!release) std::this_thread::sleep_for(1ms);
        return ExportResult(encoding_fail("done"));
    });
    EXPECT_FALSE(service->has_job());
    ASSERT_TRUE(service->start_export(job_to(dir.path / "ride.mp4")));
    // True as soon as start_export() returns, whether or not the worker has picked up the job.
    EXPECT_TRUE(service->has_job());
    release = true;
    (void)poll_until<ExportEvent::Failed>(*service);
    // The Failed event can be read slightly before the service marks the job as ended, so this
    // waits for up to 1000 steps of 1 ms instead of checking once.
    for (int i = 0; i < 1000 && service->has_job(); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(service->has_job());
}

}  // namespace
}  // namespace corvanta::export_::service
