/*
 * Tests how the graphics backend is picked from marker files, a preset environment variable and a
 * hardware probe. The fixture supplies an empty temporary folder, a fixed current time and a fake
 * probe that counts its calls, so the table's outcomes do not hang on the machine's adapter.
 * Results are observed through the returned choice, the files left behind, the environment and the
 * captured log events. The environment belongs to the whole process, so the fixture clears its two
 * variables before and after each test.
 */
#include "gpu_diagnostics/backend_choice.h"

#include <fstream>
#include <gtest/gtest.h>

#include "logging/capture_sink.h"

namespace corvanta::gpu_diagnostics {
namespace {
using namespace std::chrono;

class BackendChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir_ = std::filesystem::temp_directory_path() / ("cv_gpu_" + std::to_string(::getpid())) / "Corvanta";
        std::filesystem::remove_all(dir_.parent_path());
        std::filesystem::create_directories(dir_);
        ::unsetenv(kBackendVariable);
        ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    void TearDown() override {
        ::unsetenv(kBackendVariable);
        ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
        std::filesystem::remove_all(dir_.parent_path());
    }

    // Creates an empty marker whose write time lies `age` before now_. A negative age dates it
    // ahead: -60 s gives a marker one minute in the future.
    void touch(const char* name, seconds age) {
        std::ofstream(dir_ / name) << "";
        std::filesystem::last_write_time(dir_ / name, file_clock::from_sys(now_ - age));
    }
    bool exists(const char* name) const { return std::filesystem::exists(dir_ / name); }

    // The returned probe captures this, so it must not outlive the fixture. Its failure text is
    // what the no-hardware row later expects in the log.
    Probe probe(bool hardware) {
        return [this, hardware]() -> Result<AdapterInfo> {
            ++probes_;
            if (hardware) return AdapterInfo{"Radeon Test", "4.6 (Core Profile) Mesa 22.3.6"};
            return fail("only a software renderer is available (llvmpipe)");
        };
    }

