/*
 * Chooses the gradient stops for a metric from its label. A palette with an id other than
 * "default" supplies its own stops whatever the label; otherwise suffix tests for heart rate and
 * power come first, then a table of exact labels, then a plain ramp.
 */
#include "compositor/palettes/metric_ramps.h"

namespace corvanta::compositor::drawing::palettes {

namespace {
// In this and the following ramps the first number of each stop rises from 0 to 1; keep that order
// when adding stops.
constexpr ColorStop kPlain[] = {{0.0f, 0.6f, 0.6f, 0.65f}, {1.0f, 0.4f, 0.4f, 0.5f}};
constexpr ColorStop kHeartRate[] = {{0.0f, 0.549f, 0.706f, 0.745f},
                                    {0.5f, 0.314f, 0.627f, 0.706f},
                                    {0.75f, 0.706f, 0.314f, 0.627f},
                                    {0.9f, 0.784f, 0.157f, 0.314f},
                                    {1.0f, 0.863f, 0.118f, 0.235f}};
constexpr ColorStop kPower[] = {{0.0f, 0.549f, 0.667f, 0.549f}, {0.4f, 0.314f, 0.627f, 0.314f},  {0.6f, 0.784f, 0.706f, 0.196f},
                                {0.8f, 0.824f, 0.471f, 0.157f}, {0.95f, 0.784f, 0.157f, 0.157f}, {1.0f, 0.863f, 0.118f, 0.118f}};
constexpr ColorStop kGrade[] = {
    {0.0f, 0.4f, 0.83f, 0.88f}, {0.4f, 1.0f, 0.65f, 0.3f}, {0.7f, 1.0f, 0.42f, 0.165f}, {1.0f, 1.0f, 0.25f, 0.15f}};
constexpr ColorStop kCadence[] = {{0.0f, 0.627f, 0.627f, 0.667f}, {0.5f, 0.471f, 0.471f, 0.549f}, {1.0f, 0.353f, 0.353f, 0.431f}};
constexpr ColorStop kElevation[] = {
    {0.0f, 0.3f, 0.7f, 0.65f}, {0.5f, 0.4f, 0.8f, 0.45f}, {0.8f, 0.85f, 0.7f, 0.25f}, {1.0f, 1.0f, 0.55f, 0.2f}};
constexpr ColorStop kTemperature[] = {
    {0.0f, 0.3f, 0.55f, 0.85f}, {0.4f, 0.4f, 0.83f, 0.88f}, {0.6f, 1.0f, 0.65f, 0.3f}, {1.0f, 0.863f, 0.118f, 0.235f}};
constexpr ColorStop kDistance[] = {{0.0f, 0.3f, 0.55f, 0.85f}, {0.5f, 0.25f, 0.7f, 0.75f}, {1.0f, 0.2f, 0.8f, 0.65f}};
constexpr ColorStop kTime[] = {{0.0f, 0.25f, 0.75f, 0.55f}, {0.5f, 0.2f, 0.65f, 0.75f}, {1.0f, 0.3f, 0.55f, 0.85f}};

// Only views: the arrays have static storage, so the spans handed out stay valid for the whole
// run.
struct Exact {
    std::string_view label;
    std::span<const ColorStop> stops;
};
constexpr Exact kExact[] = {{"GRADE", kGrade},   {"CAD", kCadence},       {"ELEV", kElevation}, {"TEMP", kTemperature},
                            {"LEFT", kDistance}, {"TRAVELED", kDistance}, {"ELAPSED", kTime},   {"REMAINING", kTime}};
}  // namespace

// When the palette's own stops are returned, the span lasts only as long as the storage behind
// them.
std::span<const ColorStop> default_palette_for_metric(const GradientPalette& palette, std::string_view label) {
    if (palette.id != "default") return palette.stops;
    // The space in the suffix keeps to whole words: "MAX HR" matches, "THR" does not.
    if (label == "HR" || label.ends_with(" HR")) return kHeartRate;
    if (label == "POWER" || label.ends_with(" POWER") || label.ends_with(" PWR")) return kPower;
    // The whole label must match, case included, so "AVG GRADE" gets the plain ramp.
    for (const auto& e : kExact)
        if (label == e.label) return e.stops;
    return kPlain;
}

}  // namespace corvanta::compositor::drawing::palettes
