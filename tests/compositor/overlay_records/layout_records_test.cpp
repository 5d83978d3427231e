/*
 * Checks how overlay elements, layouts and presets are written to JSON and read back, and which
 * defaults and errors the reading gives. Elements pass through a parsed tree and
 * OverlayElementCodec, layouts are read straight from text, and presets use their own write and
 * parse functions. The same sample element serves alone and nested in a preset, so the element
 * rules are exercised at both levels. The tests share constants and builders but no mutable state,
 * so their order does not matter.
 */
#include "compositor/overlay_records/layout_records.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "core/json/json.h"

namespace corvanta::compositor::overlay_records {
namespace {

using layout::LayoutPreset;
using layout::OverlayElement;
using layout::OverlayLayout;
using layout::OverlayType;

// Leaves out the id, the size's height and the optional settings, so reading it shows the
// defaults. The line break inside the raw string is part of the text and counts in the error
// position checked for layouts below.
constexpr std::string_view kElement =
    R"({"overlay_type": "speed_gauge", "visible": true, "locked": false, "position": {"x": 0.1, "y": 0.2},
        "anchor": "bottom_right", "size": {"width": 0.3}, "opacity": 1})";

// The parse result is unwrapped unchecked, so the text must be well-formed JSON; the errors the
// tests look at then come from the codec, not from the parser.
json::ReadResult<OverlayElement> read_element(std::string_view text) {
    return json::read_tree<OverlayElement, OverlayElementCodec>(json::parse(text).value());
}

std::string write_element(const OverlayElement& e) {
    return json::write_document<OverlayElement, OverlayElementCodec>(e).value();
}

// Fills in the optional settings because unset ones such as lottie_config are left out of the
// file, and the key order test needs them present. Only the height stays empty, to show how that
// one is written.
OverlayElement full_element() {
    OverlayElement e = OverlayElement::create(OverlayType::Lottie);
    e.visible = false;
    e.locked = true;
    e.position = {0.25f, 0.75f};
    e.anchor = layout::Anchor::Center;
    e.size = {0.4f, std::nullopt};
    e.opacity = 0.5f;
    // PingPong and speed 2 differ from the PlayOnce and 1.0 a file without them gives, so losing
    // either key would break the round trip.
    e.lottie_config = layout::LottieConfig{"success", layout::LottiePlaybackMode::PingPong, 2.0f, -1.5};
    e.visibility_mode = layout::VisibilityMode::Timed;
    e.visibility_window = layout::VisibilityWindow{5.0, 12.5, 1.0f, 0.3f};
    e.snap_disabled = true;
    e.style_override = style::StyleOverride{style::MetricStyle::Apex};
    e.bold_labels = false;
    e.icon_labels = true;
    e.aspect_ratio_override = 2.0f;
    // One changed value is enough to make the style non-empty; an empty style would not be
    // written.
    e.style.tilemap_zoom_offset = -2;
    e.style.minimal_text = minimal_text::MinimalTextOverlayStyle{};
    e.style.minimal_text->number_color = "#00FF00";
    return e;
}

TEST(OverlayElementFile, EveryFieldRoundTripsInKeyOrder) {
    const OverlayElement e = full_element();
    const std::string text = write_element(e);
    const auto tree = json::parse(text).value();
    // Keys are gathered in the order they stand in the file, so the vector comparison catches a
    // moved key as well as a lost or added one.
    std::vector<std::string> keys;
    for (const auto& m : tree.as_object()) keys.push_back(m.key);
    const std::vector<std::string> expected = {"id",
                                               "overlay_type",
                                               "visible",
                                               "locked",
                                               "position",
                                               "anchor",
                                               "size",
                                               "opacity",
                                               "lottie_config",
                                               "visibility_mode",
                                               "visibility_window",
                                               "snap_disabled",
                                               "style_override",
                                               "bold_labels",
                                               "icon_labels",
                                               "aspect_ratio_override",
                                               "style"};
    EXPECT_EQ(keys, expected);
    // An empty height is written as null, whereas an unset lottie_config has no key at all.
    EXPECT_TRUE(tree.find("size")->find("height")->is_null());
    auto back = read_element(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, e);
}

