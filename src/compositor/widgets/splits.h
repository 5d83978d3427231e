#pragma once
// The splits panel: pace of the most recent kilometre or mile splits, the split in progress and
// the change from the split before, in five looks (three_d_digital is drawn on the GPU).
#include <optional>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "telemetry/profiles/splits_profile.h"

namespace corvanta::compositor::drawing {

struct SplitsView {
    std::vector<telemetry::Split> recent;     // oldest first; at most 4 with a split in progress, else 5
    std::optional<telemetry::Split> current;  // the split in progress
    std::string unit_label;                   // "KM" or "MI"
};

[[nodiscard]] SplitsView recent_splits_view(const telemetry::SplitsReading& sample, std::string unit_label);

void draw_splits(DrawTarget& frame, const RectF& rect, const std::optional<SplitsView>& view, float opacity,
                 style::SplitsStyle look, Rgba gradient_accent_color, bool theme_background, const ElementStyleContext& context);

namespace splits {

// "4:10" per unit; "--:--" below 0.5 m/s, slower than 20:00 per unit or not finite.
[[nodiscard]] std::string format_pace(double speed_mps, std::string_view unit_label);

// The change column: "LIVE", "—", or an arrow, a blank and whole seconds.
enum class Change : std::uint8_t { Live, Even, Faster, Slower };
struct ChangeText {
    Change kind = Change::Even;
    std::int64_t seconds = 0;
};
[[nodiscard]] ChangeText change_of(const telemetry::Split& split, bool in_progress);
[[nodiscard]] std::string change_text(const ChangeText& change, std::string_view down, std::string_view up);

void draw_modern(DrawTarget& frame, const RectF& rect, const SplitsView& view, float opacity, bool dark_background,
                 const ElementStyleContext& context);
void draw_modern_awaiting(DrawTarget& frame, const RectF& rect, std::string_view unit_label, float opacity,
                          const ElementStyleContext& context);
void draw_cyberpunk(DrawTarget& frame, const RectF& rect, const SplitsView& view, float opacity, bool dark_background,
                    const ElementStyleContext& context);
void draw_cyberpunk_awaiting(DrawTarget& frame, const RectF& rect, std::string_view unit_label, float opacity,
                             const ElementStyleContext& context);

}  // namespace splits
}  // namespace corvanta::compositor::drawing
