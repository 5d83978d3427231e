#include "compositor/gpu_effects/preview_primitives.h"

#include "fakes.h"

namespace corvanta::compositor::gpu_effects {
namespace {

using testing::GlTest;

layout::OverlayElement corner_element(layout::OverlayType kind) {
    auto e = layout::OverlayElement::create(kind);
    e.position = {0.0f, 0.0f};
    e.size = {0.1f, 0.2f};
    return e;
}

// A 1000 x 1000 preview at (0, 0) of a 1000 x 1000 drawable.
const gpu::GpuViewport kPreview{0, 0, 1000, 1000, 1000, 1000};

TEST_F(GlTest, GaugePrimitivePlacesItsElementOnTheFittedPicture) {
    gpu::GpuPipelineStore store;
    const auto e = corner_element(layout::OverlayType::Power);
    GaugeFrame faded;
    faded.opacity = 0.0f;
    AngularSideGaugePrimitive hidden({faded, e, frame_ctx_at(1.0), 16.0f / 9.0f, kEditorSlot, {}});
    hidden.prepare(kPreview, store);
    EXPECT_EQ(store.find<AngularSideGaugePipeline>(), nullptr);  // nothing handed over

    AngularSideGaugePrimitive shown({GaugeFrame{}, e, frame_ctx_at(1.0), 16.0f / 9.0f, kEditorSlot, {}});
    shown.prepare(kPreview, store);
    auto* pipeline = store.find<AngularSideGaugePipeline>();
    ASSERT_NE(pipeline, nullptr);
    // 100 x 112.5 on the 1000 x 562.5 picture
    EXPECT_EQ(pipeline->target_size(kEditorSlot, e.id), std::pair(100u, 113u));

    // given the frame the elements are laid out in (a portrait window), the element is sized in it
    const drawing::RectF portrait{340.0f, 0.0f, 316.0f, 562.0f};
    AngularSideGaugePrimitive framed(
        {GaugeFrame{}, e, frame_ctx_at(1.0), 16.0f / 9.0f, kEditorSlot, [&](const drawing::RectF&) { return portrait; }});
    framed.prepare(kPreview, store);
    const auto r = e.pixel_rect(portrait.w, portrait.h, std::nullopt, std::nullopt);
    EXPECT_EQ(pipeline->target_size(kEditorSlot, e.id),
              std::pair(std::uint32_t(std::lround(r.w)), std::uint32_t(std::lround(r.h))));
    shown.prepare(kPreview, store);

    // a prune in a sub-pixel area does nothing; the trim then clears the slot
    AngularSideGaugePrunePrimitive narrow(kEditorSlot, std::make_shared<const std::vector<telemetry::Uuid>>());
    narrow.prepare({0, 0, 0, 1000, 1000, 1000}, store);
    EXPECT_TRUE(pipeline->target_size(kEditorSlot, e.id));
    store.trim();
    EXPECT_FALSE(pipeline->target_size(kEditorSlot, e.id));

    // a prune listing the element keeps it through the trim
    shown.prepare(kPreview, store);
    AngularSideGaugePrunePrimitive keep(kEditorSlot, std::make_shared<const std::vector<telemetry::Uuid>>(1, e.id));
    keep.prepare(kPreview, store);
    store.trim();
    EXPECT_TRUE(pipeline->target_size(kEditorSlot, e.id));
}

TEST_F(GlTest, TrailPrimitiveSkipsTinyElements) {
    gpu::GpuPipelineStore store;
    auto tiny = corner_element(layout::OverlayType::SpeedTrail);
    tiny.size = {0.0005f, 0.2f};
    SpeedTrailPrimitive none({tiny, frame_ctx_at(1.0), 0.5f, 0.5f, 1.0f, 16.0f / 9.0f, {}});
    none.prepare(kPreview, store);
    EXPECT_EQ(store.find<SpeedTrailPipeline>(), nullptr);

    SpeedTrailPrimitive trail({corner_element(layout::OverlayType::SpeedTrail), frame_ctx_at(1.0), 0.5f, 0.5f, 1.0f, 0.0f, {}});
    trail.prepare(kPreview, store);
    auto* pipeline = store.find<SpeedTrailPipeline>();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->target_size(), std::pair(100u, 113u));  // aspect 0 counts as 16:9
    EXPECT_EQ(pipeline->recipe_renders(), 1u);
}

}  // namespace
}  // namespace corvanta::compositor::gpu_effects
