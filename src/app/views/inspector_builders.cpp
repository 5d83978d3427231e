#include "app/views/inspector_builders.h"

#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <string_view>
#include <vector>

#include "app/message/style_message.h"

namespace corvanta::app::views {

namespace {
constexpr std::array<std::string_view, 5> kVoxelLuxeLabels{"Off", "Minimal", "Subtle", "Balanced", "Strong"};
constexpr std::array<std::string_view, 4> kPixelAnimationLabels{"Off", "Minimal", "Standard", "Arcade"};
constexpr std::array<std::string_view, 3> kPixelFontLabels{"Classic", "Bitline", "Upheaval"};

// `make(id, value)` builds the message of one choice.
template <class Enum, std::size_t N, class Make>
ui::Element choice_picker(const std::array<std::string_view, N>& labels, ElementId id, Enum current, Make make) {
    std::vector<Enum> options;
    for (std::size_t i = 0; i < N; ++i) options.push_back(static_cast<Enum>(i));
    auto list = ui::pick_list_of(
        options, std::optional<Enum>(current), [&labels](Enum e) { return std::string(labels[static_cast<std::size_t>(e)]); },
        [id, make](Enum e) { return Message(make(id, static_cast<std::uint8_t>(e))); });
    list.width(150).size(12).line_height(1.3f).padding(ui::Padding(4, 8));
    return list;
}
}  // namespace

ui::Element three_d_digital_shadow_picker(ElementId id, VoxelLuxeAmount current) {
    return choice_picker(kVoxelLuxeLabels, id, current, [](ElementId i, std::uint8_t v) {
        return StyleMessage::Choose{StyleChoice::ChangeThreeDDigitalShadow, i, v};
    });
}

ui::Element three_d_digital_reflection_picker(ElementId id, VoxelLuxeAmount current) {
    return choice_picker(kVoxelLuxeLabels, id, current, [](ElementId i, std::uint8_t v) {
        return StyleMessage::Choose{StyleChoice::ChangeThreeDDigitalReflection, i, v};
    });
}

ui::Element retro_pixel_animations_picker(ElementId id, PixelAnimationAmount current) {
    return choice_picker(kPixelAnimationLabels, id, current, [](ElementId i, std::uint8_t v) {
        return StyleMessage::Choose{StyleChoice::ChangeRetroPixelAnimations, i, v};
    });
}

ui::Element pixel_font_picker(ElementId id, PixelFontChoice current) {
    return choice_picker(kPixelFontLabels, id, current, [](ElementId i, std::uint8_t v) {
        return StyleMessage::Choose{StyleChoice::ChangeRetroPixelFont, i, v};
    });
}

std::string scale_factor_label(float factor) {
    std::string s = fmt::format("{:.2f}", static_cast<double>(factor));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.push_back('0');
    return s + "x";
}

std::string zoom_offset_label(std::int8_t offset) {
    if (offset == 0) return "Auto";
    if (offset > 0) return fmt::format("+{}", offset);
    return fmt::format("-{}", std::abs(static_cast<int>(offset)));
}

ui::ContainerStyle animation_card_style(bool hovered, bool selected) {
    ui::ContainerStyle s;
    s.background = hovered ? ui::Color{0.14f, 0.14f, 0.16f, 1} : ui::Color{0.18f, 0.18f, 0.20f, 1};
    s.border = selected ? ui::Border{ui::Color{1.0f, 0.42f, 0.21f, 1}, 2, ui::Radius(6)}
                        : ui::Border{ui::Color{0.20f, 0.20f, 0.22f, 1}, 1, ui::Radius(6)};
    return s;
}

}  // namespace corvanta::app::views
