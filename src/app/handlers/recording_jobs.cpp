// The stitching library's side of the 360 recording jobs: read a recording's rig, line up its
// lenses, and the stitcher that draws the Moves pictures from one frame of it.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/handlers/reframe_jobs.h"
#include "core/log.h"
#include "panoweld/calib/calibration.h"
#include "panoweld/lens/lens_model.h"
#include "panoweld/stitch/stitch_cpu.h"
#include "video/insv_frames/alignment.h"
#include "video/insv_frames/insv_frames.h"
#include "video/rig_preview/preview_source.h"

namespace corvanta::app::reframe {

namespace {
constexpr std::string_view kTarget = "corvanta::app::reframe";
// The Moves pictures are drawn from lens frames of this size.
constexpr std::uint32_t kThumbnailLensSize = 480;

panoweld::stitch::RgbImage to_rgb(video::insv_frames::LensImage img) {
    panoweld::stitch::RgbImage out;
    out.width = out.height = img.size;
    out.pixels = std::move(img.rgb);
    return out;
}

// The angle of the whole turn, degrees.
double turn_degrees(const panoweld::geom::Mat3& r) {
    const double c = std::clamp((r.at(0, 0) + r.at(1, 1) + r.at(2, 2) - 1.0) / 2.0, -1.0, 1.0);
    return std::acos(c) * 180.0 / std::numbers::pi;
}
}  // namespace

Recording360Outcome read_recording(const Path& path) {
    auto rig = panoweld::rig::Rig::load(path);
    if (!rig) return rig.error().message;
    // Zero or non-finite sizes would draw every picture black without a word.
    if (!rig->calibration_usable()) return std::string(panoweld::calib::kUnusableCalibration);
    return SharedRecording360(std::make_shared<const panoweld::rig::Rig>(std::move(*rig)));
}

LensAlignmentOutcome align_lenses(const Path& path, const panoweld::rig::Rig& rig, const std::function<bool()>& cancelled) {
    auto refined = video::insv_frames::refine_alignment_from_recording(path, rig, cancelled);
    if (!refined) return refined.error().message;
    if (!*refined) return std::monostate{};
    const auto& r = **refined;
    return LensAlignment{r.angles[1], r.angles[0], r.angles[2], turn_degrees(r.rotation), r.cost_before, r.cost_after};
}

camera_moves::StitchView recording_stitcher(const Path& path, const SharedRecording360& rig, double t, std::uint8_t flag) {
    if (!rig) return {};
    auto pair = video::insv_frames::frame_pair_at(path, t, kThumbnailLensSize);
    if (!pair) {
        log::debug(kTarget, "No frame for the move pictures of {}: {}", path.string(), pair.error().message);
        return {};
    }
    // Separate pictures, lens order 1: lens A (the first stream) reads picture 1.
    auto lenses = panoweld::lens::LensModel::from_calibration(rig->meta, false, kThumbnailLensSize, 1);
    if (rig->alignment) lenses[1].second.rig_to_lens = lenses[1].second.rig_to_lens * *rig->alignment;
    auto images = std::make_shared<std::array<panoweld::stitch::RgbImage, 2>>(
        std::array<panoweld::stitch::RgbImage, 2>{to_rgb(std::move(pair->lens1)), to_rgb(std::move(pair->lens0))});
    const auto orientation = rig->orientation_at(t, flag != 0);
    return [lenses, images, orientation](const timeline::CameraView& view, int width,
                                         int height) -> std::optional<std::vector<std::uint8_t>> {
        if (width <= 0 || height <= 0) return std::nullopt;
        const panoweld::stitch::LensView a{lenses[0].second, (*images)[static_cast<std::size_t>(lenses[0].first)]};
        const panoweld::stitch::LensView b{lenses[1].second, (*images)[static_cast<std::size_t>(lenses[1].first)]};
        auto pic = panoweld::stitch::stitch_cpu(a, b, orientation, corvanta::video::rig_preview::to_view(view),
                                                static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        return std::move(pic.pixels);
    };
}

}  // namespace corvanta::app::reframe
