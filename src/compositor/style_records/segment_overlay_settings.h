/*
 * Holds the look of the segment overlays as plain value structs that are read from and written to
 * JSON. The enums at namespace level each come with a table of texts and an enum_table overload,
 * and most structs with a record_spec overload, so the JSON code finds the description from the
 * type alone. The two celebration types whose content depends on a kind have codec structs
 * instead. SegmentOverlayTheme gathers the banner, progress, result and colour settings, and
 * ProjectSegmentOverlay wraps an optional theme for a project.
 */
#pragma once
// Settings of the segment overlays (banner, progress bar, result card with its celebration), the
// segment overlay theme with its colours, and a project's segment-overlay record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compositor/style_records/theme_type.h"
#include "core/json/record.h"

namespace corvanta::compositor::segment_overlay {

// The texts below are paired with the enumerators by position, since the table is given no
// enumerator values: Top is 0 and takes the first text, Bottom is 1 and takes the second. Adding
// or moving an enumerator needs the same change in the text array. This holds for the other enums
// with a table here too.
enum class BannerPosition : std::uint8_t { Top, Bottom };
inline constexpr std::string_view kBannerPositionTexts[] = {"Top", "Bottom"};
// The unnamed argument only selects the overload, so a caller can pass any value of the enum, such
// as BannerPosition{}.
constexpr json::EnumTable<BannerPosition> enum_table(BannerPosition) { return {"BannerPosition", kBannerPositionTexts}; }

enum class SlideDirection : std::uint8_t { Top, Bottom, Left, Right };
inline constexpr std::string_view kSlideDirectionTexts[] = {"Top", "Bottom", "Left", "Right"};
constexpr json::EnumTable<SlideDirection> enum_table(SlideDirection) { return {"SlideDirection", kSlideDirectionTexts}; }

enum class BannerStyle : std::uint8_t { Gradient, Solid, Glass, Outline, TextOnly };
// These strings are the JSON form. Changing one changes which files can be read, while an
// enumerator can be renamed in C++ without touching the files.
inline constexpr std::string_view kBannerStyleTexts[] = {"Gradient", "Solid", "Glass", "Outline", "TextOnly"};
constexpr json::EnumTable<BannerStyle> enum_table(BannerStyle) { return {"BannerStyle", kBannerStyleTexts}; }

enum class ProgressPosition : std::uint8_t { Top, Bottom, BelowBanner };
inline constexpr std::string_view kProgressPositionTexts[] = {"Top", "Bottom", "BelowBanner"};
constexpr json::EnumTable<ProgressPosition> enum_table(ProgressPosition) { return {"ProgressPosition", kProgressPositionTexts}; }

enum class ProgressStyle : std::uint8_t { Detailed, DualBar };
inline constexpr std::string_view kProgressStyleTexts[] = {"Detailed", "DualBar"};
constexpr json::EnumTable<ProgressStyle> enum_table(ProgressStyle) { return {"ProgressStyle", kProgressStyleTexts}; }

enum class ResultAnimation : std::uint8_t { ScaleUp, SlideIn, Fade, Pop };
inline constexpr std::string_view kResultAnimationTexts[] = {"ScaleUp", "SlideIn", "Fade", "Pop"};
constexpr json::EnumTable<ResultAnimation> enum_table(ResultAnimation) { return {"ResultAnimation", kResultAnimationTexts}; }

enum class ResultStyle : std::uint8_t { Card, Banner, Minimal, Celebration };
inline constexpr std::string_view kResultStyleTexts[] = {"Card", "Banner", "Minimal", "Celebration"};
constexpr json::EnumTable<ResultStyle> enum_table(ResultStyle) { return {"ResultStyle", kResultStyleTexts}; }

enum class SegmentEasing : std::uint8_t {
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BounceOut,
    ElasticOut,
    BackOut
};
// Ten texts for ten enumerators in the same order, wrapped after the fifth: CubicOut has the value
// 5 and so starts the second row.
inline constexpr std::string_view kSegmentEasingTexts[] = {"Linear",   "EaseIn",     "EaseOut",   "EaseInOut",  "CubicIn",
                                                           "CubicOut", "CubicInOut", "BounceOut", "ElasticOut", "BackOut"};
constexpr json::EnumTable<SegmentEasing> enum_table(SegmentEasing) { return {"SegmentEasing", kSegmentEasingTexts}; }

// Placement of the celebration animation against the result card; "custom" carries the centre
// as fractions of the card (0.5, 0.5 is the card's centre).
struct CelebrationPosition {
    // This nested enum has no text table. Its text form belongs to CelebrationPositionCodec,
    // because one of the kinds carries numbers and a plain text could not hold them.
    enum class Kind : std::uint8_t { BehindCard, LeftOfCard, RightOfCard, AboveCard, BelowCard, Custom };
    Kind kind = Kind::BehindCard;
    float x = 0.5f;  // Custom only
    float y = 0.5f;  // Custom only
    // Compares x and y whatever the kind is, so two BehindCard values with different x are
    // unequal. Leave both at 0.5 for the fixed placements if values are to compare equal.
    bool operator==(const CelebrationPosition&) const = default;
};
// Two ways into one format: read takes JSON text from a reader, read_tree takes a value that is
// already parsed. What write produces has to be accepted by both.
struct CelebrationPositionCodec {
    static bool read(json::Reader& r, CelebrationPosition& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, CelebrationPosition& out);
    static void write(json::Writer& w, const CelebrationPosition& v);
};

struct LottieCelebrationConfig {
    std::string animation_id;
    CelebrationPosition position;
    // With 0.5, a card 200 pixels high gets a square of 100 by 100 pixels; 1.0 makes the square as
    // high as the card.
    float size_fraction = 1.0f;  // side of the square, as a fraction of the card's height
    bool operator==(const LottieCelebrationConfig&) const = default;
};
// The pointer is a tag for overload resolution and is unnamed, so a null pointer of the right type
// is enough to ask for the description.
const json::RecordSpec<LottieCelebrationConfig>& record_spec(const LottieCelebrationConfig*);

// "none", "subtle", "full", "auto", or {"lottie": {...}} with its animation settings.
struct CelebrationMode {
    enum class Kind : std::uint8_t { None, Subtle, Full, Auto, Lottie };
    Kind kind = Kind::None;
    // Nothing in the struct ties this to kind. Code that switches to Lottie has to fill it, and
    // code that switches away has to reset it, or the two disagree and equality fails as well.
    std::optional<LottieCelebrationConfig> lottie;  // present exactly for Lottie
    bool operator==(const CelebrationMode&) const = default;
};
struct CelebrationModeCodec {
    static bool read(json::Reader& r, CelebrationMode& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, CelebrationMode& out);
    static void write(json::Writer& w, const CelebrationMode& v);
};

struct BannerConfig {
    BannerPosition position = BannerPosition::Top;
    SlideDirection slide_from = SlideDirection::Top;
    // The three durations start at zero, so a default-constructed banner has no entrance, hold or
    // exit time until they are set.
    float duration_in = 0.0f;  // seconds
    float duration_hold = 0.0f;
    float duration_out = 0.0f;
    SegmentEasing easing_in = SegmentEasing::Linear;
    SegmentEasing easing_out = SegmentEasing::Linear;
    BannerStyle style = BannerStyle::Gradient;
    bool show_climb_category = false;
    bool show_pr_badge = false;
    bool show_kom_badge = false;
    bool show_distance = false;
    bool show_gradient = false;
    float height_fraction = 0.0f;
    float padding_horizontal = 0.0f;
    bool operator==(const BannerConfig&) const = default;
};
const json::RecordSpec<BannerConfig>& record_spec(const BannerConfig*);

struct ProgressConfig {
    ProgressPosition position = ProgressPosition::Top;
    ProgressStyle style = ProgressStyle::Detailed;
    bool show_distance = false;
    bool show_elapsed = false;
    bool show_delta_pr = false;
    bool show_delta_kom = false;
    bool show_segment_name = false;
    float height_fraction = 0.0f;
    float padding_horizontal = 0.0f;
    float fade_in_duration = 0.0f;  // seconds
    SegmentEasing easing = SegmentEasing::Linear;
    // These two defaults differ from the flags above, which start as false: a default-constructed
    // record shows the ghost bar with the label "PR".
    bool show_ghost_bar = true;
    std::string ghost_label = "PR";
    bool operator==(const ProgressConfig&) const = default;
};
const json::RecordSpec<ProgressConfig>& record_spec(const ProgressConfig*);

struct ResultConfig {
    ResultAnimation animation = ResultAnimation::ScaleUp;
    // The times add up: 0.5 in, 3 hold and 0.5 out keep the card up for 4 seconds.
    float duration_in = 0.0f;  // seconds; entrance, hold and exit follow one another
    float duration_hold = 0.0f;
    float duration_out = 0.0f;
    SegmentEasing easing_in = SegmentEasing::Linear;
    SegmentEasing easing_out = SegmentEasing::Linear;
    ResultStyle style = ResultStyle::Card;
    CelebrationMode celebration;
    bool show_improvement = false;
    bool show_comparison = false;
    bool show_kom_comparison = false;
    float width_fraction = 0.0f;
    float height_fraction = 0.0f;
    bool operator==(const ResultConfig&) const = default;
};
const json::RecordSpec<ResultConfig>& record_spec(const ResultConfig*);

// A colour with its opacity, channels as fractions 0..1 (kept as written).
struct SerializableColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Alpha starts at 1 while the channels start at 0, so a default colour is opaque black and not
    // transparent. The struct has no range check: a channel of 1.2 stays 1.2.
    float a = 1.0f;
    bool operator==(const SerializableColor&) const = default;
};
const json::RecordSpec<SerializableColor>& record_spec(const SerializableColor*);

