/*
 * Covers the JSON forms of the minimal text styles and of the segment overlay settings. Each case
 * reads a small document, compares fields or error text, and in many cases writes the record again
 * to check the exact output or a full round trip. The text styles omit unset members, while the
 * segment project record writes its unset members as null. The segment half also checks the array
 * forms, where only trailing optional elements may be missing.
 */
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "compositor/style_records/segment_overlay_settings.h"
#include "compositor/style_records/text_style_records.h"
#include "core/json/json.h"

namespace corvanta::compositor {
namespace {

using layout::OverlayType;
using minimal_text::MinimalElevationGraphStyle;
using minimal_text::MinimalTextOverlayStyle;
using minimal_text::MinimalTextTheme;

TEST(MinimalTextTheme, EmptyFormsReadAsTheDefaultTheme) {
    for (const char* text : {"{}", "[]"}) {
        auto t = json::read_document<MinimalTextTheme>(text);
        ASSERT_TRUE(t) << text;
        EXPECT_TRUE(t->is_default()) << text;
    }
    // The preset is written even at its default, so a default theme is never an empty object,
    // unlike the elevation graph style below.
    EXPECT_EQ(json::write_document(MinimalTextTheme{}).value(), "{\n  \"preset_id\": \"classic_white\"\n}");
    auto g = json::read_document<MinimalElevationGraphStyle>("{}");
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, MinimalElevationGraphStyle{});
    EXPECT_EQ(json::write_document(*g).value(), "{}");
}

TEST(MinimalTextTheme, PerKindEntriesRoundTripAndUnknownKeysAreSkipped) {
    // Inside the speed_gauge entry, number_color is null and the other three keys are unknown at
    // that level, even though preset_id and overlay_styles are valid one level up. Nothing gets
    // set, yet the entry itself must be kept.
    auto t = json::read_document<MinimalTextTheme>(
        R"({"overlay_styles": {"speed_gauge": {"number_color": null, "preset_id": "x", "overlay_styles": {}, "shadow": 1}},
            "number_font_weight": 700, "outline_width": 2, "unit_font_role": {"label": null}})");
    ASSERT_TRUE(t) << t.error().to_string();
    EXPECT_EQ(t->preset_id, "classic_white");
    ASSERT_EQ(t->overlay_styles.size(), 1u);
    EXPECT_TRUE(t->overlay_styles.at(OverlayType::SpeedGauge).is_unset());
    EXPECT_EQ(t->number_font_weight, 700);
    // An integer is accepted where a float is stored.
    EXPECT_EQ(t->outline_width, 2.0f);
    EXPECT_EQ(t->unit_font_role, style::UnitFontRole::Label);
    const std::string text = json::write_document(*t).value();
    EXPECT_EQ(json::read_document<MinimalTextTheme>(text).value(), *t);
    // An entry with nothing set is still written as an empty object. Dropping it would change the
    // map and break the round trip.
    EXPECT_NE(text.find("\"speed_gauge\": {}"), std::string::npos);
}

TEST(MinimalTextTheme, ReadingFailures) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"preset_id": null})", "invalid type: null, expected a string"},
        {R"({"number_font_weight": -1})", "invalid value: integer `-1`, expected u16"},
        {R"({"number_font_weight": 70000})", "invalid value: integer `70000`, expected u16"},
        {R"({"unit_font_role": "Label"})", "unknown variant `Label`, expected `number` or `label`"},
        {R"({"overlay_styles": {"speedo": {}}})", "unknown variant `speedo`"},
        {R"({"overlay_styles": {"clock": {"show_label": true, "show_label": false}}})", "duplicate field `show_label`"},
    };
    // Expected texts are prefixes, which lets the unknown kind case omit the list of accepted
    // names.
    for (const auto& [text, error] : cases) {
        auto t = json::read_document<MinimalTextTheme>(text);
        ASSERT_FALSE(t) << text;
        EXPECT_EQ(t.error().message.substr(0, error.size()), error) << t.error().message;
    }
}

TEST(MinimalTextOverlayStyle, OnlySetKeysAreWrittenAndNaNWidthReadsBackUnset) {
    MinimalTextOverlayStyle s;
    EXPECT_EQ(json::write_document(s).value(), "{}");
    s.show_label = false;
    EXPECT_EQ(json::write_document(s).value(), "{\n  \"show_label\": false\n}");
    EXPECT_EQ(json::read_document<MinimalTextOverlayStyle>(json::write_document(s).value()).value(), s);
    MinimalTextOverlayStyle nan;
    nan.outline_width = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to itself and so does a record holding it, which is why the round trip
    // below is checked with is_unset and not with equality.
    EXPECT_NE(nan, nan);
    const std::string text = json::write_document(nan).value();
    // The member counts as set, so its key is written although the value can only be shown as
    // null. Reading null then leaves it unset.
    EXPECT_EQ(text, "{\n  \"outline_width\": null\n}");
    EXPECT_TRUE(json::read_document<MinimalTextOverlayStyle>(text).value().is_unset());
}

