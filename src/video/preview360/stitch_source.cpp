/*
 * Adapts a 360 preview source to the primitive's interface: create checks the rig once, and
 * params_at then evaluates the source at the given time and repacks the result.
 */
#include "video/preview360/stitch_source.h"

#include <algorithm>
#include <cstring>

#include "panoweld/calib/calibration.h"
#include "panoweld/nv12/shader_texts.h"

namespace corvanta::video::preview360 {

mpv::StitchParams to_primitive_params(const panoweld::rig::StitchParams& p) {
    mpv::StitchParams out;
    // The assert compares sizes only, so the lens fields must also keep the same order on both
    // sides for the raw copies below.
    static_assert(sizeof out.lens_a == sizeof p.lens_a && sizeof out.lens_b == sizeof p.lens_b);
    std::memcpy(out.lens_a.data(), &p.lens_a, sizeof out.lens_a);
    std::memcpy(out.lens_b.data(), &p.lens_b, sizeof out.lens_b);
    std::copy(p.c0.begin(), p.c0.end(), out.columns.begin());
    // Column n starts at index 4n, so c1[2] lands in columns[6].
    std::copy(p.c1.begin(), p.c1.end(), out.columns.begin() + 4);
    std::copy(p.c2.begin(), p.c2.end(), out.columns.begin() + 8);
    out.k = p.k;
    return out;
}

Result<std::shared_ptr<const PreviewStitchSource>> PreviewStitchSource::create(
    corvanta::video::rig_preview::PreviewSource source) {
    // Tested first because the next line, and later params_at, dereference the rig.
    if (!source.rig) return fail("360 recording has no prepared rig");
    if (!source.rig->calibration_usable()) return fail(panoweld::calib::kUnusableCalibration);
    return std::shared_ptr<const PreviewStitchSource>(new PreviewStitchSource(std::move(source)));
}

mpv::StitchParams PreviewStitchSource::params_at(double media_seconds) const {
    return to_primitive_params(source_(media_seconds));
}

std::string_view PreviewStitchSource::stitch_core() const { return panoweld::nv12::stitch_core(); }

}  // namespace corvanta::video::preview360
