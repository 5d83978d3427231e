#pragma once
// The preview's stitch source for a 360 clip: the rig's per-frame parameters, as the video
// primitive asks for them, with the stitch library's own shader core.
#include <memory>
#include <string_view>

#include "core/result.h"
#include "video/mpv/primitive.h"
#include "video/rig_preview/preview_source.h"

namespace corvanta::video::preview360 {

// The same numbers in the primitive's layout.
[[nodiscard]] mpv::StitchParams to_primitive_params(const panoweld::rig::StitchParams& p);

class PreviewStitchSource final : public mpv::StitchSource {
public:
    // Fails without a rig, or for a rig whose calibration would draw every picture black.
    [[nodiscard]] static Result<std::shared_ptr<const PreviewStitchSource>> create(
        corvanta::video::rig_preview::PreviewSource source);

    [[nodiscard]] mpv::StitchParams params_at(double media_seconds) const override;
    [[nodiscard]] std::string_view stitch_core() const override;
    [[nodiscard]] bool cpu_stitchable() const override { return true; }
    [[nodiscard]] const corvanta::video::rig_preview::PreviewSource& source() const { return source_; }

private:
    explicit PreviewStitchSource(corvanta::video::rig_preview::PreviewSource source) : source_(std::move(source)) {}
    corvanta::video::rig_preview::PreviewSource source_;
};

}  // namespace corvanta::video::preview360
