/*
 * Pins down the checks an export makes around its output file, and the channels and counters its
 * pipeline runs on. The path and space logic is fed made-up mounts and disks, so that limits can
 * be exact to the byte, and is then tried on the real temp folder and on small mounted
 * filesystems. The channel tests fill queues and drop senders or receivers to show which calls
 * wait and what ends the wait. The tests hand nothing to one another.
 */
#include "export/service/output_checks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "common/small_disk.h"
#include "export/service/pipeline_message.h"
#include "export/service/pipeline_stats.h"

namespace corvanta::export_::service {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(OutputChecksTest, VolumeIsNearestMountedAncestor) {
    // "/home" is a textual prefix of "/homework/ride.mp4" but not an ancestor of it, and "/" is an
    // ancestor of all these paths. The expected answer is the deepest mounted ancestor, without
    // the trailing slash the usb mount was listed with; with no mounts at all it is "/".
    const fs::path mounts[] = {"/", "/home", "/media/usb stick/", "/homework"};
    EXPECT_EQ(volume_of("/home/ann/videos/ride.mp4", mounts), "/home");
    EXPECT_EQ(volume_of("/homework/ride.mp4", mounts), "/homework");
    EXPECT_EQ(volume_of("/media/usb stick/ride.mp4", mounts), "/media/usb stick");
    EXPECT_EQ(volume_of("/tmp/x/../ride.mp4", mounts), "/");
    EXPECT_EQ(volume_of("/srv/ride.mp4", std::span<const fs::path>{}), "/");
}

TEST(OutputChecksTest, DiskSpaceAgainstGivenDisks) {
    const DiskInfo disks[] = {{"/", 100'000'000'000ULL}, {"/data", 4'999'999'999ULL}};
    EXPECT_TRUE(check_disk_space("/data/out.mp4", 0, disks));
    EXPECT_TRUE(check_disk_space("/data/out.mp4", 4'999'999'999ULL, disks));  // equal passes
    const ExportResult short_of = check_disk_space("/data/out.mp4", 5'000'000'000ULL, disks);
    ASSERT_FALSE(short_of);
    // The disk is one byte short. The check compares exact bytes, while the message rounds
    // 4.999999999 to three decimals, so both figures read 5.000. A GB here is 10^9 bytes.
    EXPECT_EQ(short_of.error().display(), "Insufficient disk space: need 5.000 GB, 5.000 GB free");
    EXPECT_TRUE(check_disk_space("/home/out.mp4", 5'000'000'000ULL, disks));  // measured against "/"
    const DiskInfo other[] = {{"/data", 1}};
    EXPECT_TRUE(check_disk_space("/elsewhere/out.mp4", 5'000'000'000ULL, other));  // no known disk
}

TEST(OutputChecksTest, DiskSpaceOfTheRealVolume) {
    // The test never creates this file: the volume has to be found for an output that does not
    // exist yet.
    const fs::path out = fs::temp_directory_path() / "cv_disk_check.mp4";
    EXPECT_TRUE(check_disk_space(out, 1));
    const ExportResult huge = check_disk_space(out, 1'000'000'000'000'000'000ULL);
    ASSERT_FALSE(huge);
    // 10^18 bytes are 10^9 GB. Only the start of the message is compared, because the free space
    // after it depends on the machine.
    EXPECT_EQ(huge.error().display().rfind("Insufficient disk space: need 1000000000.0 GB, ", 0), 0U);
    EXPECT_TRUE(output_disk(out).has_value());
}

TEST(OutputChecksTest, RemovePartialOutputOnlyDeletesFiles) {
    const fs::path dir = fs::temp_directory_path() / ("cv_partial_" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    const fs::path target = dir / "keep.mp4";
    std::ofstream(target) << "keep";
    std::ofstream(dir / "partial.tmp") << "x";
    fs::create_symlink(target, dir / "link.tmp");

    remove_partial_output(dir / "missing.tmp");
    // The folder is empty, and a bare std::filesystem::remove would delete an empty directory, so
    // this call tells the two behaviours apart.
    remove_partial_output(dir / "folder");
    remove_partial_output(dir / "partial.tmp");
    remove_partial_output(dir / "link.tmp");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_FALSE(fs::exists(dir / "partial.tmp"));
    // is_symlink looks at the link itself; exists would follow it and could not see a link left
    // dangling.
    EXPECT_FALSE(fs::is_symlink(dir / "link.tmp"));
    EXPECT_TRUE(fs::exists(target));  // the link's target stays
    EXPECT_EQ(partial_output_path(target).parent_path(), dir);
    EXPECT_NE(partial_output_path(target), target);
    fs::remove_all(dir);
}

TEST(OutputChecksTest, NativeExtradataComparison) {
    // c has the length of a but another last byte, and d is a strict prefix of a, so both content
    // and length must take part in the comparison. nullopt means the two agree.
    const std::vector<std::uint8_t> a{0, 0, 0, 1, 0x67}, b{0, 0, 0, 1, 0x67}, c{0, 0, 0, 1, 0x68}, d{0, 0, 0, 1};
    EXPECT_EQ(check_native_extradata(a, b), std::nullopt);
    EXPECT_EQ(check_native_extradata({}, b), "primary h264_nvenc global-header extradata is empty");
    EXPECT_EQ(check_native_extradata(a, {}), "native D3D h264_nvenc global-header extradata is empty");
    EXPECT_EQ(check_native_extradata(a, c), "native D3D h264_nvenc extradata does not match the muxer header");
    EXPECT_EQ(check_native_extradata(a, d), "native D3D h264_nvenc extradata does not match the muxer header");
}

// What a form writes is projected from the frames written, once two twentieths of them (at least
// 30 frames each) are: a sequence that cannot fit is refused then, one that fits is never refused
// however close, a few heavy first frames decide nothing, and a frame file takes whole blocks.
TEST(OutputChecksTest, TheFramesWrittenProjectTheRest) {
    // The verdict falls at twice the larger of 30 and a twentieth of the frames: 520 frames give
    // 26, raised to 30, so frame 60; 1000 frames give 50, so frame 100.
    struct Case {
        const char* name;
        std::uint64_t available, frames, frame_bytes;
        // When true, each frame is rounded up to 4096-byte blocks: 58'000 bytes take 15 blocks,
        // 61'440 bytes, and 520 of them need 31.9 MB. A 100-byte frame takes 4096 bytes, so 1000
        // need 4'096'000 and miss the 4'000'000 free; in a single file they need only 100'000.
        bool file_per_frame;
        std::uint64_t refused_at;       // 0: every frame fits
        // With 20 frames of 20'000 bytes and 380 of 2'000 the total is 1'160'000, which fits in
        // 1'250'000. A plain average at frame 60 would be 8'000 bytes and project 3.2 MB, a wrong
        // refusal.
        std::uint64_t heavy_first = 0;  // bytes of each of the first 20 frames, when they are heavier
    } cases[] = {
        {"a 32 MB sequence on a 28 MB disk", 28'000'000, 520, 58'000, true, 60},
        {"a 62 MB ProRes file on a 70 MB disk", 70'000'000, 300, 206'000, false, 0},
        {"tiny frames take a block each", 4'000'000, 1000, 100, true, 100},
        {"the same frames in one file", 4'000'000, 1000, 100, false, 0},
        {"what fits by a twentieth", 1'050'000, 100, 10'000, false, 0},
        {"what fits by a byte", 1'000'001, 100, 10'000, false, 0},
        {"a byte too much", 999'999, 100, 10'000, false, 60},
        {"36.9 MB of frames into 39.8 MB free", 39'800'000, 1000, 36'000, true, 0},
        {"heavy first frames of what fits", 1'250'000, 400, 2'000, false, 0, 20'000},
    };
    for (const auto& c : cases) {
        SpaceProjection space(DiskInfo{"/", c.available, 4096}, c.frames, c.file_per_frame);
        std::uint64_t refused = 0;
        // Stops at the first refusal, so refused holds the 1-based number of that frame, or stays
        // 0 when every frame was accepted.
        for (std::uint64_t i = 1; i <= c.frames && refused == 0; ++i)
            if (!space.add_frame(i <= 20 && c.heavy_first ? c.heavy_first : c.frame_bytes)) refused = i;
        EXPECT_EQ(refused, c.refused_at) << c.name;
    }
    SpaceProjection unknown(std::nullopt, 10, true);
    EXPECT_TRUE(unknown.add_frame(UINT64_MAX)) << "a disk that cannot be measured refuses nothing";
    // One growing file, told by what it holds after so many frames.
    SpaceProjection file(DiskInfo{"/", 28'000'000, 4096}, 520, false);
    // written takes the running total, not the size of one frame. The average already points to
    // 30'160'000 bytes here, yet nothing is refused before frame 60. The single file is not
    // rounded to blocks per frame, hence 30.2 MB in the message and not 31.9.
    EXPECT_TRUE(file.written(58'000 * 30, 30));
    const auto refused = file.written(58'000 * 60, 60);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "Insufficient disk space: need 30.2 MB, 28.0 MB free");
}

// A folder that cannot be written says so before any question of space; one that can is left as
// it was.
TEST(OutputChecksTest, AFolderThatCannotBeWrittenSaysSo) {
    corvanta::testing::SmallDisk read_only("cv_read_only_out", 1'000'000, true);
    if (!read_only.ok()) GTEST_SKIP() << "cannot mount a filesystem here";
    const auto file = check_output_writable(read_only.path() / "ride.mp4", false);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().display(),
              "Failed to create output file: " + read_only.path().string() + " cannot be written: Read-only file system");
    EXPECT_FALSE(check_output_writable(read_only.path() / "frames", true));

    corvanta::testing::SmallDisk writable("cv_writable_out", 1'000'000);
    // Mounting worked a moment ago, so a failure now is an error and no longer a reason to skip.
    ASSERT_TRUE(writable.ok());
    EXPECT_TRUE(check_output_writable(writable.path() / "ride.mp4", false));
    // Neither "new" nor "folder" exists, and the check must not leave them behind: the count of 1
    // below is the "frames" folder alone.
    EXPECT_TRUE(check_output_writable(writable.path() / "new" / "folder" / "ride.mp4", false));
    fs::create_directory(writable.path() / "frames");
    EXPECT_TRUE(check_output_writable(writable.path() / "frames", true));
    EXPECT_EQ(std::distance(fs::directory_iterator(writable.path()), fs::directory_iterator{}), 1) << "the probe is gone";
}

TEST(PipelineChannelsTest, DroppedReceiverFailsABlockedSend) {
    PipelineChannels ch = make_pipeline_channels(false);
    EXPECT_FALSE(ch.plane_return_tx.has_value());
    for (std::size_t i = 0; i < kFrameChannelCapacity; ++i) ASSERT_TRUE(ch.frame_tx.send(PipelineMessage::EndOfStream{}));
    std::atomic<int> one_more{-1};
    // The queue is full and nobody drains it, so one more send has to come from another thread; on
    // this one it would hang the test.
    std::thread decoder([&] { one_more = ch.frame_tx.send(PipelineMessage::EndOfStream{}) ? 1 : 0; });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(one_more.load(), -1);  // blocked on the full channel
    // Closing has to come before join: it is what wakes the blocked send and makes it return
    // false.
    ch.frame_rx.close();             // the GPU thread died
    decoder.join();
    EXPECT_EQ(one_more.load(), 0);
}

TEST(PipelineChannelsTest, LastSenderGoneEndsInputAfterQueuedMessages) {
    auto [tx, rx] = make_pipe<PipelineMessage>(kEncodeChannelCapacity);
    {
        Sender<PipelineMessage> clone = tx;
        clone.send(PipelineMessage::EncodeFrame{{1}, {2}, {3}, 0});
    }
    // This also takes the queued EncodeFrame out, so the recv further down meets EndOfStream.
    EXPECT_TRUE(rx.try_recv().has_value());  // a clone going away does not close the channel
    tx.send(PipelineMessage::EndOfStream{});
    tx.reset();
    auto last = rx.recv();
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->is<PipelineMessage::EndOfStream>());
    // Every sender is gone and the queue is empty, so recv returns nothing; if a sender were still
    // counted, it would wait forever.
    EXPECT_FALSE(rx.recv().has_value());
}

TEST(PipelineChannelsTest, PlaneReturnNeverWaits) {
    PipelineChannels ch = make_pipeline_channels(true);
    ASSERT_TRUE(ch.plane_return_tx.has_value());
    for (std::size_t i = 0; i < kPlaneReturnCapacity; ++i) EXPECT_TRUE(ch.plane_return_tx->try_send(PlaneBuffers{}));
    EXPECT_FALSE(ch.plane_return_tx->try_send(PlaneBuffers{}));  // one set more is freed, not kept
    EXPECT_EQ(pipeline_error_text({NativeEncodeStage::D3dNvencFlush, "x"}), "Windows GPU-resident D3D/NVENC flush failed: x");
}

TEST(PipelineStatsTest, NanosecondsBecomeWholeMilliseconds) {
    PipelineStatCounters c;
    c.filter_ns = 1'999'999;
    c.count = 17;
    c.encode_ns = 3'000'000;
    c.encode_idle_ns = 4'000'001;
    c.encode_startup_idle_ns = 1'500'000;
    // 2500 microseconds are 2'500'000 ns and come out as 2 ms. Fractions are cut off, not rounded:
    // 1'999'999 ns becomes 1, while count passes through unchanged.
    add_duration(c.decode_ns, std::chrono::microseconds(2500));
    const ExportPipelineStats s = ExportPipelineStats::from_counters(c);
    EXPECT_EQ(s, (ExportPipelineStats{2, 17, 1, 0, 0, 3, 4, 1}));
}

}  // namespace
}  // namespace corvanta::export_::service
