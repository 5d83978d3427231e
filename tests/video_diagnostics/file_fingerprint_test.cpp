// What the log says about a file the user opens: its container, each stream, and FFmpeg's refusal.
#include "video_diagnostics/file_fingerprint.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "logging/capture_sink.h"

namespace corvanta::video_diagnostics {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps runs in parallel apart. Within one process every call gives the
// same directory, and create_directories accepts one that already exists, so a test may call this
// repeatedly.
fs::path scratch() {
    const fs::path dir = fs::temp_directory_path() / ("cv_fingerprint_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(FileFingerprint, NameAndExtension) {
    // Only the last suffix counts, in lower case: "a.tar.GZ" gives "gz". A leading dot starts a
    // name, not an extension, so ".mp4" has none. The byte 0xff is never valid UTF-8, and such a
    // name loses its extension too.
    const std::pair<const char*, const char*> extensions[] = {
        {"/v/clip.MP4", "mp4"}, {"/v/.mp4", ""}, {"/v/noext", ""}, {"/v/a.tar.GZ", "gz"}, {"/v/bad\xff.mp4", ""}};
    for (const auto& [path, ext] : extensions) EXPECT_EQ(fingerprint_extension(path), ext) << path;
    EXPECT_EQ(fingerprint_file_name("/v/clip.MP4"), "clip.MP4");
    EXPECT_EQ(fingerprint_file_name("/v/bad\xff.mp4"), "<unknown>");
    EXPECT_EQ(fingerprint_file_name("/"), "<unknown>");
}

TEST(FileFingerprint, ContainerAndEveryStream) {
    const fs::path dir = scratch();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ffmpeg reads it.
    std::ofstream(dir / "subs.srt") << "1\n00:00:00,000 --> 00:00:01,000\nhello\n";
    const fs::path clip = dir / "Ride.MOV";
    // The order of the maps fixes the stream indexes: picture 0, sound 1, subtitles 2. The title
    // is planted so that its absence from the log can be checked below.
    const std::string cmd =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=s=64x48:r=25:d=1 -f lavfi -i "
        "sine=d=1 -i '" +
        (dir / "subs.srt").string() +
        "' -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -c:s mov_text "
        "-metadata title=Morning '" +
        clip.string() + "' >/dev/null 2>&1";
    // Needs an ffmpeg program with libx264 on the PATH; its output is discarded, so a failure
    // shows only as a nonzero status.
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    testing::ScopedCapture capture;
    log_file_fingerprint(clip);
    const auto events = capture.events();
    // One event for the container, then one per stream in index order. The assertion also guards
    // the indexing below.
    ASSERT_EQ(events.size(), 4u);
    for (const auto& e : events) EXPECT_EQ(e.target, "corvanta::video_diagnostics");
    const auto& container = events[0];
    EXPECT_EQ(container.message, "file fingerprint: container");
    EXPECT_EQ(container.field("file_name"), "Ride.MOV");
    EXPECT_EQ(container.field("extension"), "mov");
    EXPECT_EQ(container.field("file_size_bytes"), std::to_string(fs::file_size(clip)));
    EXPECT_NE(container.field("container").find("mov"), std::string::npos);
    EXPECT_EQ(container.field("stream_count"), "3");
    // Audio comes in whole AAC frames, so the length need not be exactly one second.
    EXPECT_NEAR(std::stod(container.field("duration_seconds")), 1.0, 0.1);
    const std::string metadata = container.field("metadata");
    // Tags the muxer writes itself are logged, while the title given on the command line must not
    // appear.
    EXPECT_NE(metadata.find("major_brand=qt"), std::string::npos) << metadata;
    EXPECT_NE(metadata.find("encoder=Lavf"), std::string::npos) << metadata;
    EXPECT_EQ(metadata.find("Morning"), std::string::npos) << metadata;

    const auto& video = events[1];
    EXPECT_EQ(video.message, "file fingerprint: video stream");
    EXPECT_EQ(video.level, log::Level::Info);
    EXPECT_EQ(video.field("codec"), "h264");
    EXPECT_EQ(video.field("width"), "64");
    EXPECT_EQ(video.field("height"), "48");
    EXPECT_EQ(video.field("pix_fmt"), "yuv420p");
    EXPECT_EQ(video.field("avg_frame_rate"), "25/1");
    EXPECT_EQ(events[2].message, "file fingerprint: audio stream");
    EXPECT_EQ(events[2].field("codec"), "aac");
    // Subtitles have no message of their own; the medium field tells what the stream is.
    EXPECT_EQ(events[3].message, "file fingerprint: other stream");
    EXPECT_EQ(events[3].field("medium"), "subtitle");
    EXPECT_EQ(events[3].field("stream_index"), "2");
}

TEST(FileFingerprint, AFileFfmpegCannotOpenGivesOneWarning) {
    const fs::path notes = scratch() / "notes.mp4";
    std::ofstream(notes) << "not a video at all";
    testing::ScopedCapture capture;
    log_file_fingerprint(notes);
    log_file_fingerprint(scratch() / "absent.mp4");
    const auto events = capture.events();
    // One warning per refused file, with no container or stream events beside it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "file fingerprint: ffmpeg failed to open file");
    EXPECT_EQ(events[0].level, log::Level::Warn);
    EXPECT_EQ(events[0].field("file_size_bytes"), "18");
    EXPECT_NE(events[0].field("error"), "");
    // A missing file has no size to report, which is logged as "none" and not as 0.
    EXPECT_EQ(events[1].field("file_size_bytes"), "none");
}

}  // namespace
}  // namespace corvanta::video_diagnostics
