// The elevation profile, power and heart-rate graph, route / track map, tile map and compass panels.
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/panel_rows.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

namespace st = compositor::style;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// Copies the message of type V out of a step's optional message. No message and a message of
// another type both come back empty, so a step that sends the wrong kind fails the same presence
// check as a step that is missing.
template <class V>
std::optional<V> sent(const std::optional<Message>& m) {
    if (!m) return std::nullopt;
    if (const auto* v = get_if<V>(&*m)) return *v;
    return std::nullopt;
}

// The counterpart of sent for edits that are told apart by a row value instead of by their own
// type. Edit is worked out inside decltype, which does not evaluate *m, so an empty m is fine
// there. Both returns spell out std::optional<Edit> because a function returning auto needs one
// type throughout.
template <auto Row>
auto sent_row(const std::optional<Message>& m) {
    using Edit = std::remove_cvref_t<decltype(*style_row_if<Row>(*m))>;
    if (m)
        if (const auto* v = style_row_if<Row>(*m)) return std::optional<Edit>(*v);
    return std::optional<Edit>();
}

// Every message a button of the view sends, in tree order.
std::vector<Message> button_messages(ui::Node& root) {
    // Buttons without a press handler add nothing. The pointer form of any_cast yields null for a
    // payload of another type instead of throwing, so those are skipped too. Returning true keeps
    // the walk going to the nodes after and below a button.
    std::vector<Message> out;
    ui::visit(root, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Button && n.on_press)
            if (const auto* m = std::any_cast<Message>(&*n.on_press)) out.push_back(*m);
        return true;
    });
    return out;
}

// Needs a state with a selected overlay, as the optional is dereferenced unchecked. The view is
// built from the state as it is at the call, so after an edit the tests call this again instead of
// reusing an older harness.
ui::testing::ViewHarness panel(const AppState& s) { return testing::harness(overlay_inspector(s, *s.editor.selected_overlay)); }

TEST(ElevationGraphPanel, ScaleStepsStayInRangeAndClampAStoredValue) {
    struct Case {
        std::optional<float> own;
        const char* text;
        // An empty entry means the step is not offered at that end of the range.
        std::optional<float> minus, plus;
    } cases[] = {
        {0.25f, "0.25x", std::nullopt, 0.5f},  {2.0f, "2.0x", 1.75f, std::nullopt}, {1.0f, "1.0x", 0.75f, 1.25f},
        {0.26f, "0.26x", std::nullopt, 0.51f},  // just above the bottom still cannot step down
        {5.0f, "2.0x", 1.75f, std::nullopt},    // a stored value outside the range reads clamped
        {std::nullopt, "1.5x", 1.25f, 1.75f},   // unset follows the kind-wide scale
    };
    // Steps are 0.25 within 0.25 to 2.0. From 0.26 a step down would give 0.01, below the bottom,
    // so none is offered, while a step up gives 0.51. A stored 5.0 is clamped first and stepped
    // after: down is 2.0 - 0.25 = 1.75, not 4.75.
    for (const auto& c : cases) {
        auto s = state_with({element(OverlayType::ElevationGraph)});
        // The kind-wide scale is 1.5 in every case, so the element's own value has to win over it
        // wherever one is set.
        s.document.overlay.styles.elevation_scale = 1.5f;
        s.document.overlay.layout.elements[0].style.elevation_scale = c.own;
        const auto step = elevation_scale_step(s);
        EXPECT_EQ(step.text, c.text);
        const auto minus = sent<StyleMessage::ChangeElevationScale>(step.minus);
        const auto plus = sent<StyleMessage::ChangeElevationScale>(step.plus);
        // Presence is settled first, so that the expected value can be dereferenced below whenever
        // a message was sent.
        ASSERT_EQ(minus.has_value(), c.minus.has_value()) << c.text;
        ASSERT_EQ(plus.has_value(), c.plus.has_value()) << c.text;
        if (minus) {
            EXPECT_FLOAT_EQ(minus->value, *c.minus);
        }
        if (plus) {
            EXPECT_FLOAT_EQ(plus->value, *c.plus);
        }
    }
}

