#pragma once
// The Apex chronograph's dial text: the speed as glyph digits with one decimal, the unit and four
// scale labels; the needle moves by live overrides.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "kelvo/scene/scene.h"

namespace kelvo::apex_chronograph {

struct ApexFrame {
    std::optional<float> speed;
    float maximum = 60.0f;
    std::string unit;
};

// M: the maximum when above zero and finite, else 60.
float effective_maximum(float maximum);
// One decimal of max(speed, 0) (ties to even), or "--.-".
std::string speed_text(std::optional<float> speed);
// A whole number when exact, else two decimals without trailing zeros ("12.5", "7.25").
std::string scale_label_text(double value);

// Mesh entries, in scene order, whose node is named "Needle"; empty when there is none.
std::vector<std::uint64_t> needle_entries(const scene::RenderableScene& scene);
// Digits, the dot, the first decimal, the unit and the scale labels; fails only on a missing glyph.
// The unit's capitals are no lower than `least` (model units); scale labels that would be are left out.
tl::expected<void, std::string> place_dial_text(scene::RenderableScene& scene, const scene::RenderableScene& model,
                                                const std::string& speed, const std::string& unit, float maximum,
                                                float least = 0.0f, float pixel = 0.0f);

}  // namespace kelvo::apex_chronograph
