#pragma once
// 360 clips in export: the stitched frame size, the two lens decoders' frame queues, pairing the
// lenses' frames by timestamp and stitching each pair into one NV12 frame, on the CPU or the GPU,
// whichever this machine runs faster.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "export/export_error.h"
#include "export/export_job.h"
#include "export/ffmpeg/av_ptr.h"
#include "panoweld/geom/view.h"
#include "panoweld/nv12/cpu_stitcher.h"
#include "panoweld/nv12/nv12_stitcher.h"
#include "panoweld/rig/rig.h"
#include "video/insv_frames/lens_damage.h"

struct AVBufferRef;

namespace corvanta::export_::service::export_thread::stitch_360 {

struct StitchedSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const StitchedSize&) const = default;
};
// At least 16:9 wide and at least as tall as the output (w x h reframed for a 1920 x 1080 source).
StitchedSize stitched_frame_size(std::uint32_t w, std::uint32_t h);

// "360 clip: <stage>: <reason>".
std::string setup_text(std::string_view stage, std::string_view reason);
ExportError lens_decoder_count_error();
std::string unsupported_format_text(std::string_view format_name);

// What to do with the two queue fronts, by their timestamps.
enum class FrontStep : std::uint8_t { Pair, DropLens0, DropLens1 };
FrontStep pair_fronts(std::optional<std::int64_t> lens0, std::optional<std::int64_t> lens1);

// Hardware lens decoders: VAAPI when offered, else the first software format.
AVPixelFormat lens_get_format(struct AVCodecContext* ctx, const AVPixelFormat* formats);

// One 360 clip's lens state, owned by the pipeline for the clip.
struct Lens360 {
    std::array<int, 2> streams{-1, -1};  // the recording's lens streams, lens 0 first
    std::shared_ptr<const panoweld::rig::Rig> rig;
    std::array<av::CodecContextPtr, 2> decoders;
    std::array<std::deque<av::FramePtr>, 2> queues;
    // One of the two is set: the CPU stitcher reads the decoded frames in place, the GPU one is fed
    // through its textures.
    std::unique_ptr<panoweld::nv12::Nv12Stitcher> stitcher;
    std::unique_ptr<panoweld::nv12::CpuNv12Stitcher> cpu_stitcher;
    std::vector<std::uint8_t> staging;  // chroma interleaving, reused
    av::Rational time_base{1, 90000};
    std::function<panoweld::geom::View(double)> camera;  // the timeline's 360 camera at clip time t
    bool levelled = false;
    std::uint32_t lens_size = 0, width = 0, height = 0;
    av::FramePtr output;  // the last stitched frame
    std::function<bool()> cancelled;
    // Where a lens cannot be decoded, in seconds of the recording: the stretches the editor found
    // and those met here, each drawn grey as the preview draws it. A stretch met here stays open
    // until a keyframe of its lens decodes whole.
    std::vector<video::insv_frames::LensDamage> damage;
    std::array<std::optional<std::size_t>, 2> open{};  // the stretch of `damage` each lens is in
    std::size_t told = 0;                              // the stretches of `damage` told so far
    std::array<std::int64_t, 2> start_pts{0, 0};       // the first picture of each lens
    std::array<std::optional<std::int64_t>, 2> last_dts{};
    bool flushed = false;
    av::FramePtr grey;  // a damaged lens's picture
};

// Where a lens meets bad data at `pts`: a stretch that starts there, unless one covers it; a
// picture decoded after a damaged one and shown before it belongs to the same stretch.
void meet_damage(Lens360& state, int lens, std::int64_t pts);
// The stretches met that were not told yet: `told` moves past them.
std::vector<video::insv_frames::LensDamage> take_untold_damage(Lens360& state);

// Receives every ready frame of one lens into its queue.
ExportOutcome<bool> drain_lens(Lens360& state, int lens);
// End of the clip: end-of-stream to both decoders, then drain them.
ExportOutcome<bool> flush_lenses(Lens360& state);

// The lens of a packet's stream, or -1 for a stream that is not a lens.
int lens_of_stream(const Lens360& state, int stream_index);
// Sends one lens packet to its decoder and receives that lens's ready frames.
ExportOutcome<bool> send_lens_packet(Lens360& state, int lens, const AVPacket* packet);

enum class PairResult : std::uint8_t { NoPair, Stitched };
// Pairs the queue fronts and stitches one pair into `state.output`.
ExportOutcome<PairResult> stitch_next_pair(Lens360& state);

// The source size a 360 job is planned with: the job's output for a nominal 1920 x 1080 source,
// as stitched_frame_size widens it.
StitchedSize stitched_source_size(const ExportJob& job);

// What the per-clip set-up needs besides the opened recording.
struct LensSetup {
    std::shared_ptr<const panoweld::rig::Rig> prepared_rig;  // the editor's; null: read from `recording`
    std::filesystem::path recording;
    AVBufferRef* hw_device = nullptr;     // present when the export may decode in hardware
    std::uint32_t width = 0, height = 0;  // the stitched size
    std::function<panoweld::geom::View(double)> camera;
    bool levelled = false;
    std::function<bool()> cancelled;
    std::vector<video::insv_frames::LensDamage> damage;  // found by the editor's lens check
};

// Rig, alignment, one decoder per lens stream, the square-size check and the stitcher (the faster
// of CPU and GPU, measured once per process), in that order; "360 clip: <stage>: <reason>" on the
// first failure.
ExportOutcome<std::unique_ptr<Lens360>> set_up_lenses(AVFormatContext& input, LensSetup setup);

}  // namespace corvanta::export_::service::export_thread::stitch_360