TEST(ElevationGraphPanel, ViewRangeStepsAlongTheWindowsInTheUnitSystem) {
    using R = st::ElevationViewRange;
    struct Case {
        R range;
        bool imperial;
        const char* text;
        // Minus widens the window and plus narrows it, in the order full ride, 10, 5, 2, 1. The 2
        // km window therefore goes to 5 km on minus and 1 km on plus, and both ends of the order
        // lack one step. Imperial units change the text alone: the same Window10km code reads "10
        // mi".
        std::optional<R> minus, plus;
    } cases[] = {
        {R::FullRide, false, "Full Ride", std::nullopt, R::Window10km},
        {R::Window10km, true, "10 mi", R::FullRide, R::Window5km},
        {R::Window2km, false, "2 km", R::Window5km, R::Window1km},
        {R::Window1km, false, "1 km", R::Window2km, std::nullopt},
        {static_cast<R>(9), false, "Full Ride", std::nullopt, R::Window10km},  // an unknown code is the whole ride
    };
    for (const auto& c : cases) {
        auto s = state_with({element(OverlayType::ElevationGraph)});
        s.document.overlay.layout.elements[0].style.elevation_view_range = c.range;
        s.document.overlay.unit_system = c.imperial ? 1 : 0;  // the units the editor draws with
        const auto step = elevation_view_range_step(s);
        EXPECT_EQ(step.text, c.text);
        const auto minus = sent<StyleMessage::ChangeElevationViewRange>(step.minus);
        const auto plus = sent<StyleMessage::ChangeElevationViewRange>(step.plus);
        // Unwrapping the message into an optional range lets one comparison cover both whether the
        // step exists and where it leads.
        EXPECT_EQ(minus ? std::optional(minus->value) : std::nullopt, c.minus) << c.text;
        EXPECT_EQ(plus ? std::optional(plus->value) : std::nullopt, c.plus) << c.text;
    }
}

TEST(ElevationGraphPanel, SectionsFollowTheLookAndTheMinimalSettings) {
    auto s = state_with({element(OverlayType::ElevationGraph)});
    {
        auto h = panel(s);
        for (const char* t : {"Elevation Profile", "STYLE", "Segmented", "Anime", "PROFILE", "Full Ride", "Clip Range",
                              "Scale: 1.0x", "View: Full Ride", "Bold Labels", "Icon Labels"})
            EXPECT_TRUE(h.exists(t)) << t;
        EXPECT_FALSE(h.exists("MINIMAL GRAPH"));
        // The button sends a message with export_length set and no typed range is needed first.
        const auto range = first<StyleMessage::SetElevationRange>(h.click<Message>("Clip Range"));
        ASSERT_TRUE(range);
        EXPECT_TRUE(range->export_length);
    }
    // The look is set kind-wide and the element has none of its own, so the panel has to resolve
    // it.
    s.document.overlay.styles.elevation_graph_style = st::ElevationGraphStyle::Minimal;
    // The flag is optional: an explicit false hides the outline rows but still counts as a
    // setting, which is why Reset shows below.
    s.document.overlay.styles.minimal_elevation_graph.outline_enabled = false;
    // The Minimal look's text fonts under STYLE have outline rows of their own: the graph's
    // outline rows are the ones its outline switch adds.
    std::size_t outline_rows = 0;
    {
        auto h = panel(s);
        EXPECT_TRUE(h.exists("MINIMAL GRAPH"));
        EXPECT_TRUE(h.exists("Line Color"));
        outline_rows = testing::count(h.root(), "Outline Width") + testing::count(h.root(), "Outline Color");
        EXPECT_TRUE(h.exists("Reset"));  // the outline flag is set
    }
    // Clear the settings before turning the outline on, so that the switch is the one difference
    // from the count taken above.
    s.document.overlay.styles.minimal_elevation_graph = {};
    s.document.overlay.styles.minimal_elevation_graph.outline_enabled = true;
    {
        auto h = panel(s);
        // Width and colour add one row each, hence two more than with the outline off.
        EXPECT_EQ(testing::count(h.root(), "Outline Width") + testing::count(h.root(), "Outline Color"), outline_rows + 2);
        const auto width =
            first<StyleMessage::ChangeMinimalElevationGraphOutlineWidth>(h.slide<Message>("elevation-graph-outline-width", 3.0));
        ASSERT_TRUE(width);
        EXPECT_FLOAT_EQ(width->value, 3.0f);
    }
    // The look stays Minimal here, so Reset goes away because the settings are empty and not
    // because the section is gone.
    s.document.overlay.styles.minimal_elevation_graph = {};
    EXPECT_FALSE(panel(s).exists("Reset"));  // nothing set
    s.document.overlay.styles.elevation_graph_style = st::ElevationGraphStyle::Cyberpunk;
    auto h = panel(s);
    EXPECT_TRUE(h.exists("Dark Background"));
}

