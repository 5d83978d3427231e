#pragma once
// The result celebration played from a canvas's Lottie cache.
#include "compositor/canvas/lottie_cache.h"
#include "compositor/segment_overlay/components/celebration.h"

namespace corvanta::compositor::renders {

class LottieCelebrationPlayer final : public drawing::CelebrationPlayer {
public:
    explicit LottieCelebrationPlayer(overlay::LottieCache& cache) : cache_(cache) {}
    // Held on the last frame after the end; shrunk to the square once per frame change.
    [[nodiscard]] std::optional<drawing::CelebrationImage> frame(const std::string& key, double t, float opacity,
                                                                 std::uint32_t side) const override;

private:
    overlay::LottieCache& cache_;
};

}  // namespace corvanta::compositor::renders
