/*
 * Builds the quantised record of what a layer is drawn from and compares it with the kept one, so
 * an equal record skips the redraw.
 */
#include "compositor/headless/frame_signature.h"

#include "core/numeric.h"

namespace corvanta::compositor::headless {

std::uint32_t quantise_single(float v) noexcept {
    // the product is formed in single precision, as the input is
    return saturating_cast<std::uint32_t>(static_cast<double>(v * 1000.0f));
}

std::int64_t quantise_double(double v) noexcept { return saturating_cast<std::int64_t>(v * 1000.0); }

OverlayFrameSignature make_frame_signature(std::optional<telemetry::TelemetryPoint> sample, float single,
                                           const std::array<double, 4>& doubles, const std::optional<SignatureAux>& aux) {
    OverlayFrameSignature sig;
    sig.sample = std::move(sample);
    sig.quantised_single = quantise_single(single);
    for (std::size_t i = 0; i < doubles.size(); ++i) sig.quantised_doubles[i] = quantise_double(doubles[i]);
    sig.aux = aux.value_or(SignatureAux{});
    return sig;
}

bool LayerRedrawGate::needs_redraw(const OverlayFrameSignature& next) {
    // The first call has nothing kept and so answers true.
    if (kept_ && *kept_ == next) return false;
    // Stored before the caller draws: asking twice about one frame answers true, then false,
    // unless its sample holds a NaN.
    kept_ = next;
    return true;
}

}  // namespace corvanta::compositor::headless