TEST(ElevationGraphPanel, WithoutAnElementTheKindWideValuesShow) {
    auto s = state_with({element(OverlayType::Power), element(OverlayType::ElevationGraph)});
    // The state is built with the graph and the graph is then removed, which leaves the kind-wide
    // styles as the sole source. Their 3.0 is not clamped to 2.0, unlike an element's own value.
    s.document.overlay.layout.elements.pop_back();
    s.document.overlay.styles.elevation_scale = 3.0f;  // kind-wide: shown as stored
    EXPECT_EQ(elevation_scale_step(s).text, "3.0x");
}

TEST(GraphPanels, ValueDisplayRowsFollowTheToggles) {
    auto s = state_with({element(OverlayType::PowerGraph)});
    // A reference into the state's element list: edits through it reach the next panel(s), and it
    // holds as long as the list is not resized.
    auto& own = s.document.overlay.layout.elements[0].style;
    // An explicit false on the element beats the kind-wide setting, and takes the Position row
    // away with it.
    own.show_power_graph_watts = false;
    {
        auto h = panel(s);
        for (const char* t : {"Power Graph", "WATTS DISPLAY", "Show Watts", "Show Zone", "GRAPH MAX", "Graph Max"})
            EXPECT_TRUE(h.exists(t)) << t;
        EXPECT_FALSE(h.exists("Position"));
        EXPECT_FALSE(h.exists("Dark Background"));
    }
    // Unset is not the same as false: the element now inherits, and the position rows come back.
    own.show_power_graph_watts.reset();  // follows the kind-wide "on"
    s.document.overlay.styles.power_graph_style = st::PowerGraphStyle::Cyberpunk;
    {
        auto h = panel(s);
        EXPECT_TRUE(h.exists("On Marker"));
        EXPECT_TRUE(h.exists("Dark Background"));
        EXPECT_TRUE(first<StyleMessage::ChangeWattsPosition>(h.click<Message>("Position")));
    }
    // The element's own look wins over the kind-wide Cyberpunk set above, so the row that belongs
    // to Cyberpunk goes.
    own.power_graph_style = st::PowerGraphStyle::Editorial;
    EXPECT_FALSE(panel(s).exists("Dark Background"));

    auto hr = state_with({element(OverlayType::HeartRateGraph)});
    auto h = panel(hr);
    for (const char* t : {"BPM DISPLAY", "Show BPM", "Position", "MAX HEART RATE", "Show Zone"}) EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_EQ(testing::count(h.root(), "MAX HEART RATE"), 1u);  // the block of the graph's options, once
    EXPECT_TRUE(first_row<StyleToggle::ToggleHRGraphBPM>(h.click<Message>("Show BPM")));
}

