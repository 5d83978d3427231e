/*
 * Exercises the state changes of OverlayCanvas and checks when they drop its cached drawing. The
 * tests build a canvas from an empty layout or through canvas_with, then call its setters or write
 * its public fields. fill_base_cache puts content into the base layer first, so filled()
 * afterwards tells whether the call under test cleared it. A direct field write goes past the
 * setters and leaves the caches alone, which some tests rely on to prepare a state. The last two
 * tests work on the cache object itself: clearing it, copying it and clearing it while in use.
 */
#include "compositor/canvas/overlay_canvas.h"

#include <functional>
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "compositor/layout/layout_preset.h"
#include "core/panic.h"

namespace corvanta::compositor::overlay {
namespace {

using layout::OverlayType;
using testing::canvas_with;
using testing::element;
using testing::fill_base_cache;

// No setter runs before the checks, so these values come from construction alone. The video aspect
// and the context font are optionals that start empty.
TEST(OverlayCanvas, NewCanvasHasTheDocumentedDefaults) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    EXPECT_EQ(c.unit_system, 1);  // imperial until the caller sets it
    EXPECT_EQ(c.activity_sport, 7);
    EXPECT_FALSE(c.video_aspect);
    EXPECT_EQ(c.crop_focus, (drawing::PointF{0.5f, 0.5f}));
    EXPECT_EQ(c.styles.snap_config, (style::SnapConfig{true, 0.05f, 0.02f, true}));
    EXPECT_EQ(c.text_context.palette_id, "default");
    EXPECT_FALSE(c.text_context.font);
    EXPECT_EQ(c.text_context.accent_color, kDefaultAccent);
    EXPECT_EQ(c.text_context.gradient_accent_color, kDefaultGradientAccent);
    EXPECT_EQ(c.text_context.background, (drawing::Rgba{0, 0, 0, 0.6f}));
    EXPECT_EQ(c.styles.tilemap_style, style::TileMapStyle::Streets);
    EXPECT_FLOAT_EQ(c.styles.tilemap_marker_scale, 0.35f);
    EXPECT_EQ(c.styles.max_power_display, 1400);
    EXPECT_TRUE(c.styles.sync_metric_styles);
}

TEST(OverlayCanvas, SameVideoSizeKeepsCachesAndANewAspectReclamps) {
    OverlayCanvas c = canvas_with({element(OverlayType::MiniMap, 0.95f, 0.0f, 0.2f)});
    c.set_video_dimensions(1920, 1080);
    // An element 0.2 wide placed at 0.95 would end at 1.15, so x is pulled back to 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(c.layout.elements[0].position.x, 0.8f);

    // An unchanged aspect returns before touching anything: the position written directly stays
    // and the cache stays filled.
    c.layout.elements[0].position.y = 0.99f;
    fill_base_cache(c);
    const auto group = c.caches.base_layer.group();
    c.set_video_dimensions(1920, 1080);
    EXPECT_TRUE(c.caches.base_layer.filled());
    EXPECT_EQ(c.caches.base_layer.group(), group);
    EXPECT_FLOAT_EQ(c.layout.elements[0].position.y, 0.99f);

    // A portrait video re-clamps into the new frame: the height follows from the width.
    c.set_video_dimensions(1080, 1920);
    EXPECT_FALSE(c.caches.base_layer.filled());
    const float aspect = 1080.0f / 1920.0f;
    // The width is a share of the frame's width, so its share of the height depends on the video
    // aspect: 0.2 times 0.5625, divided by the element's own aspect. The y of 0.99 written above
    // lies too low for that height and moves up to 1 - height. The width share has not changed, so
    // x stays at 0.8.
    const float height = 0.2f * aspect / layout::default_aspect_ratio(OverlayType::MiniMap);
    EXPECT_FLOAT_EQ(*c.video_aspect, aspect);
    EXPECT_NEAR(c.layout.elements[0].position.y, 1.0f - height, 1e-6f);
    EXPECT_FLOAT_EQ(c.layout.elements[0].position.x, 0.8f);
}

TEST(OverlayCanvas, VideoSizeWithoutAnAspectKeepsTheLayout) {
    OverlayCanvas c = canvas_with({element(OverlayType::MiniMap, 0.3f, 0.4f, 0.2f)});
    c.set_video_dimensions(1920, 1080);
    // A zero in either dimension gives no usable aspect. The call must then keep the previous 1920
    // / 1080 rather than divide by zero or empty the optional, and no element may move.
    for (auto [w, h] : {std::pair{0u, 0u}, std::pair{1920u, 0u}, std::pair{0u, 1080u}}) {
        c.set_video_dimensions(w, h);
        EXPECT_FLOAT_EQ(*c.video_aspect, 1920.0f / 1080.0f);
        EXPECT_EQ(c.layout.elements[0].position, (layout::NormalizedPosition{0.3f, 0.4f}));
    }
}

TEST(OverlayCanvas, SetterTransforms) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    struct Case {
        std::function<void()> set;
        std::function<double()> get;
        double expected;
    };
    // The cases cover three rules. Zoom offset, elevation scale, progress and opacity are clamped
    // to -5..5, 0.25..2, 0..1 and 0..1. Rotation wraps by whole turns, so 400 becomes 40. The wrap
    // keeps the sign, so -30 stays -30 and does not become 330.
    const Case cases[] = {
        {[&] { c.set_tile_map_zoom_offset(9); }, [&] { return c.styles.tilemap_zoom_offset; }, 5},
        {[&] { c.set_tile_map_zoom_offset(-8); }, [&] { return c.styles.tilemap_zoom_offset; }, -5},
        {[&] { c.set_tile_map_zoom_offset(3); }, [&] { return c.styles.tilemap_zoom_offset; }, 3},
        {[&] { c.set_elevation_scale(3.0f); }, [&] { return c.styles.elevation_scale; }, 2.0},
        {[&] { c.set_elevation_scale(0.1f); }, [&] { return c.styles.elevation_scale; }, 0.25},
        {[&] { c.set_route_map_rotation(400.0f); }, [&] { return c.styles.minimap_rotation; }, 40.0},
        {[&] { c.set_route_map_rotation(-30.0f); }, [&] { return c.styles.minimap_rotation; }, -30.0},
        {[&] { c.set_ride_progress(1.5f); }, [&] { return c.ride_progress; }, 1.0},
        {[&] { c.set_ride_progress(-0.5f); }, [&] { return c.ride_progress; }, 0.0},
        {[&] { c.set_tile_map_opacity(2.0f); }, [&] { return c.styles.tilemap_opacity; }, 1.0},
        {[&] { c.set_tile_map_opacity(-1.0f); }, [&] { return c.styles.tilemap_opacity; }, 0.0},
    };
    // The lambdas share one canvas by reference, so each value is read straight after its own set,
    // before a later case writes the same field.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].set();
        EXPECT_NEAR(cases[i].get(), cases[i].expected, 1e-5) << "case " << i;
    }
}

