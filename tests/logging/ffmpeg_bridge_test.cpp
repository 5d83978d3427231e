/*
 * Checks how FFmpeg's log lines become log events, both by calling the callback directly and by
 * sending lines through av_log once the bridge is installed. A scoped capture takes the place of
 * the real sink, so each test reads back exactly what was forwarded.
 */
#include "logging/ffmpeg_bridge.h"

#include <cstdarg>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include "capture_sink.h"

namespace corvanta::logging {
namespace {

// The callback takes a va_list, which only a variadic function can make, hence this wrapper.
void call_callback(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ffmpeg_log_callback(nullptr, level, format, args);
    va_end(args);
}

struct LevelCase {
    // FFmpeg's numbering, where a lower number is more severe: 8 is fatal, 16 error, 24 warning,
    // 32 info and 40 verbose.
    int level;
    const char* text;
    bool logged;
    const char* recovered_by;  // "<absent>" when the field must not be there
};

TEST(FfmpegBridge, LevelMappingTable) {
    const LevelCase cases[] = {
        {32, "info line %d\n", false, "<absent>"},
        {40, "verbose\n", false, "<absent>"},
        {24, "warning line %d\n", true, "<absent>"},
        {16, "error line %d\n", true, "<absent>"},
        {16, "Tag lpcm incompatible with output codec id '%d'\n", true, "aac_reencode_fallback"},
        {8, "Tag lpcm incompatible with output codec id '%d'\n", true, "aac_reencode_fallback"},
        {24, "Tag lpcm incompatible with output codec id '%d'\n", true, "<absent>"},
        {24, "\n", false, "<absent>"},
    };
    for (const LevelCase& c : cases) {
        testing::ScopedCapture capture;
        // The number is passed for each text; a format without %d ignores it, as C allows.
        call_callback(c.level, c.text, 86018);
        const auto events = capture.events();
        // Must stop the test on a mismatch, since events[0] is read below.
        ASSERT_EQ(events.size(), c.logged ? 1u : 0u) << c.level << " " << c.text;
        if (!c.logged) continue;
        const auto& e = events[0];
        EXPECT_EQ(e.level, log::Level::Warn);
        EXPECT_EQ(e.target, "ffmpeg");
        EXPECT_EQ(e.field("ffmpeg_level"), std::to_string(c.level));
        // Depends on level and text together: the lpcm line carries the field at 16 and 8 but not
        // at 24.
        EXPECT_EQ(e.field("recovered_by"), c.recovered_by);
        EXPECT_EQ(e.message.back() != '\n', true) << "trimmed";
    }
}

TEST(FfmpegBridge, NullFormatAndLongMessages) {
    testing::ScopedCapture capture;
    ffmpeg_log_callback(nullptr, 16, nullptr, nullptr);
    EXPECT_TRUE(capture.events().empty());
    const std::string longer(5000, 'a');
    call_callback(16, "%s", longer.c_str());
    ASSERT_EQ(capture.events().size(), 1u);
    // The 5000 characters are cut to fit a bounded length, not dropped.
    EXPECT_LT(capture.events()[0].message.size(), 1024u);
}

TEST(FfmpegBridge, InstalledBridgeForwardsAvLogWithLevelPrefix) {
    testing::ScopedCapture capture;
    // Installing logs a line of its own, so the capture has to exist first; that line is events[0]
    // below.
    install_ffmpeg_log_bridge();
    av_log(nullptr, AV_LOG_ERROR, "decoder broke at %d\n", 7);
    av_log(nullptr, AV_LOG_INFO, "chatty\n");
    // The callback is global to the process; without this, later FFmpeg output in the same run
    // would still go to the bridge.
    av_log_set_callback(av_log_default_callback);
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "FFmpeg log bridge installed");
    EXPECT_EQ(events[1].message, "[error] decoder broke at 7");
    EXPECT_EQ(events[1].field("ffmpeg_level"), "16");
}

}  // namespace
}  // namespace corvanta::logging