TEST(RouteMapPanel, StepsAndRowsOfTheRouteAndTrackMaps) {
    // No colours are set on this fresh element, so there is nothing for a "Use Default" button to
    // reset.
    auto s = state_with({element(OverlayType::TrackMap)});
    {
        auto h = panel(s);
        for (const char* t : {"Track Map", "ROUTE", "Rotation", "deg", "Dot Size", "X-Thick", "Progress Trail", "Base Line",
                              "Style Default", "Progress Line", "Theme", "Position Dot"})
            EXPECT_TRUE(h.exists(t)) << t;
        EXPECT_FALSE(h.exists("Full Route"));
        EXPECT_FALSE(h.exists("Clip Range"));
        EXPECT_FALSE(h.exists("Use Default"));
    }
    // Steps are 0.1 within 0.7 to 1.4. The text is rounded but the step starts from the exact
    // value: 1.35 reads "1.4x", goes down to 1.25, and up to 1.45 cut back to 1.4. A plus is thus
    // still offered just below the top, where the elevation scale refuses a step down just above
    // its bottom. A stored 0.2 is raised to 0.7 first, so plus gives 0.8.
    struct Dot {
        float own;
        const char* text;
        std::optional<float> minus, plus;
    } dots[] = {{1.35f, "1.4x", 1.25f, 1.4f},
                {1.4f, "1.4x", 1.3f, std::nullopt},
                {0.7f, "0.7x", std::nullopt, 0.8f},
                {0.2f, "0.7x", std::nullopt, 0.8f}};
    for (const auto& d : dots) {
        s.document.overlay.layout.elements[0].style.minimap_dot_scale = d.own;
        const auto step = route_dot_size_step(s);
        EXPECT_EQ(step.text, d.text) << d.own;
        const auto minus = sent<StyleMessage::ChangeRouteMapDotSize>(step.minus);
        const auto plus = sent<StyleMessage::ChangeRouteMapDotSize>(step.plus);
        ASSERT_EQ(plus.has_value(), d.plus.has_value()) << d.own;
        ASSERT_EQ(minus.has_value(), d.minus.has_value()) << d.own;
        if (plus) {
            // Tenths have no exact binary form, so the sums are compared with a small tolerance.
            EXPECT_NEAR(plus->value, *d.plus, 1e-5f);
        }
        if (minus) {
            EXPECT_NEAR(minus->value, *d.minus, 1e-5f);
        }
    }
    // One colour is the element's own and the other is kind-wide, so the two rows get their values
    // from different levels.
    s.document.overlay.layout.elements[0].style.minimap_base_color = "#FF8800";
    s.document.overlay.styles.minimap_progress_color = "not a colour";
    auto h = panel(s);
    EXPECT_TRUE(h.exists("Custom"));
    EXPECT_EQ(testing::count(h.root(), "Use Default"), 1u);  // the unparsable progress colour is not custom
    // With a single "Use Default" in the view the click can only land on the base colour's button.
    // As with the other colour resets, an empty colour in the change message clears the slot.
    const auto reset = first<StyleMessage::ChangeRouteMapBaseColor>(h.click<Message>("Use Default"));
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->color.has_value());
}

TEST(RouteMapPanel, TheRouteMapOffersTheRangeAndRotatesByFortyFiveDegrees) {
    auto s = state_with({element(OverlayType::MiniMap)});
    s.editor.mini_map_rotation_text.clear();
    auto h = panel(s);
    for (const char* t : {"Synced", "Route", "Clip Range", "BASE COLOR", "PROGRESS COLOR", "DOT COLOR", "LINE THICKNESS",
                          "DOT SIZE", "Bold Labels"})
        EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_TRUE(first<StyleMessage::ToggleMapTrim>(h.click<Message>("Route")));
    // Collecting from every button checks the sizes, the order (minus first) and that no further
    // rotate button exists.
    std::vector<float> steps;
    for (const auto& m : button_messages(h.root()))
        if (const auto* r = get_if<StyleMessage::RotateMiniMap>(&m)) steps.push_back(r->value);
    EXPECT_EQ(steps, (std::vector<float>{-45.0f, 45.0f}));
}

