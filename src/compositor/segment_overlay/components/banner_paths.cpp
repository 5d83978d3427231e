/*
 * Turns gradient samples into an open line or a closed area; both place their points through the
 * same helper, so the line runs exactly along the area's top edge.
 */
#include "compositor/segment_overlay/components/banner_paths.h"

namespace corvanta::compositor::segment_overlay::components::banner {

namespace {
// Range must not be zero. With y0 = 10 and h = 100 the minimum lands at 110 and minimum + range at
// 25, leaving the top 15 % free.
drawing::PointF place(std::size_t i, float v, float minimum, float range, float x0, float y0, float h, float dx) {
    return {x0 + static_cast<float>(i) * dx, y0 + h - 0.85f * h * (v - minimum) / range};
}
}  // namespace

drawing::Path profile_line_path(std::span<const float> profile, float minimum, float range, float x0, float y0, float h,
                                float dx) {
    drawing::PathBuilder b;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto q = place(i, profile[i], minimum, range, x0, y0, h, dx);
        if (i == 0)
            b.move_to(q);
        else
            b.line_to(q);
    }
    return std::move(b).build();
}

drawing::Path profile_path(std::span<const float> profile, float minimum, float range, float x0, float y0, float w, float h,
                           float dx) {
    drawing::PathBuilder b;
    b.move_to({x0, y0 + h});
    for (std::size_t i = 0; i < profile.size(); ++i) b.line_to(place(i, profile[i], minimum, range, x0, y0, h, dx));
    // Meets the last sample's x only if w equals dx times the number of gaps.
    b.line_to({x0 + w, y0 + h});
    return std::move(b.close()).build();
}

}  // namespace corvanta::compositor::segment_overlay::components::banner