TEST(OverlayCanvas, SettersClearTheCachesUnlessTheyCompareEqual) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    // These calls must each leave the base layer empty. Handing out the layout through layout_mut
    // counts as a change even when the caller writes nothing, because the canvas cannot see what
    // is done with the reference later.
    const std::function<void()> clearing[] = {
        [&] { c.set_current_time(3.0); },
        [&] { c.set_units(0); },
        [&] {
            c.set_accent_color({1, 0, 0, 1});
        },
        [&] { c.set_averaged_values(200, 140); },
        [&] { c.set_selected_overlay(std::nullopt); },
        [&] { c.set_lap_state(std::nullopt); },
        [&] { c.set_power_gauge_max(900); },
        [&] { c.set_has_segments(true); },  // changes false -> true
        [&] { c.set_compass_style(style::CompassStyle::Cyberpunk); },
        [&] { (void)c.layout_mut(); },
        [&] { c.invalidate(); },
    };
    // The cache is filled anew for each call, otherwise the first clearing setter would make all
    // the later checks pass.
    for (std::size_t i = 0; i < std::size(clearing); ++i) {
        fill_base_cache(c);
        clearing[i]();
        EXPECT_FALSE(c.caches.base_layer.filled()) << "setter " << i;
    }
    // The loop above left has_segments true and the compass style at Cyberpunk, so these two calls
    // repeat the stored values. They compare before storing and must keep the cache. Moving this
    // block above the first loop would turn both calls into real changes.
    const std::function<void()> comparing[] = {
        [&] { c.set_has_segments(true); },
        [&] { c.set_compass_style(style::CompassStyle::Cyberpunk); },
    };
    for (std::size_t i = 0; i < std::size(comparing); ++i) {
        fill_base_cache(c);
        comparing[i]();
        EXPECT_TRUE(c.caches.base_layer.filled()) << "compare " << i;
    }
}

