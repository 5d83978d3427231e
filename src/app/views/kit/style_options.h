#pragma once
// Option lists of the style picker, one template over a traits table per enumeration: each value
// has its shown label and the look it stands for, and an icon set turns looks into icons.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/message/message.h"
#include "app/views/kit/style_picker.h"
#include "compositor/style/style_enums.h"
#include "compositor/style_records/theme_type.h"

namespace corvanta::app::views {

// What an option's value looks like, for its icon.
enum class Look : std::uint8_t {
    Modern,
    Gradient,
    Led,
    Cyberpunk,
    Minimal,
    Editorial,
    RaceBroadcast,
    ThreeD,
    RetroPixel,
    Apex,
    Anime,
    Photo,
    Plain
};

// How a member draws its option icons.
struct IconSet {
    enum class Rule : std::uint8_t { None, Looks, ClockLooks, Same } rule = Rule::None;
    std::string_view icon;  // Looks: the "Modern" (and plain) icon; Same: the icon of every option

    static IconSet none() { return {}; }
    static IconSet looks(std::string_view modern) { return {Rule::Looks, modern}; }
    // As looks, with the document page also for "Race Broadcast" and "3D Digital".
    static IconSet clock_looks(std::string_view modern) { return {Rule::ClockLooks, modern}; }
    static IconSet same(std::string_view icon) { return {Rule::Same, icon}; }
};
[[nodiscard]] std::optional<std::string_view> icon_for(const IconSet& set, Look look);

template <class E>
struct StyleOptionTraits;

#define CV_STYLE_TRAITS(E)                      \
    template <>                                 \
    struct StyleOptionTraits<E> {               \
        static std::string_view label(E value); \
        static Look look(E value);              \
    };
CV_STYLE_TRAITS(compositor::style::MetricStyle)
CV_STYLE_TRAITS(compositor::style::SpeedometerStyle)
CV_STYLE_TRAITS(compositor::style::MiniMapStyle)
CV_STYLE_TRAITS(compositor::style::ElevationGraphStyle)
CV_STYLE_TRAITS(compositor::style::HrGraphStyle)
CV_STYLE_TRAITS(compositor::style::PowerGraphStyle)
CV_STYLE_TRAITS(compositor::style::SplitsStyle)
CV_STYLE_TRAITS(compositor::style::CompassStyle)
CV_STYLE_TRAITS(compositor::style::GForceStyle)
CV_STYLE_TRAITS(compositor::style::LeanAngleStyle)
CV_STYLE_TRAITS(compositor::style::MotorsportPanelStyle)
CV_STYLE_TRAITS(compositor::style::MiniMapRouteWidth)
CV_STYLE_TRAITS(compositor::style::SectorReference)
CV_STYLE_TRAITS(compositor::style::TileMapStyle)
CV_STYLE_TRAITS(compositor::style::SpeedUnit)
CV_STYLE_TRAITS(compositor::segment_overlay::ThemeType)
#undef CV_STYLE_TRAITS

// The first `count` values of an enumeration, in value order.
template <class E>
std::vector<E> first_values(std::size_t count) {
    std::vector<E> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<E>(i));
    return out;
}

// One option per offered value, in order, marked when it equals the current value.
template <class E>
std::vector<StyleOptionItem> style_options(std::span<const E> offered, std::optional<E> current,
                                           const std::function<Message(E)>& make, const IconSet& icons) {
    std::vector<StyleOptionItem> out;
    out.reserve(offered.size());
    for (E value : offered) {
        StyleOptionItem item{make(value), StyleOptionTraits<E>::label(value), std::nullopt,
                             icon_for(icons, StyleOptionTraits<E>::look(value)), current && *current == value};
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace corvanta::app::views
