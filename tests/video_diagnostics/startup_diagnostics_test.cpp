/*
 * Checks how packed library versions are printed, how the path of a loaded library is found by
 * symbol, and which events startup logs, in which order. The expected values depend on the test
 * process itself: it has FFmpeg's libraries loaded and libmpv not.
 */
#include "video_diagnostics/startup_diagnostics.h"

#include <gtest/gtest.h>

#include "logging/capture_sink.h"

namespace corvanta::video_diagnostics {
namespace {

TEST(VersionWord, MajorMinorMicro) {
    EXPECT_EQ(format_version_word(0x3D0100), "61.1.0");
    // One byte per part, printed in decimal: 0x3C is 60, 0x03 is 3 and 0x64 is 100.
    EXPECT_EQ(format_version_word(0x3C0364), "60.3.100");
    EXPECT_EQ(format_version_word(0), "0.0.0");
}

TEST(ModulePath, FindsLoadedLibraryAndSkipsOthers) {
    // The test links FFmpeg 5.1 (libavutil.so.57); the other candidates are not loaded.
    const std::string_view candidates[] = {"libavutil.so.99", "libavutil.so.57"};
    // The first candidate is not loaded, so the search must go on to the second.
    auto path = module_path_of_symbol("av_version_info", candidates);
    ASSERT_TRUE(path);
    EXPECT_NE(path->find("libavutil.so.57"), std::string::npos) << *path;
    EXPECT_EQ(path->front(), '/');

    const std::string_view missing_symbol[] = {"libavutil.so.57"};
    // A loaded library is not enough: it must also provide the symbol.
    EXPECT_FALSE(module_path_of_symbol("no_such_symbol_here", missing_symbol));
    const std::string_view mpv[] = {"libmpv.so.2", "libmpv.so.1"};
    EXPECT_FALSE(module_path_of_symbol("mpv_create", mpv));  // never loaded for the purpose
}

TEST(StartupDiagnostics, EventsInOrderWithFields) {
    testing::ScopedCapture capture;
    log_startup_diagnostics();
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 5u);
    const char* messages[] = {"video subsystem diagnostics starting", "host system", "ffmpeg versions", "ffmpeg loaded from",
                              "libmpv loaded from"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].message, messages[i]);
        EXPECT_EQ(events[i].target, "corvanta::video_diagnostics");
        EXPECT_EQ(events[i].level, log::Level::Info);
    }
    EXPECT_EQ(events[1].field("os"), "linux");
    // Only the major version is pinned, so minor updates still pass.
    EXPECT_TRUE(events[2].field("avformat").starts_with("59."));
    EXPECT_TRUE(events[2].field("avutil").starts_with("57."));
    EXPECT_NE(events[3].field("path").find("libavutil"), std::string::npos);
    // Without libmpv the event is still logged, at Info like the others, with a placeholder for
    // the path.
    EXPECT_EQ(events[4].field("path"), "<unknown>");
}

}  // namespace
}  // namespace corvanta::video_diagnostics
