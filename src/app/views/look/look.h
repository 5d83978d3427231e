#pragma once
// The editor's colours, the button looks its views share, and its single-colour icons.
#include <string_view>

#include "ui/element.h"
#include "ui/style.h"

namespace corvanta::app::views::look {

inline constexpr ui::Color kBright{0.95f, 0.95f, 0.96f, 1};
inline constexpr ui::Color kSecondary{0.65f, 0.65f, 0.68f, 1};
inline constexpr ui::Color kMuted{0.45f, 0.45f, 0.48f, 1};
inline constexpr ui::Color kAccent{1.0f, 0.42f, 0.21f, 1};
inline constexpr ui::Color kBase{0.08f, 0.08f, 0.09f, 1};
inline constexpr ui::Color kPanel{0.11f, 0.11f, 0.12f, 1};
inline constexpr ui::Color kSurface{0.14f, 0.14f, 0.16f, 1};
inline constexpr ui::Color kHairline{0.2f, 0.2f, 0.22f, 1};
inline constexpr ui::Color kFieldBorder{0.28f, 0.28f, 0.31f, 1};

ui::ButtonStyle ghost_button(const ui::Theme&, ui::Status status);
ui::ButtonStyle secondary_button(const ui::Theme&, ui::Status status);
ui::ButtonStyle primary_button(const ui::Theme&, ui::Status status);
ui::PickListStyle dark_pick_list(const ui::Theme&, ui::PickListStatus status);

enum class Icon {
    Logo,
    Clapperboard,
    Route,
    Folder,
    Strava,
    Recover,
    Caret,
    CaretLeft,
    CaretRight,
    SkipBack,
    SkipForward,
    Play,
    Pause,
    Check,
    Cross,
    Warning,
    FilmStrip,
    Speaker,
    SpeakerMuted,
    Scissors,
    Crop
};
// The icon drawn in one colour at `size` pixels.
ui::Element icon(Icon which, float size, ui::Color colour);

// A text of the given size and colour with the views' line height.
ui::Element label(std::string text, float size, ui::Color colour);

}  // namespace corvanta::app::views::look