TEST(TileMapPanel, ZoomOpacityMarkerAndStyle) {
    struct Zoom {
        std::int8_t stored;
        const char* text;
        // Offsets run from -5 to +5 in steps of 1, with 0 shown as "Auto". A stored 7 is read as
        // 5, so minus gives 4 and there is no plus.
        std::optional<std::int8_t> minus, plus;
    } zooms[] = {{0, "Auto", -1, 1}, {7, "+5", 4, std::nullopt}, {-5, "-5", std::nullopt, -4}, {3, "+3", 2, 4}};
    for (const auto& z : zooms) {
        auto s = state_with({element(OverlayType::TileMap)});
        s.document.overlay.layout.elements[0].style.tilemap_zoom_offset = z.stored;
        const auto step = zoom_offset_step(s);
        EXPECT_EQ(step.text, z.text);
        const auto minus = sent<StyleMessage::ChangeZoom>(step.minus);
        const auto plus = sent<StyleMessage::ChangeZoom>(step.plus);
        EXPECT_EQ(minus ? std::optional(minus->offset) : std::nullopt, z.minus) << z.text;
        EXPECT_EQ(plus ? std::optional(plus->offset) : std::nullopt, z.plus) << z.text;
    }
    struct Opacity {
        float own;
        const char* text;
        bool minus, plus;
        // Means something where plus is true; the 0 in the other rows is a filler that is not
        // compared.
        float plus_value;
    } opacities[] = {{0.98f, "98%", true, true, 1.0f},
                     {1.0f, "100%", true, false, 0},
                     {0.0f, "0%", false, true, 0.05f},
                     {1.7f, "100%", true, false, 0}};
    // Steps are 0.05 and the last one is cut at the top: 0.98 + 0.05 = 1.03 becomes 1.0, so 98%
    // can still reach full. A stored 1.7 behaves like 1.0. For minus, presence alone is checked.
    for (const auto& o : opacities) {
        auto s = state_with({element(OverlayType::TileMap)});
        s.document.overlay.layout.elements[0].style.tilemap_opacity = o.own;
        const auto step = map_opacity_step(s);
        EXPECT_EQ(step.text, o.text);
        EXPECT_EQ(step.minus.has_value(), o.minus) << o.own;
        // Stops here on a mismatch, since the value below is read straight from the step's
        // message.
        ASSERT_EQ(step.plus.has_value(), o.plus) << o.own;
        if (o.plus) {
            EXPECT_FLOAT_EQ(sent_row<StyleLevel::ChangeMapOpacity>(step.plus)->value, o.plus_value);
        }
    }

    auto s = state_with({element(OverlayType::TileMap)});
    auto& own = s.document.overlay.layout.elements[0].style;
    // Neither value matches an offered choice, so no style and no marker size may show as selected
    // further down.
    own.tilemap_marker_scale = 0.7f;
    own.tilemap_style = st::TileMapStyle::Outdoors;
    auto h = panel(s);
    for (const char* t : {"Map", "Streets", "Satellite", "Dark", "GPS Track", "Show the route over map tiles", "ZOOM", "Auto",
                          "MARKER SIZE", "MAP OPACITY", "Extra Small", "Extra Large", "Bold Labels"})
        EXPECT_TRUE(h.exists(t)) << t;
    for (const char* t : {"DISPLAY", "TEXT"}) EXPECT_FALSE(h.exists(t)) << t;
    // The options are asked for by key from the state itself, without going through the drawn
    // panel.
    for (auto key : {"tile_map.style", "tile_map.marker_size"})
        for (const auto& item : member_options(s, key)) EXPECT_FALSE(item.selected) << item.label;
    // The write goes through the reference into s, and member_options reads it on the next call;
    // the harness built above still shows the old size.
    own.tilemap_marker_scale = 0.36f;
    bool small = false;
    // Gathers over all options, so the test holds wherever "Small" stands in the list.
    for (const auto& item : member_options(s, "tile_map.marker_size")) small = small || (item.selected && item.label == "Small");
    EXPECT_TRUE(small);
}

TEST(CompassPanel, DarkBackgroundOnlyInCyberpunk) {
    for (auto look : {st::CompassStyle::Modern, st::CompassStyle::GradientRing, st::CompassStyle::SegmentedLed,
                      st::CompassStyle::Cyberpunk}) {
        auto s = state_with({element(OverlayType::Compass)});
        s.document.overlay.styles.compass_style = look;
        auto h = panel(s);
        EXPECT_TRUE(h.exists("LED"));
        // Equality of two booleans checks both directions: the row is there in Cyberpunk and
        // absent in the three other looks.
        EXPECT_EQ(h.exists("Dark Background"), look == st::CompassStyle::Cyberpunk);
        EXPECT_TRUE(h.exists("Bold Labels"));
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