TEST(OverlayElementFile, MissingKeysTakeTheirFileDefaults) {
    auto a = read_element(kElement);
    auto b = read_element(kElement);
    ASSERT_TRUE(a && b) << (a ? b.error().to_string() : a.error().to_string());
    EXPECT_NE(a->id, b->id);  // a fresh random id at every read
    // The high half of byte 6 in a UUID is its version, and 4 means random: 0x4A >> 4 is 4.
    EXPECT_EQ(a->id.bytes[6] >> 4, 4);
    EXPECT_FALSE(a->size.height);
    EXPECT_EQ(a->visibility_mode, layout::VisibilityMode::AlwaysOn);
    EXPECT_FALSE(a->snap_disabled);
    EXPECT_TRUE(a->style.is_empty());
    const std::string text = write_element(*a);
    // The closing quote is part of the search, so a key such as "style_override" could not match
    // by accident.
    EXPECT_EQ(text.find("\"style\""), std::string::npos);
    EXPECT_EQ(text.find("\"lottie_config\""), std::string::npos);
    EXPECT_EQ(read_element(text).value(), *a);  // the id drawn on reading is kept by the write

    // The reader also takes other shapes: a struct as a list of its fields in order, a variant as
    // a one-key map holding null. The one-item lottie_config list leaves its later fields to their
    // defaults.
    auto window = read_element(R"({"overlay_type": "clock", "visible": true, "locked": false, "position": [0, 0],
        "anchor": {"center": null}, "size": {"width": 0.1, "height": null}, "opacity": 1,
        "visibility_window": {"start": 5, "end": 12.5}, "lottie_config": ["anim"]})");
    ASSERT_TRUE(window) << window.error().to_string();
    EXPECT_EQ(window->visibility_window->fade_in, 0.3f);
    EXPECT_EQ(window->visibility_window->fade_out, 0.3f);
    EXPECT_EQ(window->lottie_config->playback_mode, layout::LottiePlaybackMode::PlayOnce);
    EXPECT_EQ(window->lottie_config->speed, 1.0f);
}

TEST(OverlayElementFile, ReadingFailures) {
    // A bad value is reported as soon as it is met, before absent keys are looked for, so the
    // short objects can omit the rest. For lists, the length in the message is the index of the
    // first absent field without a default: `[]` gives 1, not 0, because the id at index 0 can be
    // drawn. The last list has 18 items, yet its error is the "yes" at index 2, not the surplus
    // item.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"overlay_type": "speed_gauge"})", "missing field `visible`"},
        {R"({"overlay_type": "speed_gauge", "visible": true, "locked": false, "position": {"x": 0}, "anchor": "center",
             "size": {"width": 1}, "opacity": 1})",
         "missing field `y`"},
        {R"({"overlay_type": "speed_gauge", "visible": true, "locked": false, "position": {"x": 0, "y": 0},
             "anchor": "center", "size": {"height": 1}, "opacity": 1})",
         "missing field `width`"},
        {R"({"overlay_type": "Speed_Gauge"})", "unknown variant `Speed_Gauge`"},
        {R"({"overlay_type": 5})", "invalid type: integer `5`, expected string or map"},
        {R"({"id": 12, "overlay_type": "clock"})", "invalid type: integer `12`, expected a UUID string"},
        {R"({"id": "nope", "overlay_type": "clock"})", "invalid value: string \"nope\", expected a UUID string"},
        {R"({"overlay_type": "clock", "style_override": {"type": "Metric"}})", "missing field `style`"},
        {"[]", "invalid length 1, expected struct OverlayElement with 17 elements"},
        {R"([null])", "invalid type: null, expected a UUID string"},
        {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8"])", "invalid length 1, expected struct OverlayElement with 17 elements"},
        {R"(["67e55044-10b1-426f-9247-bb680e5fe0c8", "clock", "yes", false, [0, 0], "center", [0.1, null], 1,
             null, "always_on", null, false, null, null, null, null, {}, 7])",
         "invalid type: string \"yes\", expected a boolean"},
    };
    for (const auto& [text, error] : cases) {
        auto e = read_element(text);
        ASSERT_FALSE(e) << text;
        // Only the start of the message is compared, so an expected text may stop before the
        // details that follow it.
        EXPECT_EQ(e.error().message.substr(0, error.size()), error) << e.error().message;
    }
}

