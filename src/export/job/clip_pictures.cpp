/*
 * Places clips of another shape inside the first clip's frame. framed_picture answers for a single
 * clip and one set of export settings: it gets the output geometry for the first clip's frame,
 * then asks the fitting filter's own helper where the picture lands. clip_pictures walks a whole
 * job and lists the clips that need a viewport of their own, and clip_picture_at looks an instant
 * up in that list. Both builders use the same shape test and letterbox arithmetic. Nothing is kept
 * between calls.
 */
#include "export/job/clip_pictures.h"

#include <cstdint>

#include "export/job/sampling.h"
#include "export/service/export_thread/output_geometry.h"
#include "export/service/utils/filter_utils.h"

namespace corvanta::export_::job {

namespace {

// The share of a frame of frame_aspect's width and height a picture of `aspect` takes, letterboxed in
// its middle as the preview letterboxes it (the fitting filter puts each edge within a pixel of it).
struct Letterbox {
    double w = 1.0, h = 1.0;
};
// The wider of the two shapes decides which side is filled: a 1440 x 1080 clip in a 1920 x 1080
// frame has 1.333 against 1.778, so it takes w = 0.75 and h = 1.
Letterbox letterboxed(double aspect, double frame_aspect) {
    return aspect > frame_aspect ? Letterbox{1.0, frame_aspect / aspect} : Letterbox{aspect / frame_aspect, 1.0};
}

// Compared by cross products in 64 bits, so no rounding can tell equal shapes apart: 1280 x 720
// and 1920 x 1080 both give 1382400.
bool same_shape(std::uint32_t w, std::uint32_t h, std::uint32_t fw, std::uint32_t fh) {
    return std::uint64_t(w) * fh == std::uint64_t(h) * fw;
}

}  // namespace

FramedPicture framed_picture(std::uint32_t first_width, std::uint32_t first_height, std::uint32_t clip_width,
                             std::uint32_t clip_height, ExportAspectRatio aspect, float reframe_x, float reframe_y,
                             const ExportResolution& resolution) {
    // A size with one side zero counts as unknown as a whole, so a real side is never paired with
    // a default one.
    const std::uint32_t fw = first_width && first_height ? first_width : 1920;
    const std::uint32_t fh = first_width && first_height ? first_height : 1080;
    const std::uint32_t cw = clip_width && clip_height ? clip_width : fw;
    const std::uint32_t ch = clip_width && clip_height ? clip_height : fh;
    const auto g =
        service::export_thread::job::compute_output_geometry(fw, fh, fw, fh, 0, aspect, reframe_x, reframe_y, resolution);
    namespace fu = service::utils::filter_utils;
    std::optional<fu::Window> kept;
    if (g.crop_enabled) kept = fu::Window{g.kept_x, g.kept_y, g.kept_width, g.kept_height};
    FramedPicture out;
    out.width = g.output_width;
    out.height = g.output_height;
    const double ow = out.width ? out.width : 1, oh = out.height ? out.height : 1;
    const auto p = fu::placed_picture({cw, ch, fw, fh}, kept, out.width, out.height);
    out.picture = {float(p.left / ow), float(p.top / oh), float((p.right - p.left) / ow), float((p.bottom - p.top) / oh)};
    if (aspect == ExportAspectRatio::Original && !same_shape(cw, ch, fw, fh)) {
        const auto [w, h] = letterboxed(double(cw) / double(ch), double(fw) / double(fh));
        out.layout = {float((1.0 - w) / 2.0), float((1.0 - h) / 2.0), float(w), float(h)};
    }
    return out;
}

std::vector<ClipPicture> clip_pictures(const ExportJob& job) {
    std::vector<ClipPicture> out;
    if (job.clips.empty() || job.aspect_ratio != ExportAspectRatio::Original) return out;
    const auto& first = job.clips.front();
    const std::uint32_t fw = first.output_width, fh = first.output_height;
    if (fw == 0 || fh == 0 || first.kind != ExportClip::Kind::Regular) return out;
    const double frame_aspect = double(fw) / double(fh);
    for (const auto& c : job.clips) {
        if (c.kind != ExportClip::Kind::Regular || c.output_width == 0 || c.output_height == 0) continue;
        if (same_shape(c.output_width, c.output_height, fw, fh)) continue;
        const auto [w, h] = letterboxed(double(c.output_width) / double(c.output_height), frame_aspect);
        // The viewport is the inverse of the letterbox: the whole frame measured in units of the
        // clip's picture. For w = 0.75 the frame starts at -0.167 and is 1.333 wide, so the
        // picture itself covers 0 to 1.
        compositor::headless::ReferenceViewport v;
        v.width = c.output_width;
        v.height = c.output_height;
        v.origin_x = float(-(1.0 - w) / 2.0 / w);
        v.origin_y = float(-(1.0 - h) / 2.0 / h);
        v.extent_x = float(1.0 / w);
        v.extent_y = float(1.0 / h);
        out.push_back({c.timeline_start, sampling::clip_timeline_end(c), v});
    }
    return out;
}

std::optional<compositor::headless::ReferenceViewport> clip_picture_at(std::span<const ClipPicture> pictures, double t) {
    // The end is exclusive, so at a cut the later clip's picture is taken.
    for (const auto& p : pictures)
        if (t >= p.start && t < p.end) return p.viewport;
    return std::nullopt;
}

}  // namespace corvanta::export_::job