    std::filesystem::path dir_;
    // Cut to whole seconds so that a file system with coarse timestamps cannot shift the age in
    // the row that sits exactly on the 10 s limit.
    system_clock::time_point now_ = time_point_cast<seconds>(system_clock::now());
    int probes_ = 0;
};

struct MarkerCase {
    const char* name;
    // Empty means that no build marker exists before the choice.
    std::optional<seconds> build_marker_age;
    bool force_marker;
    bool hardware;
    Choice choice;
    bool build_marker_after;
    bool force_marker_after;
    bool crash_error_logged;
    bool probed;
};

TEST_F(BackendChoiceTest, MarkerAgesTable) {
    // The limit is inclusive: at 10 s a build marker counts as a crash, is removed and leaves a
    // force marker. At 5 s it stays in place and the probe decides. An existing force marker gives
    // the same choice, but without a probe or a new crash error.
    const MarkerCase cases[] = {
        {"crash 11 s ago", seconds(11), false, true, Choice::ForcedAfterCrash, false, true, true, false},
        {"exactly 10 s", seconds(10), false, true, Choice::ForcedAfterCrash, false, true, true, false},
        {"build 5 s ago", seconds(5), false, true, Choice::Hardware, true, false, false, true},
        {"dated in the future", seconds(-60), false, true, Choice::Hardware, true, false, false, true},
        {"forced earlier", std::nullopt, true, true, Choice::ForcedAfterCrash, false, true, false, false},
        {"clean, no hardware", std::nullopt, false, false, Choice::NoHardware, false, false, false, true},
        {"clean, hardware", std::nullopt, false, true, Choice::Hardware, false, false, false, true},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh folder and environment, since the previous choice may have left
        // markers or variables behind. SetUp does not touch the probe count, hence the separate
        // reset.
        SetUp();
        probes_ = 0;
        if (c.build_marker_age) touch(kBuildMarker, *c.build_marker_age);
        if (c.force_marker) touch(kForceMarker, seconds(1000));
        testing::ScopedCapture capture;
        const Choice choice = choose_graphics_backend(ChoiceContext{dir_, probe(c.hardware), now_});
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(exists(kBuildMarker), c.build_marker_after);
        EXPECT_EQ(exists(kForceMarker), c.force_marker_after);
        EXPECT_EQ(probes_ > 0, c.probed);
        EXPECT_EQ(software_selected(), c.choice != Choice::Hardware);

        const auto events = capture.events();
        // The crash error has to be the first event, while the checks below look at the last one,
        // which reports the decision.
        const bool crash_logged = !events.empty() && events[0].level == log::Level::Error &&
                                  events[0].message.starts_with("graphics backend: the app crashed building a video shader");
        EXPECT_EQ(crash_logged, c.crash_error_logged);
        ASSERT_FALSE(events.empty());
        const auto& last = events.back();
        if (c.choice == Choice::ForcedAfterCrash) {
            EXPECT_EQ(last.level, log::Level::Warn);
            EXPECT_NE(last.message.find("(delete " + (dir_ / kForceMarker).string() + " to undo)"), std::string::npos);
        } else if (c.choice == Choice::NoHardware) {
            EXPECT_EQ(last.field("error"), "only a software renderer is available (llvmpipe)");
            // Mesa reads this variable to force software rendering; the next SetUp clears it
            // again.
            EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");
        } else {
            EXPECT_EQ(last.message, "graphics backend: hardware OpenGL available, keeping default (hardware primary)");
            EXPECT_EQ(last.field("adapter"), "Radeon Test");
        }
    }
}

TEST_F(BackendChoiceTest, PresetVariableIsHonouredWithoutProbeOrMarkers) {
    // At 60 s this marker would count as a crash, and the failing probe would report no hardware;
    // the preset variable must win over both and leave the marker alone.
    touch(kBuildMarker, seconds(60));
    ::setenv(kBackendVariable, "hardware", 1);
    testing::ScopedCapture capture;
    EXPECT_EQ(choose_graphics_backend(ChoiceContext{dir_, probe(false), now_}), Choice::UserSet);
    EXPECT_EQ(probes_, 0);
    EXPECT_TRUE(exists(kBuildMarker));
    EXPECT_FALSE(exists(kForceMarker));
    EXPECT_STREQ(std::getenv(kBackendVariable), "hardware");
    ASSERT_EQ(capture.events().size(), 1u);
    EXPECT_EQ(capture.events()[0].field("backend"), "hardware");
}

TEST_F(BackendChoiceTest, UnknownMarkerFolderLeavesDecisionToProbe) {
    // With no folder there are no markers to consult, so exactly one probe settles the choice.
    EXPECT_EQ(choose_graphics_backend(ChoiceContext{std::nullopt, probe(true), now_}), Choice::Hardware);
    EXPECT_EQ(probes_, 1);
}

TEST_F(BackendChoiceTest, GuardedBuildWritesMarkerOnlyWhileBuilding) {
    bool during = false;
    {
        // The marker file exists for the lifetime of this object, so a process that dies inside
        // the scope leaves it behind for the next start to find.
        ShaderBuildMarker marker(dir_);
        during = exists(kBuildMarker);
    }
    EXPECT_TRUE(during);
    EXPECT_FALSE(exists(kBuildMarker));

    // The template form returns what the build returns.
    EXPECT_EQ(build_video_pipeline_guarded([] { return 7; }), 7);

    ::setenv(kBackendVariable, "SOFTWARE", 1);
    {
        // With software already selected no marker is written; the upper-case value shows that
        // case does not matter.
        ShaderBuildMarker marker(dir_);
        EXPECT_FALSE(exists(kBuildMarker));
    }
}

TEST(GlProbe, AnswersWithoutCrashing) {
    // Depends on the machine: a hardware adapter, or an error naming why not.
    auto r = probe_hardware_gl();
    if (r)
        EXPECT_FALSE(r->name.empty());
    else
        EXPECT_FALSE(r.error().message.empty());
}

}  // namespace
}  // namespace corvanta::gpu_diagnostics