// JSON has no NaN, so the value is lost on writing. The element read back differs from the one
// written, which is why the opacity is checked alone.
TEST(OverlayElementFile, ANaNOpacityIsWrittenAsNullAndReadsBackAsOpaque) {
    OverlayElement e = OverlayElement::create(OverlayType::Power);
    e.opacity = std::numeric_limits<float>::quiet_NaN();
    const std::string text = write_element(e);
    EXPECT_NE(text.find("\"opacity\": null"), std::string::npos);
    auto back = read_element(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(back->opacity, 1.0f);
}

// ---- layouts ------------------------------------------------------------------------------------

json::ReadResult<OverlayLayout> read_layout(std::string_view text) { return json::read_document<OverlayLayout>(text); }

TEST(OverlayLayoutFile, MissingKeysComeFromTheNoTelemetryLayout) {
    const OverlayLayout reference = layout::overlay_layout::no_telemetry_default_layout();
    auto empty = read_layout("{}");
    ASSERT_TRUE(empty) << empty.error().to_string();
    EXPECT_EQ(empty->name, "No Telemetry");
    EXPECT_EQ(empty->description, "Default layout when no telemetry is loaded");
    EXPECT_EQ(empty->author, "Corvanta");
    EXPECT_EQ(empty->version, "1.0");
    ASSERT_EQ(empty->elements.size(), reference.elements.size());
    // Compares kind and visibility position by position, not whole elements; the size assertion
    // above keeps the index in range.
    for (std::size_t i = 0; i < reference.elements.size(); ++i) {
        EXPECT_EQ(empty->elements[i].overlay_type, reference.elements[i].overlay_type);
        EXPECT_EQ(empty->elements[i].visible, reference.elements[i].visible);
    }
    auto named = read_layout(R"({"name": "Race"})").value();
    EXPECT_EQ(named.name, "Race");
    EXPECT_EQ(named.elements.size(), reference.elements.size());
    // An explicit empty list is kept as it is; only an absent key brings in the default elements,
    // and the name still falls back by itself.
    auto none = read_layout(R"({"elements": []})").value();
    EXPECT_EQ(none.name, "No Telemetry");
    EXPECT_TRUE(none.elements.empty());
    // As a list, a layout may stop early and take defaults for the rest, but a sixth item makes
    // the read fail.
    EXPECT_EQ(read_layout("[]").value().name, "No Telemetry");
    EXPECT_FALSE(read_layout(R"(["a", "b", "c", "d", [], 6])"));
}

TEST(OverlayLayoutFile, RetiredKindsAreDroppedOnlyInTheirPlainForm) {
    const std::string element(kElement);
    // The dropped entries lack required keys such as `visible`, and one has an unknown key, so
    // they must be removed before they are read as elements.
    auto kept = read_layout(R"({"elements": [{"overlay_type": "gap_tower", "junk": 1}, )" + element +
                            R"(, {"overlay_type": "mini_sector"}, {"overlay_type": "battle_card"}]})");
    ASSERT_TRUE(kept) << kept.error().to_string();
    ASSERT_EQ(kept->elements.size(), 1u);
    EXPECT_EQ(kept->elements[0].overlay_type, OverlayType::SpeedGauge);

    // The map form, accepted for the anchor above, does not count as retired here: it reaches the
    // ordinary variant reader and fails the whole layout.
    auto object_form = read_layout(R"({"elements": [{"overlay_type": {"gap_tower": null}}]})");
    ASSERT_FALSE(object_form);
    EXPECT_EQ(object_form.error().message.substr(0, 27), "unknown variant `gap_tower`");
    // Despite its name this spans two lines, since the element text contains a line break; the
    // expected line is therefore 1 + 1 = 2.
    const std::string first_line = "{\"elements\": [" + element + ", {\"overlay_type\": \"warp_drive\"}]";
    auto unknown = read_layout(first_line + ",\n \"name\": \"x\"}");
    ASSERT_FALSE(unknown);
    // The error stands just after the elements list, not at the element.
    EXPECT_EQ(unknown.error().line, 1u + std::count(first_line.begin(), first_line.end(), '\n'));
    // Counts the characters after the last line break, up to and including the closing bracket.
    // For "ab\ncd]" that is 6 - 2 - 1 = 3.
    EXPECT_EQ(unknown.error().column, first_line.size() - first_line.rfind('\n') - 1);
    // Null is not treated as an absent key: it is an error and does not bring in the default
    // elements.
    auto null_list = read_layout(R"({"elements": null})");
    ASSERT_FALSE(null_list);
    EXPECT_EQ(null_list.error().message, "invalid type: null, expected a sequence");
}

// ---- presets ------------------------------------------------------------------------------------

LayoutPreset sample_preset() {
    // The times are overwritten below with fixed ones, so that the written text can be checked
    // literally.
    LayoutPreset p = LayoutPreset::create("Race", layout::overlay_layout::cycling_default_layout());
    p.description = "For races";
    p.created_at = json::parse_rfc3339("2026-03-01T10:00:00.5Z").value();
    p.modified_at = json::parse_rfc3339("2026-03-02T11:30:00Z").value();
    // Nesting the full element makes the preset round trip cover the element's optional fields
    // too.
    p.layout.elements.push_back(full_element());
    style::OverlayStyles styles;
    styles.hr_style = style::MetricStyle::Anime;
    p.styles = styles;
    return p;
}

TEST(LayoutPresetFile, RoundTripsAndReadsItsDefaults) {
    const LayoutPreset p = sample_preset();
    const std::string text = write_layout_preset(p).value();
    // The fraction is padded to three digits: .5 is read and .500 is written.
    EXPECT_NE(text.find("\"created_at\": \"2026-03-01T10:00:00.500Z\""), std::string::npos);
    auto back = parse_layout_preset(text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, p);
    // Writing the parsed preset again must give the same text, which also catches differences in
    // form that comparing values would not show.
    EXPECT_EQ(write_layout_preset(*back).value(), text);

    auto minimal = parse_layout_preset(R"({"id": "x", "name": "n", "created_at": "2026-01-01T00:00:00Z",
        "modified_at": "2026-01-01T00:00:00Z", "layout": {}})");
    ASSERT_TRUE(minimal) << minimal.error().to_string();
    EXPECT_EQ(minimal->source, layout::LayoutPresetSource::UserCreated);
    EXPECT_FALSE(minimal->styles);
    EXPECT_FALSE(minimal->description);
    // The two unset optionals differ in the file: description stays as null, while styles has no
    // key.
    const std::string written = write_layout_preset(*minimal).value();
    EXPECT_NE(written.find("\"description\": null"), std::string::npos);
    EXPECT_EQ(written.find("\"styles\""), std::string::npos);

    auto no_created = parse_layout_preset(R"({"id": "x", "name": "n"})");
    ASSERT_FALSE(no_created);
    EXPECT_EQ(no_created.error().message, "missing field `created_at`");
    // Two items are given but the message says 4: the fields at index 2 and 3 can be filled in,
    // and reading stops at the first one that cannot.
    auto short_array = parse_layout_preset(R"(["x", "n"])");
    ASSERT_FALSE(short_array);
    EXPECT_EQ(short_array.error().message, "invalid length 4, expected struct LayoutPreset with 8 elements");
}

}  // namespace
}  // namespace corvanta::compositor::overlay_records
