/*
 * Turns what the colour dialog returns into the text or colour value that a message carries, and
 * supplies dialog captions by slot number. An empty pick stays empty through both conversions,
 * which is how a cancel reaches the task templates. The caption functions share one bounds-checked
 * lookup.
 */
#include "app/tasks/color_tasks.h"

#include <array>
#include <cmath>

namespace corvanta::app::tasks {
namespace {
template <std::size_t N>
std::optional<std::string_view> pick(const std::array<std::string_view, N>& titles, std::uint8_t slot) {
    if (slot >= N) return std::nullopt;
    return titles[slot];
}

// Scales the byte to a 0..1 float and back, truncating instead of rounding; 255 becomes 1.0 and
// then 255 again. The two range checks keep the final cast within a byte.
std::uint8_t round_trip(std::uint8_t v) {
    float q = static_cast<float>(v) / 255.0f;
    float back = std::trunc(q * 255.0f);
    if (!(back > 0.0f)) return 0;
    if (back >= 255.0f) return 255;
    return static_cast<std::uint8_t>(back);
}
}  // namespace

ColorChooser zenity_color_chooser() {
    return [](const std::string& title, const std::string& hex) { return ui::show_color_dialog(title, hex); };
}

std::string color_text(ui::Rgb8 c) { return ui::hex_color({round_trip(c[0]), round_trip(c[1]), round_trip(c[2])}); }

std::optional<std::string> picked_color_text(const std::optional<ui::Rgb8>& picked) {
    if (!picked) return std::nullopt;
    return color_text(*picked);
}

// Takes the picked bytes directly, without the float round trip that the text form applies.
std::optional<ui::Color> picked_color(const std::optional<ui::Rgb8>& picked) {
    if (!picked) return std::nullopt;
    return ui::Color::rgb8((*picked)[0], (*picked)[1], (*picked)[2]);
}

std::optional<std::string_view> gauge_fill_color_title(std::uint8_t slot) {
    static constexpr std::array<std::string_view, 2> k{"Choose Gauge Fill Start Color", "Choose Gauge Fill End Color"};
    return pick(k, slot);
}

// Both tables use the same slot numbers, so the flag changes only the wording: slot 0 is "Choose
// 3D Digital Number Color", or "Upcoming segment color" for the elevation graph. Slot 5 and above
// give nothing in either case.
std::optional<std::string_view> three_d_digital_color_title(std::uint8_t slot, bool elevation_graph) {
    static constexpr std::array<std::string_view, 5> digital{"Choose 3D Digital Number Color", "Choose 3D Digital Label Color",
                                                             "Choose 3D Digital Side Color", "Choose 3D Digital Rim Color",
                                                             "Choose Elevation Label Color"};
    static constexpr std::array<std::string_view, 5> elevation{"Upcoming segment color", "Completed segment color",
                                                               "Beveled side color", "Rim/glow color", "ELEV label color"};
    return elevation_graph ? pick(elevation, slot) : pick(digital, slot);
}

std::optional<std::string_view> three_d_digital_splits_color_title(std::uint8_t slot) {
    static constexpr std::array<std::string_view, 6> k{
        "Choose 3D Digital Splits Panel Color",   "Choose 3D Digital Splits Title Color",
        "Choose 3D Digital Splits Row Color",     "Choose 3D Digital Splits Time Color",
        "Choose 3D Digital Splits Divider Color", "Choose 3D Digital Splits Active Color"};
    return pick(k, slot);
}

}  // namespace corvanta::app::tasks