TEST(OverlayCanvas, AccentSettersKeepTheContextSlotsInStep) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    // One override call fills three places: the accent in use, the stored custom accent and the
    // copy in the text context that drawing reads. If one lagged behind, parts of the overlay
    // would show different accents.
    c.set_accent_color_override({0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(c.accent_color, (drawing::Rgba{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(c.custom_accent_color, c.accent_color);
    EXPECT_EQ(c.text_context.accent_color, c.accent_color);
    c.set_gradient_accent_color({0.4f, 0.5f, 0.6f, 1});
    EXPECT_EQ(c.text_context.gradient_accent_color, (drawing::Rgba{0.4f, 0.5f, 0.6f, 1}));
    // The plain gradient setter updates the context but must not count as a custom choice, so the
    // custom slot stays empty.
    EXPECT_FALSE(c.custom_gradient_accent_color);
}

TEST(OverlayCanvas, SelectingAnOverlayOrAClipClearsTheOther) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    c.set_selected_animation_track(4);
    c.set_selected_animation_clip(9);
    const auto id = telemetry::Uuid::new_v4();
    // Choosing an overlay drops both the clip and its track, so no animation selection is left
    // beside it.
    c.set_selected_overlay(id);
    EXPECT_FALSE(c.selected_animation_clip);
    EXPECT_FALSE(c.selected_animation_track);
    // The rule holds the other way round too: choosing a clip drops the overlay just selected.
    c.set_selected_animation_clip(10);
    EXPECT_FALSE(c.selected_overlay);
    EXPECT_EQ(c.selected_animation_clip, 10u);
}

TEST(OverlayCanvas, LottieEntriesSurviveUnloadAndFailedLoadsStoreNothing) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    // Without a registered player every load fails, and the caches are still cleared.
    fill_base_cache(c);
    EXPECT_FALSE(c.load_lottie_animation("a", "{}", 1024, 1024));
    EXPECT_FALSE(c.caches.base_layer.filled());
    EXPECT_FALSE(c.contains_lottie_source("a"));

    // While this loader is in scope, loads can succeed. The same canvas is used on purpose, which
    // shows that the failure above left nothing behind to block a later load.
    testing::FakeLottieLoader loader;
    ASSERT_EQ(c.load_library_lottie_animation("success", "{}", 1024, 1024).value(), "success");
    EXPECT_TRUE(c.contains_lottie_source("success"));
    EXPECT_EQ(c.lottie_duration("success"), 1.5);
    // Unloading keeps the entry and its duration, so code that asks for the length of an unloaded
    // animation still gets 1.5.
    c.unload_lottie_animation("success");
    EXPECT_TRUE(c.contains_lottie_source("success"));
    EXPECT_EQ(c.lottie_duration("success"), 1.5);
    c.unload_lottie_animation("missing");  // does nothing
    EXPECT_FALSE(c.lottie_duration("missing"));

    // A document that cannot be parsed comes back as an error value with a message, and the id
    // must not be registered, or contains_lottie_source would report an animation that cannot
    // play.
    const auto bad = c.load_lottie_animation("broken", "not json", 1024, 1024);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "not a Lottie document");
    EXPECT_FALSE(c.contains_lottie_source("broken"));
}

TEST(OverlayCanvas, StoredTilePicturesKeepTheImageHandleOfTheirKey) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    const TileKey key{200, 200, 0, style::TileMapStyle::Streets};
    ComposedTileMap first;
    first.zoom = 12;
    c.store_tile_map_image(key, first);
    auto handle = std::make_shared<int>(7);
    // The handle is put on the cached entry after the first store, as if the picture had already
    // been turned into an image.
    c.tile_cache.at(key).slots->image.set(handle);

    ComposedTileMap second;
    second.zoom = 13;
    auto pixels = std::make_shared<const drawing::tilemap::DecodedMap>();
    // The second picture brings decoded pixels but an empty image slot. Storing it under the same
    // key replaces the zoom, 12 by 13, while the image handle moves over from the old entry.
    second.slots->decoded.set(pixels);
    c.store_tile_map_image(key, second);
    EXPECT_EQ(c.tile_cache.at(key).zoom, 13);
    EXPECT_EQ(c.tile_cache.at(key).slots->image.get(), std::shared_ptr<const void>(handle));
    ASSERT_TRUE(c.tile_map_image);
    EXPECT_EQ(c.tile_map_image->zoom, 13);
    // The shown copy has slots of its own, starting empty but for the decoded pixels.
    EXPECT_NE(c.tile_map_image->slots, c.tile_cache.at(key).slots);
    EXPECT_FALSE(c.tile_map_image->slots->image.get());
    EXPECT_FALSE(c.tile_map_image->slots->placement.get());
    EXPECT_EQ(c.tile_map_image->slots->decoded.get(), pixels);

    c.clear_tile_map();
    EXPECT_FALSE(c.tile_map_image);
    EXPECT_TRUE(c.tile_cache.empty());
}