// ---- segment overlay settings -----------------------------------------------------------------

using namespace segment_overlay;

// The eleven required members without braces, leaving room to append the two optional ones. The
// fade-in duration is deliberately an integer: it is read as a float and written back as 1.0.
constexpr std::string_view kProgressRequired =
    R"("position": "BelowBanner", "style": "DualBar", "show_distance": true, "show_elapsed": true, "show_delta_pr": false,
       "show_delta_kom": false, "show_segment_name": true, "height_fraction": 0.05, "padding_horizontal": 0.02,
       "fade_in_duration": 1, "easing": "EaseInOut")";

TEST(SegmentSettings, ProgressDefaultsForItsTwoOptionalKeysAreWrittenBack) {
    auto p = json::read_document<ProgressConfig>("{" + std::string(kProgressRequired) + "}");
    ASSERT_TRUE(p) << p.error().to_string();
    EXPECT_TRUE(p->show_ghost_bar);
    EXPECT_EQ(p->ghost_label, "PR");
    EXPECT_EQ(p->fade_in_duration, 1.0f);
    const std::string text = json::write_document(*p).value();
    EXPECT_NE(text.find("\"fade_in_duration\": 1.0,"), std::string::npos);
    EXPECT_NE(text.find("\"ghost_label\": \"PR\""), std::string::npos);
    // An empty label is a value in its own right and must not be replaced by "PR", which applies
    // only when the key is absent.
    auto empty_label = json::read_document<ProgressConfig>("{" + std::string(kProgressRequired) + R"(, "ghost_label": ""})");
    EXPECT_EQ(empty_label.value().ghost_label, "");
    // Absent and null differ for this flag: leaving it out gives true, while null is an error.
    auto null_bar = json::read_document<ProgressConfig>("{" + std::string(kProgressRequired) + R"(, "show_ghost_bar": null})");
    EXPECT_FALSE(null_bar);
    // Elements follow the order of the required keys, with the two optional ones last, so eleven
    // elements are enough and three are not.
    auto eleven =
        json::read_document<ProgressConfig>(R"(["Top", "Detailed", true, true, true, true, true, 0.05, 0.02, 0.3, "Linear"])");
    ASSERT_TRUE(eleven) << eleven.error().to_string();
    EXPECT_TRUE(eleven->show_ghost_bar);
    EXPECT_FALSE(json::read_document<ProgressConfig>(R"(["Top", "Detailed", true])"));
}

// The raw strings include the JSON quotes. A text accepted by one enumeration can be rejected by
// another, as "BelowBanner" is for the banner, and letter case must match exactly: "LED" reads but
// "Led" does not.
TEST(SegmentSettings, EnumerationTextsAreCaseExactAndPerEnumeration) {
    EXPECT_FALSE(json::read_document<BannerPosition>(R"("top")"));
    EXPECT_FALSE(json::read_document<BannerPosition>(R"("BelowBanner")"));
    EXPECT_EQ(json::read_document<ProgressPosition>(R"("BelowBanner")").value(), ProgressPosition::BelowBanner);
    EXPECT_EQ(json::read_document<SlideDirection>(R"("Left")").value(), SlideDirection::Left);
    EXPECT_EQ(json::read_document<ThemeType>(R"("LED")").value(), ThemeType::LED);
    for (const char* bad : {R"("Led")", R"("led")", R"("modern")"}) EXPECT_FALSE(json::read_document<ThemeType>(bad)) << bad;
}

struct CelebrationCase {
    std::string text;
    bool ok;
    std::string written;  // when ok
};

