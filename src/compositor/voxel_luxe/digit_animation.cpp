/*
 * Turns changes in the shown value into mesh overrides for the pixel look. track_digit_changes
 * keeps one record per character in the DigitTracker and returns its age and direction;
 * glyph_overrides turns these into offsets, scales and brightness; apply_glyph_overrides hands the
 * list to the mesh pass. They are joined by index, so views, character ranges and value must
 * describe the same string. The tracker lives from frame to frame, while the overrides are rebuilt
 * on each call.
 */
#include "compositor/voxel_luxe/digit_animation.h"

#include <algorithm>
#include <cmath>

#include "compositor/voxel_luxe/support.h"
#include "core/utf8_scalars.h"
#include "kelvo/render/mesh_render_pass.h"

namespace corvanta::compositor::voxel_luxe {

namespace {

using Override = kelvo::render::MeshInstanceOverride;
// Full offset in y before a glyph settles: direction 1 enters from negative y, -1 from positive y.
constexpr float kDrop = -0.62f;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

struct Step {
    float y = 0;
    kelvo::render::Vec3 scale{1, 1, 1};
    float brightness = 1;
};

}  // namespace

// Records survive only while unit kind, character count and label text stay the same. "19" to "20"
// animates both characters; "99" to "100" rebuilds the records inactive, so nothing moves.
std::vector<DigitChangeView> track_digit_changes(DigitTracker& t, std::string_view value, const VoxelLuxeUnitLabel& unit,
                                                 float time) {
    const auto chars = utf8_scalars(value);
    const bool same =
        t.unit && *t.unit == unit.kind && t.count == chars.size() && (unit.kind != UnitLabelKind::Label || t.label == unit.text);
    if (same) {
        for (std::size_t i = 0; i < chars.size() && i < t.changes.size(); ++i) {
            auto& rec = t.changes[i];
            if (rec.character == chars[i]) continue;
            // Compared per character, without carry: 3 to 2 gives -1 and so does 9 to 0; a change
            // to or from a non-digit gives 1.
            rec.direction = is_digit(rec.character) && is_digit(chars[i]) && chars[i] < rec.character ? -1 : 1;
            rec.character = chars[i];
            rec.active = 1;
            rec.start = time;
        }
    } else {
        t.unit = unit.kind;
        t.label = unit.kind == UnitLabelKind::Label ? std::string(unit.text) : std::string();
        t.count = chars.size();
        t.changes.clear();
        for (char32_t c : chars) t.changes.push_back({0, 0.0f, c, 1});
    }
    std::vector<DigitChangeView> views;
    for (const auto& rec : t.changes) views.push_back({rec.active, rec.active ? time - rec.start : 0.0f, rec.direction});
    return views;
}

std::vector<Override> glyph_overrides(bool pixel_look, const VoxelLuxeContent& content, const VoxelLuxeControls& controls,
                                      const std::vector<DigitChangeView>& views, const CharacterRanges& ranges, double time) {
    const auto* metric = std::get_if<MetricContent>(&content);
    const auto mode = controls.pixel_animations;
    std::vector<Override> out;
    if (!pixel_look || !metric || mode == style::PixelAnimationAmount::Off) return out;
    // Points dim in the second half of each second: at 12.7 s they are dimmed, at 13.2 s not.
    const float f = static_cast<float>(time - std::trunc(time));
    const auto chars = utf8_scalars(metric->value);
    GlyphChangeList ages;
    for (const auto& v : views) ages.push_back(v.active ? std::optional<float>(v.age) : std::nullopt);
    auto window = [&](std::size_t i) { return glyph_change_window(i, ages, mode, metric->value); };
    auto direction = [&](std::size_t i) { return i < views.size() ? static_cast<float>(views[i].direction) : 1.0f; };
    auto emit = [&](std::size_t i, const Step& s) {
        for (std::size_t m = ranges[i].first; m < ranges[i].second; ++m)
            out.push_back({m, {0, s.y, 0}, s.scale, 0.0f, s.brightness});
    };
    for (std::size_t i = 0; i < chars.size() && i < ranges.size(); ++i) {
        if (chars[i] == U'.' && f >= 0.5f) emit(i, {0, {1, 1, 1}, 0.45f});
        if (mode == style::PixelAnimationAmount::Minimal) continue;
        const auto w = window(i);
        const float dir = direction(i);
        if (mode == style::PixelAnimationAmount::Standard) {
            if (!w.inside) continue;
            const float p = std::clamp(w.local_age / 0.14f, 0.0f, 1.0f);
            // Three held steps: for direction 1, ages 0, 0.05 and 0.10 give k = 0, 1, 2 and y =
            // -0.413, -0.207, 0. At 0 no override is sent.
            const float k = std::floor(3 * p);
            const float y = dir * kDrop * (1 - (k + 1) / 3);
            if (y != 0.0f) emit(i, {y, {1, 1, 1}, 1.0f});
            continue;
        }
        // Arcade.
        if (w.inside) {
            Step s{0, {1, 1, 1}, 1.35f};
            const float a = w.local_age;
            if (a <= 0) {
                s.y = dir * kDrop * (2.0f / 3.0f);
            } else {
                // Steps last 0.045 s: for direction 1, age 0.05 is step 1 at y = -0.207, age 0.10
                // is step 2, an overshoot to +0.074, and from 0.135 on the glyph is squashed at y
                // = 0.
                const float step = std::floor(a / 0.045f);
                if (step < 1)
                    s.y = dir * kDrop * (2.0f / 3.0f);
                else if (step < 2)
                    s.y = dir * kDrop * (1.0f / 3.0f);
                else if (step < 3)
                    s.y = dir * kDrop * -0.12f;
                else
                    s.scale = {1.1f, 0.85f, 1};
            }
            emit(i, s);
            continue;
        }
        // True in steps 1 and 2 of that character's roll. The size check also covers i + 1 past
        // the end.
        auto glowing = [&](std::size_t j) {
            if (j >= chars.size() || chars[j] == U'.') return false;
            const auto n = window(j);
            return n.inside && n.local_age >= 0.045f && n.local_age < 0.135f;
        };
        if ((i > 0 && glowing(i - 1)) || glowing(i + 1)) emit(i, {0, {1, 1, 1}, 1.12f});
    }
    return out;
}

void apply_glyph_overrides(kelvo::render::MeshRenderPass& pass, std::vector<Override> overrides, float flame) {
    kelvo::render::MeshHostControls controls;
    controls.rim_emission = {0.3725f, 0.8471f, 1.0f, std::isfinite(flame) ? flame : 0.0f};
    pass.set_host_controls(controls);
    // An empty list still goes out while the pass holds an older one; otherwise last frame's
    // offsets would stay.
    if (!overrides.empty() || !pass.instance_overrides().empty()) pass.set_instance_overrides(std::move(overrides));
}

}  // namespace corvanta::compositor::voxel_luxe
