/*
 * Renders a trail that builds on earlier frames into an offscreen image and blits it later.
 * SpeedTrailPipeline::render() creates or resizes a pair of targets, stores the placement for the
 * blit and, unless the inputs match the last good render bit for bit, draws into the back target.
 * Success swaps the pair, so blit() shows the last image that was finished. The frame index
 * decides whether the history may continue, and both calls must come from the thread that built
 * the pipeline.
 */
#include "compositor/gpu_effects/speed_trail_pipeline.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <exception>

#include "compositor/recipe_support/recipe_support.h"
#include "core/log.h"
#include "kelvo/recipes/speed_trail_recipe.h"

namespace corvanta::compositor::gpu_effects {

namespace {

constexpr std::string_view kTarget = "corvanta::kelvo";

class KelvoTrail final : public TrailRenderer {
public:
    explicit KelvoTrail(std::unique_ptr<kelvo::SpeedTrailRecipe> recipe) : recipe_(std::move(recipe)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& target, const FrameCtx& ctx, float,
                                           float intensity) override {
        kelvo::FrameTarget f;
        const auto w = static_cast<float>(target.width);
        const auto h = static_cast<float>(target.height);
        // Each render starts from transparent black and covers the whole target.
        f.clear_color = std::array<double, 4>{0, 0, 0, 0};
        f.resolution = {w, h};
        f.viewport = {0, 0, w, h};
        return recipe_->render(target, ctx, f, kelvo::TrailInput{intensity, {}});
    }
    void reset_history() override { recipe_->reset(); }

private:
    std::unique_ptr<kelvo::SpeedTrailRecipe> recipe_;
};

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

TrailRendererFactory kelvo_trail_renderers() {
    return []() -> Result<std::unique_ptr<TrailRenderer>> {
        auto recipe = kelvo::SpeedTrailRecipe::create(gpu::Format::Rgba8UnormSrgb, kelvo::k_speed_trail_seed,
                                                      kelvo::k_speed_trail_particles);
        if (!recipe) return tl::unexpected(recipe.error());
        return std::make_unique<KelvoTrail>(std::move(*recipe));
    };
}

float trail_shade_reach(std::uint32_t width, std::uint32_t height, std::uint32_t target_width, drawing::PointF rect_min,
                        drawing::PointF rect_max) {
    // The frame's size from the element's: its rectangle spans its share of the clip space's 2.
    const float across = rect_max.x - rect_min.x, down = rect_min.y - rect_max.y;
    // A 480 x 270 element spanning 0.5 by 0.5 of clip space gives a 1920 x 1080 frame, hence one
    // pixel of reach; on a 3840 x 2160 frame it is two.
    const float frame_w = 2.0f * float(width) / across, frame_h = 2.0f * float(height) / down;
    const float lines = std::fmin(frame_w, frame_h);
    // A rectangle without extent divides by zero; when no finite positive size comes out, the
    // reach falls back to one pixel.
    const float px = std::isfinite(lines) && lines > 0.0f ? lines / 1080.0f : 1.0f;
    // The shader counts in source texels, so a target clamped to half the element's width halves
    // the reach.
    const float texels = width > 0 ? px * float(target_width) / float(width) : px;
    // The upper bound limits the shader's cost: a reach of 4 already loops over 9 x 9 texels for
    // each fragment.
    return std::clamp(texels, 1.0f, 4.0f);
}

Result<std::unique_ptr<SpeedTrailPipeline>> SpeedTrailPipeline::create(gpu::Format output_format, gpu::AdapterInfo device,
                                                                       TrailRendererFactory renderers) {
    // The blit program is built here, while the recipe and its targets wait for the first render()
    // call.
    auto blit = EffectBlit::create("kelvo::speed_trail::blit", EffectBlit::Encoding::ShadedSpecks);
    if (!blit) return tl::unexpected(blit.error());
    return std::unique_ptr<SpeedTrailPipeline>(
        new SpeedTrailPipeline(output_format, std::move(device), std::move(renderers), std::move(*blit)));
}

SpeedTrailPipeline::SpeedTrailPipeline(gpu::Format output_format, gpu::AdapterInfo device, TrailRendererFactory renderers,
                                       EffectBlit blit)
    : output_format_(output_format),
      owner_(std::this_thread::get_id()),
      device_(std::move(device)),
      renderers_(std::move(renderers)),
      blit_(std::move(blit)) {}

void SpeedTrailPipeline::render(std::uint32_t width, std::uint32_t height, float speed_ratio, float intensity, float opacity,
                                const FrameCtx& ctx, drawing::PointF rect_min, drawing::PointF rect_max) {
    assert(std::this_thread::get_id() == owner_);
    // Only the target is clamped; the requested width and height still go into the shade reach.
    const std::uint32_t w = std::clamp(width, kTrailMinTarget, kTrailMaxTarget);
    const std::uint32_t h = std::clamp(height, kTrailMinTarget, kTrailMaxTarget);
    if (!effect_) {
        // Runs on each call until an effect exists, before the factory is asked for a renderer.
        if (auto problem =
                recipe_unsupported_message_for_device(kelvo::speed_trail_manifest(), device_, gpu::Format::Rgba8Unorm)) {
            // render() may fail the same way on every frame, so a text is logged again only after
            // it has changed.
            if (last_warning_ != problem) {
                log::event(log::Level::Warn, kTarget, "Kelvo effect unavailable; skipping GPU overlay",
                           {{"effect", std::string("Speed Trail")}, {"error", *problem}});
                last_warning_ = problem;
            }
            return;
        }
        auto renderer = renderers_();
        if (!renderer) {
            if (last_warning_ != renderer.error().message) {
                log::event(log::Level::Warn, kTarget, "Kelvo effect unavailable; skipping GPU overlay",
                           {{"effect", std::string("Speed Trail")}, {"error", renderer.error().message}});
                last_warning_ = renderer.error().message;
            }
            return;
        }
        auto target = make_offscreen_target(w, h, "kelvo::speed_trail::target");
        auto back = make_offscreen_target(w, h, "kelvo::speed_trail::target");
        // Nothing is stored unless both targets exist, and the next call starts again from the
        // device check.
        if (!target || !back) return;
        effect_ = Effect{std::move(*renderer), std::move(*target), std::move(*back)};
        last_warning_.reset();
    } else if (effect_->target.width() != w || effect_->target.height() != h) {
        auto target = make_offscreen_target(w, h, "kelvo::speed_trail::target");
        auto back = make_offscreen_target(w, h, "kelvo::speed_trail::target");
        // The old pair is replaced only when both new targets exist; otherwise the old image, size
        // and placement stay together.
        if (!target || !back) return;
        effect_->target = std::move(*target);
        effect_->back = std::move(*back);
        // The new targets are blank, so the previous inputs must not pass as already rendered.
        rendered_.reset();
        // Forgetting the frame lets the same index be drawn again at the new size without counting
        // as a step back.
        history_frame_.reset();
    }
    // Placement, reach and opacity matter only to the blit. They are stored before the unchanged
    // test, so moving or fading the element takes effect without rendering the trail again.
    rect_min_ = rect_min;
    rect_max_ = rect_max;
    shade_reach_ = trail_shade_reach(width, height, w, rect_min, rect_max);
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    // std::clamp() hands NaN back because both of its comparisons are false, and the negated test
    // catches it.
    if (!(opacity_ >= 0.0f)) opacity_ = 0.0f;  // NaN
    const bool unchanged = rendered_ && rendered_->width == w && rendered_->height == h &&
                           same_bits(rendered_->speed_ratio, speed_ratio) && same_bits(rendered_->intensity, intensity) &&
                           same_bits(rendered_->ctx.time_seconds, ctx.time_seconds) &&
                           same_bits(rendered_->ctx.dt_seconds, ctx.dt_seconds) && rendered_->ctx.frame_index == ctx.frame_index;
    if (unchanged) return;
    // Standing still or going back: the trail starts over rather than smearing old motion.
    if (history_frame_ && ctx.frame_index <= *history_frame_) {
        // After frame 120, a call for frame 120 with a new intensity or for frame 60 resets the
        // history, while 121 or 500 continues it.
        effect_->renderer->reset_history();
        ++resets_;
    }
    tl::expected<void, std::string> done;
    {
        // The block ends before the result is examined, so the caller's framebuffer and viewport
        // are back on the failure path too.
        OffscreenScope scope;
        try {
            // Drawing into the back target keeps a failed or partial image away from the one
            // blit() reads.
            done = effect_->renderer->render(effect_->back.view(), ctx, speed_ratio, intensity);
        } catch (const std::exception& e) {
            done = tl::unexpected(std::string(e.what()));
        }
    }
    // Counts attempts, failed ones included, but not calls that returned as unchanged.
    ++renders_;
    if (!done) {
        // The previous image stays; the text is logged once until it changes.
        const std::string text = "SpeedTrailEffect: render failed: " + done.error();
        if (last_render_error_ != text) {
            log::warn(kTarget, "{}", text);
            last_render_error_ = text;
        }
        // rendered_ and history_frame_ keep their values from the last success, so the failed
        // inputs are tried again on the next call.
        return;
    }
    // The image shown until now becomes the target of the next render.
    std::swap(effect_->target, effect_->back);
    last_render_error_.reset();
    rendered_ = Rendered{w, h, speed_ratio, intensity, ctx};
    history_frame_ = ctx.frame_index;
}

// Returns true once targets exist, even if no render has succeeded yet; the target is then still
// transparent and the quad changes nothing beneath it.
bool SpeedTrailPipeline::blit() const {
    assert(std::this_thread::get_id() == owner_);
    if (!effect_) return false;
    blit_.draw(effect_->target.texture, rect_min_, rect_max_, opacity_, encode_srgb_flag(output_format_),
               stores_bgra(output_format_), shade_reach_);
    return true;
}

// Reports the clamped size in use, which can differ from the size last requested.
std::optional<std::pair<std::uint32_t, std::uint32_t>> SpeedTrailPipeline::target_size() const {
    if (!effect_) return std::nullopt;
    return std::pair{effect_->target.width(), effect_->target.height()};
}

}  // namespace corvanta::compositor::gpu_effects