// A default-constructed set has opaque black in each of its fifteen colours, text and background
// alike, so it needs filling before it gives a readable overlay.
struct SegmentColors {
    SerializableColor background;
    SerializableColor text_primary;
    SerializableColor text_secondary;
    SerializableColor kom;
    SerializableColor pr;
    SerializableColor top_10;
    SerializableColor climb_cat_4;
    SerializableColor climb_cat_3;
    SerializableColor climb_cat_2;
    SerializableColor climb_cat_1;
    SerializableColor climb_hc;
    SerializableColor progress_fill;
    SerializableColor progress_bg;
    SerializableColor delta_ahead;
    SerializableColor delta_behind;
    bool operator==(const SegmentColors&) const = default;
};
const json::RecordSpec<SegmentColors>& record_spec(const SegmentColors*);

struct SegmentOverlayTheme {
    std::string name;
    std::string description;
    ThemeType theme_type = ThemeType::Modern;
    BannerConfig banner;
    ProgressConfig progress;
    ResultConfig result;
    SegmentColors colors;
    // Name and description count too: two themes with the same look but different names are
    // unequal.
    bool operator==(const SegmentOverlayTheme&) const = default;
};
const json::RecordSpec<SegmentOverlayTheme>& record_spec(const SegmentOverlayTheme*);

// The "segment_overlay" of a project (the project writes null when it has none). The loader goes
// by the outer theme type; the stored theme need not agree with it.
struct ProjectSegmentOverlay {
    ThemeType theme_type = ThemeType::Modern;
    std::optional<SegmentOverlayTheme> theme;
    // Absent and 0 are different values here: nullopt says that no duration was given, 0 is a
    // given duration of no length.
    std::optional<float> result_hold_duration;  // seconds
    bool operator==(const ProjectSegmentOverlay&) const = default;
};
const json::RecordSpec<ProjectSegmentOverlay>& record_spec(const ProjectSegmentOverlay*);

}  // namespace corvanta::compositor::segment_overlay