TEST(SegmentSettings, CelebrationAndItsPosition) {
    // A mode without data may be a plain string or an object with a null payload, and is written
    // in the short string form. Lottie needs its object with an animation_id; position and
    // size_fraction fall back to behind_card and 1.0 and are then written out. A custom position
    // needs both coordinates, ignores the extra z, and is written with x first even when y was
    // read first.
    const CelebrationCase cases[] = {
        {R"("lottie")", false, ""},
        {R"({"none": null})", true, R"("none")"},
        {R"("auto")", true, R"("auto")"},
        {R"({"lottie": {"animation_id": "success"}})", true,
         "{\n  \"lottie\": {\n    \"animation_id\": \"success\",\n    \"position\": \"behind_card\",\n    \"size_fraction\": "
         "1.0\n  }\n}"},
        {R"({"lottie": {"animation_id": "a", "position": {"custom": {"y": 0.5, "x": 0.25, "z": 1}}}})", true,
         "{\n  \"lottie\": {\n    \"animation_id\": \"a\",\n    \"position\": {\n      \"custom\": {\n        \"x\": 0.25,\n"
         "        \"y\": 0.5\n      }\n    },\n    \"size_fraction\": 1.0\n  }\n}"},
        {R"({"lottie": {"animation_id": "a", "position": {"custom": {"x": 0.5}}}})", false, ""},
        {R"({"lottie": {"animation_id": "a", "position": "custom"}})", false, ""},
        {R"({"lottie": {"position": "above_card"}})", false, ""},
        {R"("confetti")", false, ""},
    };
    for (const auto& c : cases) {
        auto m = json::read_document<CelebrationMode, CelebrationModeCodec>(c.text);
        ASSERT_EQ(bool(m), c.ok) << c.text;
        // A rejected text has no value to unwrap, so the write and the second read are skipped.
        if (!c.ok) continue;
        const std::string written = json::write_document<CelebrationMode, CelebrationModeCodec>(*m).value();
        EXPECT_EQ(written, c.written) << c.text;
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((json::read_document<CelebrationMode, CelebrationModeCodec>(written).value()), *m);
    }
}

// Fills the theme with values that stress the round trip: quotes in the name need escaping, and
// one colour has channels outside 0..1 that must survive without clamping.
SegmentOverlayTheme sample_theme() {
    SegmentOverlayTheme t;
    t.name = "Neon \"Night\"";
    t.description = "A test theme";
    t.theme_type = ThemeType::Cyberpunk;
    t.banner.slide_from = SlideDirection::Right;
    t.banner.duration_in = 0.4f;
    t.progress.position = ProgressPosition::BelowBanner;
    // The kind and its payload are separate members, so both are set here to form a complete
    // Lottie mode.
    t.result.celebration.kind = CelebrationMode::Kind::Lottie;
    t.result.celebration.lottie = LottieCelebrationConfig{"success", {CelebrationPosition::Kind::Custom, 0.2f, 0.8f}, 0.5f};
    t.colors.background = {0.15f, 0.15f, 0.17f, 0.78f};
    t.colors.delta_behind = {2.0f, -0.5f, 0.0f, 1.0f};
    return t;
}

TEST(SegmentSettings, ProjectRecordRoundTripsAndReadsItsShortForms) {
    ProjectSegmentOverlay p{ThemeType::LED, sample_theme(), 0.0f};
    const std::string text = json::write_document(p).value();
    auto back = json::read_document<ProjectSegmentOverlay>(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, p);
    // A hold duration of zero is a set value and must stay distinct from the unset one, which is
    // written as null.
    EXPECT_EQ(back->result_hold_duration, 0.0f);

    auto bare = json::read_document<ProjectSegmentOverlay>(R"({"theme_type": "Minimal"})").value();
    EXPECT_FALSE(bare.theme);
    EXPECT_FALSE(bare.result_hold_duration);
    EXPECT_EQ(json::write_document(bare).value(),
              "{\n  \"theme_type\": \"Minimal\",\n  \"theme\": null,\n  \"result_hold_duration\": null\n}");
    // In array form the theme slot may be null but must be present, while the trailing duration
    // may be left out. In object form the theme key may be absent altogether; theme_type is
    // required in both.
    EXPECT_EQ(json::read_document<ProjectSegmentOverlay>(R"(["Modern", null])").value().theme_type, ThemeType::Modern);
    EXPECT_FALSE(json::read_document<ProjectSegmentOverlay>(R"(["Modern"])"));
    EXPECT_FALSE(json::read_document<ProjectSegmentOverlay>(R"({"theme": null})"));
}

TEST(SegmentSettings, ColoursReadFromArraysAndNeedAllFourChannels) {
    auto arr = json::read_document<SerializableColor>("[0.15, 0.15, 0.17, 0.78]");
    auto obj = json::read_document<SerializableColor>(R"({"r": 0.15, "g": 0.15, "b": 0.17, "a": 0.78, "name": "x"})");
    ASSERT_TRUE(arr && obj);
    EXPECT_EQ(*arr, *obj);
    // The channels here are integers, and the message complains only about the missing alpha, so
    // whole numbers are accepted as channels. The quoted "1" below is not converted.
    auto three = json::read_document<SerializableColor>(R"({"r": 1, "g": 1, "b": 1})");
    ASSERT_FALSE(three);
    EXPECT_EQ(three.error().message, "missing field `a`");
    EXPECT_FALSE(json::read_document<SerializableColor>(R"({"r": "1", "g": 1, "b": 1, "a": 1})"));
}

}  // namespace
}  // namespace corvanta::compositor
