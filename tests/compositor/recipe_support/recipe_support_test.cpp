/*
 * Checks the text that explains why a recipe cannot run on a GPU host, and that there is none when
 * the recipe can run. One test hands over a ready capability record, the other an adapter's limits
 * together with a target format. Both compare whole strings, so the wording, the order of the
 * problem lines and the order inside the format lists are all pinned.
 */
#include "compositor/recipe_support/recipe_support.h"

#include <gtest/gtest.h>

namespace corvanta::compositor {
namespace {

kelvo::GpuCapabilities gl_host() {
    kelvo::GpuCapabilities host;
    host.backend = gpu::Backend::Gl;
    host.target_format = gpu::Format::Rgba8Unorm;
    host.max_bind_groups = 4;
    return host;
}

TEST(RecipeUnsupportedMessage, NoneWhenMetElseOneLinePerProblem) {
    EXPECT_EQ(recipe_unsupported_message(kelvo::speed_trail_manifest(), gl_host()), std::nullopt);

    auto host = gl_host();
    // One bind group is below the two this recipe needs while the backend and format still fit, so
    // the header is followed by a single line.
    host.max_bind_groups = 1;
    EXPECT_EQ(recipe_unsupported_message(kelvo::speed_trail_manifest(), host),
              "Speed Trail (kelvo.recipe.speed_trail.v1) is unsupported by this GPU host:\n"
              "  - max_bind_groups is 1, requires at least 2");

    // The host still carries the limit of one bind group from above. With the format changed too,
    // four requirements fail at once and must be reported in a fixed order: backend, format,
    // limit, feature.
    kelvo::RecipeManifest strict = kelvo::voxel_luxe_manifest();
    strict.backends = {gpu::Backend::Metal};
    strict.required_features = {{"TIMESTAMP_QUERY", {1, 0}}};
    host.target_format = gpu::Format::R8Unorm;
    EXPECT_EQ(recipe_unsupported_message(strict, host),
              "Voxel Luxe Speedometer (kelvo.recipe.voxel_luxe_speedometer.v1) is unsupported by this GPU host:\n"
              "  - backend Gl is unsupported; supported backends: Metal\n"
              "  - target format R8Unorm is unsupported; supported formats: Rgba16Float, Rgba8UnormSrgb, "
              "Bgra8UnormSrgb, Rgba8Unorm, Bgra8Unorm\n"
              "  - max_bind_groups is 1, requires at least 4\n"
              "  - missing required feature TIMESTAMP_QUERY");
}

TEST(RecipeUnsupportedMessage, DeviceCheckLeavesTheBackendOpen) {
    gpu::AdapterInfo device;
    device.major = 4;
    device.minor = 5;
    device.limits.max_uniform_buffer_bindings = 84;
    device.limits.max_storage_buffer_bindings = 32;
    device.limits.max_texture_units = 32;
    device.limits.max_image_units = 32;
    device.limits.max_vertex_storage_blocks = 16;
    kelvo::RecipeManifest metal_only = kelvo::angular_side_gauge_manifest();
    // The adapter is accepted for a Metal-only recipe, so the backend list plays no part in this
    // check; the format alone causes the refusal below.
    metal_only.backends = {gpu::Backend::Metal};
    EXPECT_EQ(recipe_unsupported_message_for_device(metal_only, device, gpu::Format::Rgba8Unorm), std::nullopt);
    EXPECT_EQ(recipe_unsupported_message_for_device(metal_only, device, gpu::Format::Rgba16Float),
              "Angular Side Gauge (kelvo.recipe.angular_side_gauge.v1) is unsupported by this GPU host:\n"
              "  - target format Rgba16Float is unsupported; supported formats: Rgba8UnormSrgb, Bgra8UnormSrgb, "
              "Rgba8Unorm, Bgra8Unorm");
}

}  // namespace
}  // namespace corvanta::compositor
