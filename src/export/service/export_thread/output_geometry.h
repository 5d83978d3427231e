#pragma once
// The crop of the source, its size after rotation, and the exported frame size.
#include <cstdint>

#include "export/export_job.h"

namespace corvanta::export_::service::export_thread::job {

struct OutputGeometry {
    bool crop_enabled = false;
    // The even pixels of the stored (unrotated) source frame that hold the kept window.
    std::uint32_t crop_width = 0;
    std::uint32_t crop_height = 0;
    std::uint32_t crop_x = 0;
    std::uint32_t crop_y = 0;
    std::uint32_t display_width = 0;  // the kept part after rotation
    std::uint32_t display_height = 0;
    // A fixed aspect's family size as named (1080 x 1350 at 4:5); any other size rounded down, the
    // width to a multiple of 8 and the height to a multiple of 4.
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    // With a crop, the part of the stored frame the output shows, exactly of the output's shape (the
    // window the preview keeps): the crop holds it and the scale to the output cuts it out, so its
    // edges are rounded at the output's pixels, not the source's.
    double kept_x = 0, kept_y = 0, kept_width = 0, kept_height = 0;
    bool operator==(const OutputGeometry&) const = default;
};

[[nodiscard]] OutputGeometry compute_output_geometry(std::uint32_t stored_width, std::uint32_t stored_height,
                                                     std::uint32_t display_width, std::uint32_t display_height,
                                                     std::int32_t rotation, ExportAspectRatio aspect, float reframe_x,
                                                     float reframe_y, const ExportResolution& resolution);

}  // namespace corvanta::export_::service::export_thread::job
