/*
 * Samples frame pairs from a recording, puts them in the lens order the aligner reads, and hands
 * them with the rig to panoweld's refinement; the export entry point reduces that result to its
 * rotation.
 */
#include "video/insv_frames/alignment.h"

namespace corvanta::video::insv_frames {

namespace {
panoweld::stitch::RgbImage to_rgb(LensImage img) {
    panoweld::stitch::RgbImage out;
    out.width = out.height = img.size;
    // Moves the pixel buffer, so the 2,764,800 bytes of a 960-pixel image are not copied; the
    // caller gives up its image.
    out.pixels = std::move(img.rgb);
    return out;
}
}  // namespace

panoweld::align::FramePair to_frame_pair(LensFramePair pair) {
    return {to_rgb(std::move(pair.lens1)), to_rgb(std::move(pair.lens0))};
}

Result<std::optional<panoweld::align::AlignmentRefinement>> refine_alignment_from_recording(
    const std::filesystem::path& path, const panoweld::rig::Rig& rig, const std::function<bool()>& cancelled) {
    std::vector<panoweld::align::FramePair> frames;
    {
        auto pairs = sample_frame_pairs(path, kAlignmentFrames, kAlignmentLensSize);
        if (!pairs) return tl::unexpected(pairs.error());
        for (auto& p : *pairs) frames.push_back(to_frame_pair(std::move(p)));
    }
    return panoweld::align::refine_alignment(rig, frames, rig.forward, cancelled);
}

Result<std::optional<panoweld::geom::Mat3>> align_lenses_for_export(const std::filesystem::path& path,
                                                                    const panoweld::rig::Rig& rig,
                                                                    const std::function<bool()>& cancelled) {
    auto refined = refine_alignment_from_recording(path, rig, cancelled);
    if (!refined) return tl::unexpected(refined.error());
    // Three outcomes stay distinct: an error, a success holding nothing, and a success holding the
    // rotation, so callers test both layers.
    if (!*refined) return std::optional<panoweld::geom::Mat3>{};
    return std::optional<panoweld::geom::Mat3>{(*refined)->rotation};
}

}  // namespace corvanta::video::insv_frames
