#include "export/job/clip_pictures.h"

#include <cstdint>

namespace corvanta::export_::job {

std::vector<ClipPicture> clip_pictures(const ExportJob& job) {
    std::vector<ClipPicture> out;
    if (job.clips.empty() || job.aspect_ratio != ExportAspectRatio::Original) return out;
    const auto& first = job.clips.front();
    const std::uint32_t fw = first.output_width, fh = first.output_height;
    if (fw == 0 || fh == 0 || first.kind != ExportClip::Kind::Regular) return out;
    const double frame_aspect = double(fw) / double(fh);
    for (const auto& c : job.clips) {
        if (c.kind != ExportClip::Kind::Regular || c.output_width == 0 || c.output_height == 0) continue;
        if (std::uint64_t(c.output_width) * fh == std::uint64_t(c.output_height) * fw) continue;
        // The picture's rectangle as the preview letterboxes it (the decoder's fitting filter puts
        // the pixels within a pixel of it, on even sizes).
        const double aspect = double(c.output_width) / double(c.output_height);
        const double w = aspect > frame_aspect ? 1.0 : aspect / frame_aspect;
        const double h = aspect > frame_aspect ? frame_aspect / aspect : 1.0;
        compositor::headless::ReferenceViewport v;
        v.width = c.output_width;
        v.height = c.output_height;
        v.origin_x = float(-(1.0 - w) / 2.0 / w);
        v.origin_y = float(-(1.0 - h) / 2.0 / h);
        v.extent_x = float(1.0 / w);
        v.extent_y = float(1.0 / h);
        out.push_back({c.timeline_start, c.timeline_start + (c.source_end - c.source_start), v});
    }
    return out;
}

std::optional<compositor::headless::ReferenceViewport> clip_picture_at(std::span<const ClipPicture> pictures, double t) {
    for (const auto& p : pictures)
        if (t >= p.start && t < p.end) return p.viewport;
    return std::nullopt;
}

}  // namespace corvanta::export_::job
