// Several saves of one project at once, and what killed saves leave behind.
#include <atomic>
#include <barrier>
#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/files.h"
#include "project/project.h"
#include "temp_dir.h"
#include "test_util.h"

namespace corvanta::project {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::read_bytes;
using testing::write_bytes;

// A project whose embedded track makes a file of some tens of megabytes, large enough for the
// writer to copy it on several threads.
Project large_project(std::size_t points) {
    Project p = Project::create(*json::parse_rfc3339("2024-05-01T10:00:00Z"));
    ProjectTelemetryTrack track;
    track.id = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    track.name = "ride";
    track.source.kind = ProjectTelemetryTrackSource::Strava{1, "Ride"};
    EmbeddedTelemetry data{"Ride", 1, "2024-05-01T10:00:00+00:00", {}};
    std::vector<StoredTelemetryPoint> stored;
    stored.reserve(points);
    for (std::size_t i = 0; i < points; ++i) {
        const double f = static_cast<double>(i);
        stored.push_back(StoredTelemetryPoint{.timestamp = "2024-05-01T10:00:00+00:00",
                                              .lat = 45.0 + f * 1e-7,
                                              .lon = 7.0 - f * 1e-7,
                                              .ele = 300.0 + f * 1e-3,
                                              .speed = 8.125,
                                              .hr = 140,
                                              .power = 250,
                                              .dist = f * 1.5});
    }
    data.points = corvanta::project::testing::stored_points(stored);
    track.embedded_data = std::move(data);
    ProjectTelemetryV2 v2;
    v2.tracks.push_back(std::move(track));
    p.telemetry_v2 = std::move(v2);
    return p;
}

// A pid that belonged to a process that has ended.
pid_t ended_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(ConcurrentSave, TwoSaversAndAReaderNeverSeeAPartialProject) {
    TempDir dir;
    const fs::path target = dir / "big.cvproj";
    Project base = large_project(120'000);
    ASSERT_TRUE(base.save(target));
    ASSERT_GT(fs::file_size(target), 16u << 20);

    constexpr int kRounds = 4;
    std::barrier round(2);
    // Per round, the name each saver wrote, or empty when its save failed.
    std::string saved[2][kRounds];
    std::string failures;
    std::mutex failures_mutex;
    std::atomic<bool> saving{true};
    std::atomic<int> reads{0}, bad_reads{0};
    std::string first_bad_read;

    auto saver = [&](int who) {
        Project p = base;
        for (int r = 0; r < kRounds; ++r) {
            p.name = fmt::format("saver {} round {}", who, r);
            round.arrive_and_wait();
            if (auto ok = p.save(target)) {
                saved[who][r] = p.name;
            } else {
                std::lock_guard lock(failures_mutex);
                failures += ok.error().display() + "\n";
            }
            round.arrive_and_wait();
            // Both saves of the round are done: the file holds one of the names reported saved.
            if (who == 0) {
                auto now = Project::load(target);
                if (!now)
                    ADD_FAILURE() << now.error().display();
                else
                    EXPECT_TRUE(now->project.name == saved[0][r] || now->project.name == saved[1][r])
                        << "round " << r << " holds '" << now->project.name << "'";
            }
            round.arrive_and_wait();
        }
    };
    std::jthread reader([&] {
        while (saving) {
            auto loaded = Project::load(target);
            ++reads;
            if (!loaded && bad_reads++ == 0) first_bad_read = loaded.error().display();
        }
    });
    { std::jthread a(saver, 0), b(saver, 1); }
    saving = false;
    reader.join();

    EXPECT_EQ(failures, "");
    EXPECT_EQ(bad_reads.load(), 0) << first_bad_read;
    EXPECT_GT(reads.load(), 0);
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "big.cvproj");
}

// What sits beside a project before a save or a load, and whether it is gone after.
struct Leftover {
    std::string name;
    bool link = false;
    bool removed = false;
};

TEST(ConcurrentSave, StaleTemporariesOfThisProjectAreRemovedAtSaveAndLoad) {
    const pid_t dead = ended_pid();
    const pid_t self = ::getpid();
    const pid_t alive = 1;  // init outlives every test
    const std::string& host = platform::temp_host_name();
    const Leftover cases[] = {
        {"p.cvproj.tmp", false, true},                            // the fixed name of earlier versions
        {fmt::format("p.cvproj.tmp.{}.3", dead), false, true},    // a killed save
        {fmt::format("p.cvproj.tmp.{}.4", dead), true, false},    // not a file of ours: left
        {fmt::format("p.cvproj.tmp.{}.0", alive), false, false},  // a save still running elsewhere
        {fmt::format("p.cvproj.tmp.{}.9", self), false, false},   // this process's own
        {"p.cvproj.tmp.backup", false, false},                    // not a temporary's name
        {fmt::format("q.cvproj.tmp.{}.3", dead), false, false},   // another project's
        {fmt::format("p.cvproj.tmp.{}.3.x", dead), false, false},
        {fmt::format("p.cvproj.tmp.{}.{}.5", host, dead), false, true},    // this host's, killed
        {fmt::format("p.cvproj.tmp.{}.{}.6", host, alive), false, false},  // this host's, running
        {fmt::format("p.cvproj.tmp.{}.{}.7", host, self), false, false},
        // Another machine's save on a shared folder: its pid says nothing here.
        {fmt::format("p.cvproj.tmp.other-host.{}.1", dead), false, false},
        {fmt::format("p.cvproj.tmp.old-host.{}.1", dead), false, true},  // made two days ago
        {fmt::format("p.cvproj.tmp.a.b.{}.1", dead), false, false},
    };
    for (const bool by_save : {true, false}) {
        TempDir dir;
        const fs::path target = dir / "p.cvproj";
        Project p = Project::create();
        ASSERT_TRUE(p.save(target));
        write_bytes(dir / "elsewhere", "keep");
        for (const Leftover& c : cases) {
            if (c.link)
                ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / c.name).c_str()), 0);
            else
                write_bytes(dir / c.name, "half a project");
        }
        const auto two_days_ago = fs::file_time_type::clock::now() - std::chrono::hours(48);
        fs::last_write_time(dir / fmt::format("p.cvproj.tmp.old-host.{}.1", dead), two_days_ago);
        if (by_save)
            ASSERT_TRUE(p.save(target));
        else
            ASSERT_TRUE(Project::load(target));
        for (const Leftover& c : cases) {
            EXPECT_EQ(!fs::exists(fs::symlink_status(dir / c.name)), c.removed) << c.name << (by_save ? " (save)" : " (load)");
        }
        EXPECT_EQ(read_bytes(dir / "elsewhere"), "keep");
        EXPECT_TRUE(Project::load(target));
    }
}

}  // namespace
}  // namespace corvanta::project