TEST(OverlayCanvas, ApplyingAPresetReturnsTheLayoutAsItWas) {
    OverlayCanvas c = canvas_with({element(OverlayType::Power, 0.1f, 0.1f)});
    const auto id = c.layout.elements[0].id;
    layout::OverlayLayout preset_layout = layout::OverlayLayout::empty();
    // The preset has two elements of a kind of which the canvas has one. The first takes over the
    // existing id, so references to that element stay valid, and the second is added.
    preset_layout.elements = {element(OverlayType::Power, 0.5f, 0.6f), element(OverlayType::Power, 0.2f, 0.2f)};
    const auto preset = layout::LayoutPreset::create("p", preset_layout);
    fill_base_cache(c);
    // The returned layout is the state before the preset: one element, still at x 0.1. A caller
    // can put it back to undo the change.
    const layout::OverlayLayout before = c.apply_layout_preset(preset);
    EXPECT_EQ(before.elements.size(), 1u);
    EXPECT_FLOAT_EQ(before.elements[0].position.x, 0.1f);
    ASSERT_EQ(c.layout.elements.size(), 2u);
    EXPECT_EQ(c.layout.elements[0].id, id);
    EXPECT_FLOAT_EQ(c.layout.elements[0].position.x, 0.5f);
    EXPECT_FALSE(c.caches.base_layer.filled());
}

TEST(OverlayCanvasCaches, ClearKeepsStorageAndACopyStartsEmpty) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    fill_base_cache(c);
    // Asking for the run 0 to 3 creates an entry in element_caches, which gives the copy and the
    // clear below something to drop.
    c.caches.run_cache(0, 3);
    c.caches.redraw_requested = true;
    // A copied canvas must not share cached drawing with its source, since the two can change
    // separately. It therefore gets a cache group of its own and no pending redraw request.
    const OverlayCanvas copy = c;
    EXPECT_FALSE(copy.caches.base_layer.filled());
    EXPECT_NE(copy.caches.base_layer.group(), c.caches.base_layer.group());
    EXPECT_TRUE(copy.caches.element_caches.empty());
    EXPECT_FALSE(copy.caches.redraw_requested);

    c.caches.clear_all();
    EXPECT_FALSE(c.caches.redraw_requested);
    EXPECT_TRUE(c.caches.element_caches.empty());
    // Clearing empties the cache but keeps its buffer for the next drawing, so the spare storage
    // still has its 64 entries.
    EXPECT_EQ(c.caches.base_layer.take_spare().size(), 64u);
}

TEST(OverlayCanvasCaches, ClearingACacheInUseIsABrokenInvariant) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    // Between begin_use and end_use someone is reading the cached drawing, so clearing it then
    // panics instead of pulling the data away.
    c.caches.base_layer.begin_use();
    EXPECT_THROW(c.caches.clear_all(), Panic);
    // Closes the use opened above, so that the canvas is destroyed with no use still open.
    c.caches.base_layer.end_use();
}

}  // namespace
}  // namespace corvanta::compositor::overlay
