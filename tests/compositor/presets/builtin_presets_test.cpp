/*
 * Pins the eight built-in layout presets: their ids and order, which elements each one shows,
 * where those stand and how they are styled. Presets 1 to 5 are compared row by row with a table
 * of placements, while presets 6 to 8 are compared with the completed cycling default they derive
 * from. Element ids are new on each build, so the comparisons copy the actual id into the expected
 * element first. The remaining tests cover lookup by id, merging a preset into a user's layout and
 * inserting or replacing a single element.
 */
#include "compositor/presets/builtin_presets.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "compositor/layout/overlay_layout.h"

namespace corvanta::compositor::layout::preset::builtin {
namespace {

using enum OverlayType;

// Keeps list order and repeats, so a comparison with a vector also checks the order of the shown
// elements.
std::vector<OverlayType> shown_kinds(const LayoutPreset& p) {
    std::vector<OverlayType> out;
    for (const auto& e : p.layout.elements)
        if (e.visible) out.push_back(e.overlay_type);
    return out;
}

// Drops order and repeats: a set as large as the element list proves that no kind occurs twice,
// and two presets with different row orders can still compare equal.
std::set<OverlayType> kind_set(const LayoutPreset& p) {
    std::set<OverlayType> out;
    for (const auto& e : p.layout.elements) out.insert(e.overlay_type);
    return out;
}

TEST(BuiltinPresets, Catalogue) {
    const auto presets = builtin_layout_presets();
    ASSERT_EQ(presets.size(), 8u);
    // Number of visible elements for each preset, in catalogue order; showing or hiding an element
    // in a preset means changing its entry here.
    const std::size_t shown[] = {12, 2, 7, 9, 7, 6, 5, 6};
    std::set<std::string> names;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto& p = presets[i];
        SCOPED_TRACE(p.name);
        // The index gives the last digit, so index 0 must carry the id ending in 1. This works for
        // up to nine presets; a tenth would append two digits and make the id one character too
        // long.
        EXPECT_EQ(p.id, "00000000-0000-0000-0000-00000000000" + std::to_string(i + 1));
        if (i > 0) {
            // Plain string order equals numeric order here because the ids have equal length.
            EXPECT_LT(presets[i - 1].id, p.id);
        }
        names.insert(p.name);
        EXPECT_EQ(p.source, LayoutPresetSource::BuiltIn);
        EXPECT_TRUE(p.description.has_value());
        EXPECT_EQ(p.created_at, p.modified_at);
        EXPECT_EQ(p.layout.name, p.name);
        EXPECT_EQ(p.layout.author, "Corvanta");
        EXPECT_EQ(shown_kinds(p).size(), shown[i]);
        // Only the last two presets, at indexes 6 and 7, bring styles of their own for the whole
        // layout.
        EXPECT_EQ(p.styles.has_value(), i >= 6);
        // The first five presets list 20 kinds; the three derived ones list every kind there is,
        // so a new overlay type changes the expected size of those three only.
        const std::size_t count = i < 5 ? 20 : kOverlayTypeCount;
        EXPECT_EQ(p.layout.elements.size(), count);
        EXPECT_EQ(kind_set(p).size(), count);  // each kind once
    }
    // A set of eight names means no two presets share one.
    EXPECT_EQ(names.size(), 8u);
    // The five presets order their rows differently, so they are compared as sets: each offers the
    // same 20 kinds, shown or hidden.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(kind_set(presets[i]), kind_set(presets[0]));
    // These five rely on the width alone and on default looks. An explicit height or any style
    // field in one of their elements fails here, before the row table is consulted.
    for (std::size_t i = 0; i < 5; ++i) {
        for (const auto& e : presets[i].layout.elements) {
            EXPECT_FALSE(e.size.height.has_value());
            EXPECT_TRUE(e.style.is_empty());
        }
    }
}

// Each row of presets 1 to 5 in list order: kind, shown, place, anchor and width, the height left to
// the kind's aspect and every other field as a new element of the kind has it. The hidden rows are
// where a user gets an element on switching it on, so a mend elsewhere must not move them.
struct PlacedRow {
    OverlayType kind;
    bool shown;
    float x;
    float y;
    Anchor anchor;
    float width;
};

using enum Anchor;

// Entry i belongs to the preset at index i, and row j to its element j, so both orders matter:
// swapping two rows fails even when no value changes. Presets differ in row order, as with TileMap
// and MiniMap, which trade places between the first two.
const std::vector<PlacedRow> kTwentyElementRows[] = {
    // Full Dashboard
    {
        {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.18f},
        {AverageSpeed, false, 0.03f, 0.22f, BottomLeft, 0.15f},
        {HeartRate, true, 0.02f, 0.02f, BottomRight, 0.12f},
        {Power, true, 0.02f, 0.08f, BottomRight, 0.12f},
        {Cadence, true, 0.02f, 0.14f, BottomRight, 0.12f},
        {Gradient, true, 0.02f, 0.02f, TopRight, 0.1f},
        {Elevation, true, 0.02f, 0.07f, TopRight, 0.1f},
        {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.3f},
        {TileMap, true, 0.02f, 0.02f, TopLeft, 0.18f},
        {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
        // The clock and the three segment cards stand clear of each other's texts at every shape.
        {Clock, true, 0.02f, 0.17f, TopRight, 0.08f},
        {PowerZones, false, 0.02f, 0.5f, CenterLeft, 0.14f},
        {SegmentBanner, true, 0.5f, 0.02f, TopCenter, 0.36f},
        {SegmentProgress, true, 0.5f, 0.19f, TopCenter, 0.31f},
        {SegmentResult, true, 0.5f, 0.45f, TopCenter, 0.2f},
        {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
        {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
        {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
        {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
        {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
    },
    // Minimal
    {
        {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.15f},
        {AverageSpeed, false, 0.03f, 0.18f, BottomLeft, 0.12f},
        {HeartRate, true, 0.03f, 0.03f, BottomRight, 0.1f},
        {Power, false, 0.02f, 0.08f, BottomRight, 0.12f},
        {Cadence, false, 0.02f, 0.14f, BottomRight, 0.12f},
        {Gradient, false, 0.02f, 0.02f, TopRight, 0.1f},
        {Elevation, false, 0.02f, 0.07f, TopRight, 0.1f},
        {ElevationGraph, false, 0.5f, 0.02f, BottomCenter, 0.3f},
        {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
        {TileMap, false, 0.02f, 0.02f, TopLeft, 0.18f},
        {PowerZones, false, 0.02f, 0.2f, BottomRight, 0.14f},
        {Clock, false, 0.02f, 0.12f, TopRight, 0.08f},
        {SegmentBanner, false, 0.5f, 0.02f, TopCenter, 0.5f},
        {SegmentProgress, false, 0.5f, 0.12f, TopCenter, 0.6f},
        {SegmentResult, false, 0.5f, 0.5f, Center, 0.35f},
        {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
        {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
        {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
        {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
        {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
    },
    // Segment Focused
    {
        {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.15f},
        {AverageSpeed, false, 0.03f, 0.18f, BottomLeft, 0.12f},
        {Power, true, 0.03f, 0.03f, BottomRight, 0.12f},
        {HeartRate, true, 0.03f, 0.09f, BottomRight, 0.1f},
        // The three segment cards stand clear of each other's texts at every shape.
        {SegmentBanner, true, 0.5f, 0.02f, TopCenter, 0.42f},
        {SegmentProgress, true, 0.5f, 0.2f, TopCenter, 0.36f},
        {SegmentResult, true, 0.5f, 0.44f, TopCenter, 0.24f},
        {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.35f},
        {Cadence, false, 0.02f, 0.14f, BottomRight, 0.12f},
        {Gradient, false, 0.02f, 0.02f, TopRight, 0.1f},
        {Elevation, false, 0.02f, 0.07f, TopRight, 0.1f},
        {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
        {TileMap, false, 0.02f, 0.02f, TopLeft, 0.18f},
        {PowerZones, false, 0.02f, 0.2f, BottomRight, 0.14f},
        {Clock, false, 0.02f, 0.12f, TopRight, 0.08f},
        {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
        {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
        {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
        {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
        {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
    },
    // Power Training
    {
        {Power, true, 0.25f, 0.03f, BottomCenter, 0.14f},
        {PowerZones, true, 0.02f, 0.35f, CenterLeft, 0.16f},
        {TimeInZones, true, 0.02f, 0.7f, CenterLeft, 0.28f},
        {WbalGauge, true, 0.02f, 0.02f, TopLeft, 0.2f},
        // The heart rate, cadence and normalized power cards stand a card and a gap apart: at 0.06
        // apart the segmented LED, cyberpunk and editorial readouts of the first two lie on each
        // other's figures.
        {HeartRate, true, 0.02f, 0.02f, BottomRight, 0.12f},
        {Cadence, true, 0.02f, 0.11f, BottomRight, 0.12f},
        {NormalizedPower, true, 0.02f, 0.2f, BottomRight, 0.12f},
        {TrainingStress, true, 0.02f, 0.02f, TopRight, 0.12f},
        {SpeedGauge, true, 0.35f, 0.03f, BottomLeft, 0.12f},
        {AverageSpeed, false, 0.35f, 0.16f, BottomLeft, 0.12f},
        {Gradient, false, 0.02f, 0.07f, TopRight, 0.1f},
        {Elevation, false, 0.02f, 0.12f, TopRight, 0.1f},
        {ElevationGraph, false, 0.5f, 0.02f, BottomCenter, 0.3f},
        {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.12f},
        {TileMap, false, 0.02f, 0.02f, TopLeft, 0.18f},
        {Clock, false, 0.02f, 0.17f, TopRight, 0.08f},
        {SegmentBanner, false, 0.5f, 0.02f, TopCenter, 0.5f},
        {SegmentProgress, false, 0.5f, 0.12f, TopCenter, 0.6f},
        {SegmentResult, false, 0.5f, 0.5f, Center, 0.35f},
        {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
    },
    // Speed & Elevation
    {
        {SpeedGauge, true, 0.03f, 0.03f, BottomLeft, 0.2f},
        {AverageSpeed, false, 0.03f, 0.24f, BottomLeft, 0.15f},
        {ElevationGraph, true, 0.5f, 0.02f, BottomCenter, 0.4f},
        {Gradient, true, 0.02f, 0.02f, TopRight, 0.12f},
        {Elevation, true, 0.02f, 0.08f, TopRight, 0.12f},
        {TileMap, true, 0.02f, 0.02f, TopLeft, 0.2f},
        {MiniMap, false, 0.02f, 0.02f, TopLeft, 0.15f},
        {Power, true, 0.02f, 0.02f, BottomRight, 0.1f},
        {HeartRate, true, 0.02f, 0.08f, BottomRight, 0.1f},
        {Cadence, false, 0.02f, 0.14f, BottomRight, 0.12f},
        {PowerZones, false, 0.02f, 0.2f, BottomRight, 0.14f},
        {Clock, false, 0.02f, 0.14f, TopRight, 0.08f},
        {SegmentBanner, false, 0.5f, 0.02f, TopCenter, 0.5f},
        {SegmentProgress, false, 0.5f, 0.12f, TopCenter, 0.6f},
        {SegmentResult, false, 0.5f, 0.5f, Center, 0.35f},
        {Lottie, false, 0.5f, 0.5f, Center, 0.15f},
        {NormalizedPower, false, 0.02f, 0.2f, BottomRight, 0.12f},
        {TrainingStress, false, 0.02f, 0.26f, BottomRight, 0.12f},
        {WbalGauge, false, 0.02f, 0.32f, BottomRight, 0.16f},
        {TimeInZones, false, 0.02f, 0.5f, CenterLeft, 0.28f},
    },
};

// Builds the expected element for each row and compares it whole, so a field that the table does
// not mention is still checked against the kind's default.
TEST(BuiltinPresets, TwentyElementPresetsPlaceEveryRow) {
    const auto presets = builtin_layout_presets();
    // The bound is the table's length, five, which leaves the derived presets to their own test.
    for (std::size_t i = 0; i < std::size(kTwentyElementRows); ++i) {
        const auto& rows = kTwentyElementRows[i];
        const auto& elements = presets[i].layout.elements;
        // Must stop the test on a mismatch, because the inner loop indexes elements by the number
        // of rows.
        ASSERT_EQ(elements.size(), rows.size()) << presets[i].name;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const PlacedRow& r = rows[j];
            // Starts from a new element of the kind; the lines below overwrite just the fields
            // that a preset may set.
            OverlayElement expected = OverlayElement::create(r.kind);
            // Ids are generated afresh, so the actual one is copied in to keep it from failing the
            // comparison.
            expected.id = elements[j].id;
            expected.visible = r.shown;
            expected.position = {r.x, r.y};
            expected.anchor = r.anchor;
            expected.size = {r.width, std::nullopt};
            EXPECT_EQ(elements[j], expected) << presets[i].name << " row " << j << " (" << stored_name(r.kind) << ")";
        }
    }
}

// Covers two different questions: builtin_preset_by_id needs a complete, exact id, while
// is_builtin_preset_id looks at the form of the id.
TEST(BuiltinPresets, ById) {
    for (int n = 1; n <= 8; ++n) {
        const std::string id = "00000000-0000-0000-0000-00000000000" + std::to_string(n);
        const auto p = builtin_preset_by_id(id);
        ASSERT_TRUE(p) << id;
        EXPECT_EQ(p->id, id);
    }
    // The misses are one past the last preset, the number zero, an empty id and a valid id with a
    // trailing space, so the lookup neither clamps nor trims.
    for (const char* none : {"00000000-0000-0000-0000-000000000009", "00000000-0000-0000-0000-000000000000", "",
                             "00000000-0000-0000-0000-000000000001 "})
        EXPECT_FALSE(builtin_preset_by_id(none)) << none;
    // The prefix decides, up to and including the fourth hyphen: with that hyphen the answer is
    // true even when nothing follows, without it false. A true answer therefore does not mean that
    // a preset with the id exists.
    EXPECT_TRUE(is_builtin_preset_id("00000000-0000-0000-0000-0"));
    EXPECT_TRUE(is_builtin_preset_id("00000000-0000-0000-0000-"));
    EXPECT_FALSE(is_builtin_preset_id("00000000-0000-0000-0000"));
    EXPECT_FALSE(is_builtin_preset_id("10000000-0000-0000-0000-000000000001"));
}

// Presets 6 to 8 may change the elements they show, but a hidden element must stay as the
// completed default has it, so that switching it on gives the user the usual element.
TEST(BuiltinPresets, DerivedPresetsKeepTheCompletedCyclingDefault) {
    const auto presets = builtin_layout_presets();
    OverlayLayout completed = overlay_layout::cycling_default_layout();
    // Completing the default brings it to the same length as the derived presets, which the size
    // check below depends on.
    overlay_layout::add_missing_elements(completed, overlay_layout::cycling_default_layout());

    // The expected lists are in element order, not in order of importance; GradeProfile leads the
    // last one because that preset moves it to the front.
    EXPECT_EQ(shown_kinds(presets[5]),
              (std::vector{SpeedGauge, FlightAltitude, VerticalSpeed, MiniMap, DistanceHome, RideDuration}));
    EXPECT_EQ(shown_kinds(presets[6]), (std::vector{SpeedGauge, HeartRate, Power, Cadence, PowerGraph}));
    EXPECT_EQ(shown_kinds(presets[7]), (std::vector{GradeProfile, SpeedGauge, HeartRate, Power, Cadence, Gradient}));
    EXPECT_EQ(presets[6].layout.elements[45].overlay_type, PowerGraph);

    // Indexes 5 to 7 are presets 6 to 8.
    for (std::size_t i = 5; i < 8; ++i) {
        std::vector<OverlayElement> order = completed.elements;
        if (i == 7) {
            // Preset 8 moves grade_profile to the front.
            auto g = std::find_if(order.begin(), order.end(), [](const auto& e) { return e.overlay_type == GradeProfile; });
            // Rotating the range that ends just after g puts that element first and shifts those
            // before it back by one, keeping their order: A B G D becomes G A B D.
            std::rotate(order.begin(), g, g + 1);
        }
        const auto& elements = presets[i].layout.elements;
        ASSERT_EQ(elements.size(), order.size());
        for (std::size_t j = 0; j < elements.size(); ++j) {
            const auto& e = elements[j];
            // The kind is compared for shown and hidden elements alike, which fixes the whole list
            // order; the full comparison below is for hidden ones.
            EXPECT_EQ(e.overlay_type, order[j].overlay_type);
            if (e.visible) continue;
            OverlayElement expected = order[j];
            // The default may show an element that the preset hides, so visibility is the one
            // difference allowed besides the id.
            expected.visible = false;
            expected.id = e.id;
            EXPECT_EQ(e, expected) << presets[i].name << " " << stored_name(e.overlay_type);
        }
    }
}

TEST(BuiltinPresets, EditorialAndBroadcastLooks) {
    const auto presets = builtin_layout_presets();
    // Returns a copy of the first element of the kind. The result of the search is dereferenced
    // directly, so the kind has to be present; presets 7 and 8 qualify because they hold every
    // kind.
    const auto find = [](const LayoutPreset& p, OverlayType k) {
        return *std::find_if(p.layout.elements.begin(), p.layout.elements.end(),
                             [&](const auto& e) { return e.overlay_type == k; });
    };
    const auto& editorial = presets[6];
    const OverlayElement cadence = find(editorial, Cadence);
    // The cadence card takes its look from style_override, whereas the speed gauge and the power
    // graph below take theirs from a field of their own in style.
    EXPECT_EQ(cadence.style_override, style::StyleOverride{style::MetricStyle::Editorial});
    EXPECT_EQ(cadence.style.accent_color, "#C8F43A");
    EXPECT_EQ(cadence.style.minimal_text, editorial_text_style());
    EXPECT_EQ(cadence.size, (NormalizedSize{0.095f, 0.145f}));
    EXPECT_EQ(cadence.anchor, Anchor::TopRight);
    const OverlayElement gauge = find(editorial, SpeedGauge);
    EXPECT_EQ(gauge.style.speedometer_style, style::SpeedometerStyle::Editorial);
    EXPECT_EQ(gauge.style.show_decimal, true);
    EXPECT_FALSE(gauge.style_override);
    const OverlayElement graph = find(editorial, PowerGraph);
    EXPECT_EQ(graph.style.power_graph_style, style::PowerGraphStyle::Editorial);
    EXPECT_EQ(graph.style.show_power_graph_zone, false);
    EXPECT_FALSE(graph.style.minimal_text);

    // These are the styles for the whole layout, separate from those on the elements: the accent
    // here is #FF3B30 while the cadence card carries #C8F43A.
    const auto& es = *editorial.styles;
    EXPECT_EQ(es.speed_gauge_max_mps, 24.0);
    EXPECT_EQ(es.hr_style, style::MetricStyle::Editorial);
    // Gradient stays Modern while heart rate is Editorial, and sync_metric_styles is off in the
    // same preset.
    EXPECT_EQ(es.gradient_style, style::MetricStyle::Modern);
    EXPECT_FALSE(es.sync_metric_styles);
    EXPECT_EQ(es.accent_color, "#FF3B30");
    EXPECT_EQ(es.minimal_text.preset_id, "classic_white");
    EXPECT_EQ(es.minimal_text.outline_width, 1.25f);
    EXPECT_FALSE(es.minimal_text.number_font_family);

    const auto& broadcast = presets[7];
    const OverlayElement grade = find(broadcast, Gradient);
    // The broadcast gradient card sets a text style but no accent, unlike the editorial cadence
    // card.
    EXPECT_FALSE(grade.style.accent_color);
    EXPECT_EQ(grade.style.minimal_text, broadcast_text_style());
    EXPECT_FALSE(broadcast_text_style().outline_enabled);
    EXPECT_EQ(broadcast_text_style().number_font_weight, 600);
    const auto& bs = *broadcast.styles;
    EXPECT_EQ(bs.elevation_graph_style, style::ElevationGraphStyle::RaceBroadcast);
    EXPECT_EQ(bs.power_graph_style, style::PowerGraphStyle::Modern);
    EXPECT_FALSE(bs.speed_gauge_max_mps);
    EXPECT_EQ(bs.minimal_text.number_color, "#F7F4EC");
    EXPECT_FALSE(bs.minimal_text.outline_enabled);
}

// Two full builds go into one set, so an id repeated within a preset, between presets or between
// calls makes the set smaller than the total.
TEST(BuiltinPresets, FreshIdsOnEveryBuild) {
    std::set<ElementId> ids;
    std::size_t total = 0;
    for (int round = 0; round < 2; ++round) {
        for (const auto& p : builtin_layout_presets()) {
            for (const auto& e : p.layout.elements) ids.insert(e.id);
            total += p.layout.elements.size();
        }
    }
    // One build has 5 presets of 20 elements and 3 with every kind: 100 + 3 × 69 = 307. A new
    // overlay type adds three to this figure.
    EXPECT_EQ(total, 2u * 307u);
    EXPECT_EQ(ids.size(), total);
}

// Merging changes the user's layout in place and takes over what the preset shows, while the
// elements that were already there keep their identity and position.
TEST(BuiltinPresets, ApplyingAPresetKeepsTheLayoutsIds) {
    OverlayLayout user = overlay_layout::cycling_default_layout();
    std::vector<ElementId> ids;
    // Recorded before the merge, since the merge modifies this same layout.
    for (const auto& e : user.elements) ids.push_back(e.id);
    const auto editorial = *builtin_preset_by_id("00000000-0000-0000-0000-000000000007");
    overlay_layout::merge_preset_into_layout(user, editorial.layout);

    ASSERT_EQ(user.elements.size(), kOverlayTypeCount);
    // The original elements must still lead the list in their old order; an element the merge adds
    // can only come after them.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(user.elements[i].id, ids[i]);
    std::set<OverlayType> visible;
    for (const auto& e : user.elements)
        if (e.visible) visible.insert(e.overlay_type);
    // Exact equality also proves that the merge hides whatever the default showed and the preset
    // does not.
    EXPECT_EQ(visible, (std::set{SpeedGauge, HeartRate, Power, Cadence, PowerGraph}));
    for (const auto& e : user.elements) {
        // No preset id may appear in the merged layout, including on elements the merge added.
        for (const auto& p : editorial.layout.elements) EXPECT_NE(e.id, p.id);
    }
}

// Starting from two Power elements, the clock finds no match and goes to the end, then the new
// Power replaces index 0. The list ends as new Power, old second Power, Clock.
TEST(BuiltinPresets, UpsertReplacesTheFirstOfAKindOrAppends) {
    OverlayLayout l = OverlayLayout::empty();
    l.elements = {OverlayElement::create(Power), OverlayElement::create(Power)};
    const ElementId second = l.elements[1].id;
    OverlayElement clock = OverlayElement::create(Clock);
    upsert_element(l, clock);
    OverlayElement power = OverlayElement::create(Power);
    power.visible = false;
    upsert_element(l, power);
    ASSERT_EQ(l.elements.size(), 3u);
    // The whole element is replaced, id included, which differs from the merge above, where the
    // layout's own ids survive.
    EXPECT_EQ(l.elements[0], power);
    EXPECT_EQ(l.elements[1].id, second);
    EXPECT_EQ(l.elements[2], clock);
}

}  // namespace
}  // namespace corvanta::compositor::layout::preset::builtin
