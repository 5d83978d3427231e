#pragma once
// Lining up the two lenses of a recording from six of its frames.
#include <filesystem>
#include <functional>
#include <optional>

#include "core/result.h"
#include "panoweld/align/align.h"
#include "panoweld/rig/rig.h"
#include "video/insv_frames/insv_frames.h"

namespace corvanta::video::insv_frames {

inline constexpr std::size_t kAlignmentFrames = 6;
inline constexpr std::uint32_t kAlignmentLensSize = 960;

// The pair in the order the lens models read it (lens order 1): lens B's picture first. The
// recording's first stream is lens A.
panoweld::align::FramePair to_frame_pair(LensFramePair pair);

// Six pairs at 960 pixels from 10 % to 90 % of the recording, refined with the rig's forward.
// Nothing when no clearly better alignment exists; the sampling error otherwise.
Result<std::optional<panoweld::align::AlignmentRefinement>> refine_alignment_from_recording(
    const std::filesystem::path& path, const panoweld::rig::Rig& rig, const std::function<bool()>& cancelled = {});

// The export's lens correction of a recording it read itself: the rotation of lens B, or nothing
// when the lenses already line up.
Result<std::optional<panoweld::geom::Mat3>> align_lenses_for_export(const std::filesystem::path& path,
                                                                    const panoweld::rig::Rig& rig,
                                                                    const std::function<bool()>& cancelled = {});

}  // namespace corvanta::video::insv_frames
