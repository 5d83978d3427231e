#pragma once
// Where an export rotates, flips, crops and scales its source: in the clip's FFmpeg filter graph
// (threaded, then the overlay is blended on the CPU) or in the GPU compositing pass.
#include <optional>
#include <string>

namespace corvanta::export_::job {

struct TransformFacts {
    bool legacy_path = false;  // the adapter probe asked for CPU compositing
    bool hdr = false;
    // The probed adapter is a software rasteriser; none when no adapter could be probed.
    std::optional<bool> software_adapter;
    bool gpu_drawn_elements = false;  // visible elements only the GPU pass draws
};

struct TransformChoice {
    bool gpu_transform = false;
    std::string reason;
};

// A hardware adapter keeps the GPU pass; on a software renderer the filter graph is several times
// faster, and GPU-drawn looks are drawn alone and blended on the CPU. Without a probed adapter,
// GPU-drawn elements keep the GPU pass.
[[nodiscard]] TransformChoice choose_transform_placement(const TransformFacts& facts);

}  // namespace corvanta::export_::job
