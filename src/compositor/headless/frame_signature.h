#pragma once
// What an overlay layer was drawn from. A path that keeps its last layer redraws only when the
// new frame's signature differs; floating inputs are kept to thousandths so jitter below that
// does not force a redraw.
#include <array>
#include <cstdint>
#include <optional>

#include "telemetry/point.h"

namespace corvanta::compositor::headless {

struct SignatureAux {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint8_t c = 0;
    bool operator==(const SignatureAux&) const = default;
};

struct OverlayFrameSignature {
    std::optional<telemetry::TelemetryPoint> sample;
    std::uint32_t quantised_single = 0;
    std::array<std::int64_t, 4> quantised_doubles{};
    SignatureAux aux;  // all 0 when the frame has no auxiliary input

    // Samples compare with the sample equality (NaN channels never match).
    bool operator==(const OverlayFrameSignature&) const = default;
};

// x 1000, truncated toward zero; NaN gives 0; saturated at the type's range.
[[nodiscard]] std::uint32_t quantise_single(float v) noexcept;
[[nodiscard]] std::int64_t quantise_double(double v) noexcept;

[[nodiscard]] OverlayFrameSignature make_frame_signature(std::optional<telemetry::TelemetryPoint> sample, float single,
                                                         const std::array<double, 4>& doubles,
                                                         const std::optional<SignatureAux>& aux);

// Keeps the signature of the layer drawn last; `needs_redraw` answers for a new frame and
// remembers it when it must be drawn.
class LayerRedrawGate {
public:
    [[nodiscard]] bool needs_redraw(const OverlayFrameSignature& next);

private:
    std::optional<OverlayFrameSignature> kept_;
};

}  // namespace corvanta::compositor::headless
