#include "compositor/renders/training_readouts.h"

#include <cmath>

#include <fmt/format.h>

#include "compositor/renders/training_inputs.h"
#include "core/numeric.h"

namespace corvanta::compositor::renders {

MetricText resolve_average_power(const ReadoutInputs& in, const layout::OverlayElement& element) {
    static const style::OverlayStyles defaults;
    const style::OverlayStyles& st = in.styles ? *in.styles : defaults;
    MetricText m{"AVG", "--", "watts", {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f};
    const TrainingReading* r = average_power_sample(TrainingSlots::of(in), st, element);
    if (r == nullptr || !(r->average_power > 0.0f)) return m;
    const float p = r->average_power;
    m.value = fmt::format("{}", round_half_away_i32(p));
    const float ftp = in.ftp ? static_cast<float>(*in.ftp) : 0.0f;
    // The cap is 1.2, not 1: the looks that draw a gauge apply their own limit on top.
    if (ftp > 0.0f) m.fraction = std::fmin(p / ftp, 1.2f);
    return m;
}

}  // namespace corvanta::compositor::renders
