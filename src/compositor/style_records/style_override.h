#pragma once
// An element's own choice of one style family: {"type": <family>, "style": <look>}, with no
// "style" for the angular side gauge.
#include <cstdint>
#include <string_view>
#include <variant>

#include "compositor/style/style_enums.h"
#include "compositor/style_records/theme_type.h"
#include "core/json/codec.h"

namespace corvanta::compositor::style {

enum class StyleOverrideKind : std::uint8_t {
    AngularSideGauge,
    Speedometer,
    Metric,
    Splits,
    ElevationGraph,
    MiniMap,
    SegmentTheme
};
inline constexpr std::string_view kStyleOverrideKindTexts[] = {"AngularSideGauge", "Speedometer", "Metric",      "Splits",
                                                               "ElevationGraph",   "MiniMap",     "SegmentTheme"};
constexpr json::EnumTable<StyleOverrideKind> enum_table(StyleOverrideKind) { return {"StyleOverride", kStyleOverrideKindTexts}; }

struct AngularSideGaugeLook {
    bool operator==(const AngularSideGaugeLook&) const = default;
};

struct StyleOverride {
    // Alternatives in the order of StyleOverrideKind.
    using Payload = std::variant<AngularSideGaugeLook, SpeedometerStyle, MetricStyle, SplitsStyle, ElevationGraphStyle,
                                 MiniMapStyle, segment_overlay::ThemeType>;
    Payload payload;

    [[nodiscard]] StyleOverrideKind kind() const { return static_cast<StyleOverrideKind>(payload.index()); }
    bool operator==(const StyleOverride&) const = default;
};

// Reads from a parsed value (the element reader hands over the "style_override" value) and, for
// documents, from text through a parsed value; errors of the text path stand after the value.
struct StyleOverrideCodec {
    static bool read(json::Reader& r, StyleOverride& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, StyleOverride& out);
    static void write(json::Writer& w, const StyleOverride& v);
};

}  // namespace corvanta::compositor::style
