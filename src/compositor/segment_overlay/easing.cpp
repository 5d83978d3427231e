/*
 * Clamps t, then bends it by the chosen curve; the result itself is not clamped, so ElasticOut and
 * BackOut pass 1 on their way and a caller must bear that.
 */
#include "compositor/segment_overlay/easing.h"

#include <cmath>
#include <numbers>

namespace corvanta::compositor::segment_overlay {

float apply_easing(SegmentEasing easing, float t) {
    if (!(t > 0.0f)) t = 0.0f;  // NaN too
    if (t > 1.0f) t = 1.0f;
    switch (easing) {
        case SegmentEasing::Linear: return t;
        case SegmentEasing::EaseIn: return t * t;
        case SegmentEasing::EaseOut: {
            const float u = 1.0f - t;
            return 1.0f - u * u;
        }
        case SegmentEasing::EaseInOut: {
            if (t < 0.5f) return 2.0f * t * t;
            // Both halves meet at one half: at t = 0.5, u is 1 and this gives 1 - 1/2 = 0.5, as
            // 2t² does.
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u / 2.0f;
        }
        case SegmentEasing::CubicIn: return t * t * t;
        case SegmentEasing::CubicOut: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case SegmentEasing::CubicInOut: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u / 2.0f;
        }
        case SegmentEasing::BounceOut: {
            // Scales each parabola to touch 1 where the next begins: at t = 4/11, n x 16/121 = 1,
            // and the second arc starts at 0.25 + 0.75 = 1.
            constexpr float n = 7.5625f;
            if (t < 0.36363637f) return n * t * t;
            if (t < 0.72727275f) {
                const float u = t - 0.54545456f;
                return n * u * u + 0.75f;
            }
            if (t < 0.90909094f) {
                const float u = t - 0.8181818f;
                return n * u * u + 0.9375f;
            }
            const float u = t - 0.95454544f;
            return n * u * u + 0.984375f;
        }
        case SegmentEasing::ElasticOut: {
            if (t == 0.0f) return 0.0f;
            // Without this the curve would end at about 1.0005, the sine's remainder.
            if (t == 1.0f) return 1.0f;
            constexpr float c4 = 2.0f * std::numbers::pi_v<float> / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c4) + 1.0f;
        }
        case SegmentEasing::BackOut: {
            const float u = t - 1.0f;
            // Peaks near 1.1 at about t = 0.58, then settles back to 1.
            return 1.0f + 2.70158f * u * u * u + 1.70158f * u * u;
        }
    }
    // A value no case matches moves linearly.
    return t;
}

}  // namespace corvanta::compositor::segment_overlay
