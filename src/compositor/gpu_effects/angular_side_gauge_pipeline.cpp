/*
 * Keeps a renderer and an offscreen texture for each pair of slot and overlay id, and copies the
 * texture into the output on request. prepare_instance must come first: it creates or resizes the
 * texture, redraws it only when its inputs changed, and records the rectangle that render later
 * blits to. prune and trim drop instances no longer in use. A mutex guards the effects, while the
 * bindings and warnings rely on the owner thread check.
 */
#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "compositor/recipe_support/recipe_support.h"
#include "core/log.h"

namespace corvanta::compositor::gpu_effects {

namespace {

constexpr std::string_view kTarget = "corvanta::kelvo";

class KelvoGauge final : public GaugeRenderer {
public:
    explicit KelvoGauge(std::unique_ptr<kelvo::AngularSideGaugeRecipe> recipe) : recipe_(std::move(recipe)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& target, const FrameCtx& ctx,
                                           const GaugeFrame& frame) override {
        kelvo::FrameTarget f;
        const auto w = static_cast<float>(target.width);
        const auto h = static_cast<float>(target.height);
        // Cleared to full transparency, so parts the gauge does not cover add nothing of their own
        // to the texture.
        f.clear_color = std::array<double, 4>{0, 0, 0, 0};
        f.resolution = {w, h};
        f.viewport = {0, 0, w, h};
        return recipe_->render(target, ctx, f, frame);
    }
    bool redrew() const override { return recipe_->redrew(); }

private:
    std::unique_ptr<kelvo::AngularSideGaugeRecipe> recipe_;
};

std::uint32_t clamp_side(std::uint32_t v) { return std::clamp(v, kGaugeMinTarget, kGaugeMaxTarget); }

// A recipe that throws is a render error like any other, never a crash of the frame.
tl::expected<void, std::string> guarded_render(GaugeRenderer& r, const kelvo::TargetView& t, const FrameCtx& ctx,
                                               const GaugeFrame& frame) {
    // Exceptions become the same error type render returns, so the caller has a single failure
    // path; one not derived from std::exception carries only a fixed text.
    try {
        return r.render(t, ctx, frame);
    } catch (const std::exception& e) {
        return tl::unexpected(std::string(e.what()));
    } catch (...) {
        return tl::unexpected(std::string("unknown failure"));
    }
}

}  // namespace

// Only the factory is returned here. Each call of it creates a new recipe, so instances do not
// share one, and a creation error is passed on to the caller.
GaugeRendererFactory kelvo_gauge_renderers() {
    return []() -> Result<std::unique_ptr<GaugeRenderer>> {
        auto recipe = kelvo::AngularSideGaugeRecipe::create(gpu::Format::Rgba8UnormSrgb);
        if (!recipe) return tl::unexpected(recipe.error());
        return std::make_unique<KelvoGauge>(std::move(*recipe));
    };
}

Result<std::unique_ptr<AngularSideGaugePipeline>> AngularSideGaugePipeline::create(gpu::Format output_format,
                                                                                   gpu::AdapterInfo device,
                                                                                   GaugeRendererFactory renderers) {
    // The blit is shared by all instances, so its failure fails the whole pipeline. Gauge
    // renderers are created later, on an instance's first preparation.
    auto blit = EffectBlit::create("kelvo::angular_side_gauge::blit", EffectBlit::Encoding::Unpremultiplied);
    if (!blit) return tl::unexpected(blit.error());
    return std::unique_ptr<AngularSideGaugePipeline>(
        new AngularSideGaugePipeline(output_format, std::move(device), std::move(renderers), std::move(*blit)));
}

AngularSideGaugePipeline::AngularSideGaugePipeline(gpu::Format output_format, gpu::AdapterInfo device,
                                                   GaugeRendererFactory renderers, EffectBlit blit)
    : output_format_(output_format),
      device_(std::move(device)),
      renderers_(std::move(renderers)),
      blit_(std::move(blit)),
      owner_(std::this_thread::get_id()) {}

void AngularSideGaugePipeline::check_thread() const {
    // GL objects belong to the context of the thread that made them.
    assert(std::this_thread::get_id() == owner_);
}

// An instance is shown only while it has both an effect and a binding. Most failures remove the
// binding; those before the effect exists can simply return, because render finds no effect.
void AngularSideGaugePipeline::prepare_instance(std::uint8_t slot, const telemetry::Uuid& id, std::uint32_t width,
                                                std::uint32_t height, const GaugeFrame& frame_in, const FrameCtx& ctx,
                                                drawing::PointF rect_min, drawing::PointF rect_max) {
    check_thread();
    const GaugeKey key{slot, id};
    // A zero size hides the instance but keeps its effect, so it can come back without a new
    // renderer.
    if (width == 0 || height == 0) {
        bindings_.erase(key);
        return;
    }
    std::unique_lock lock(effects_mutex_);
    const std::uint32_t w = clamp_side(width);
    const std::uint32_t h = clamp_side(height);
    auto it = effects_.find(key);
    if (it == effects_.end()) {
        if (auto problem =
                recipe_unsupported_message_for_device(kelvo::angular_side_gauge_manifest(), device_, gpu::Format::Rgba8Unorm)) {
            auto& last = last_warnings_[key];
            // The device check repeats on every call while the effect is missing, so an unchanged
            // problem is logged just once per instance.
            if (last != *problem) {
                log::event(log::Level::Warn, kTarget, "Kelvo effect unavailable; skipping GPU overlay",
                           {{"effect", std::string("Angular Side Gauge")}, {"overlay_id", id.to_string()}, {"error", *problem}});
                last = *problem;
            }
            return;
        }
        auto renderer = renderers_();
        auto target = renderer ? make_offscreen_target(w, h, "kelvo::angular_side_gauge::target")
                               : Result<OffscreenTarget>(tl::unexpected(renderer.error()));
        if (!renderer || !target) {
            log::event(log::Level::Warn, kTarget, "Kelvo effect unavailable; skipping GPU overlay",
                       {{"effect", std::string("Angular Side Gauge")},
                        {"overlay_id", id.to_string()},
                        {"error", (!renderer ? renderer.error() : target.error()).message}});
            return;
        }
        // The empty last value forces a first render. Forgetting the warning lets the same problem
        // be logged again if the instance is dropped and later fails anew.
        it = effects_.insert_or_assign(key, Effect{std::move(*renderer), std::move(*target), std::nullopt}).first;
        last_warnings_.erase(key);
    } else if (it->second.target.width() != w || it->second.target.height() != h) {
        auto target = make_offscreen_target(w, h, "kelvo::angular_side_gauge::target");
        if (!target) {
            bindings_.erase(key);
            return;
        }
        it->second.target = std::move(*target);
        it->second.last.reset();
    }
    Effect& effect = it->second;
    GaugeFrame frame = frame_in;
    // The renderer gets the clamped size, not the requested one. It is set before the comparison,
    // so the stored frame and the new one are compared on equal terms.
    frame.render_size = {static_cast<float>(w), static_cast<float>(h)};
    const bool changed = !effect.last || effect.last->width != w || effect.last->height != h ||
                         !same_frame(effect.last->ctx, ctx) || !(effect.last->frame == frame);
    if (changed) {
        tl::expected<void, std::string> done;
        {
            OffscreenScope scope;
            done = guarded_render(*effect.renderer, effect.target.view(), ctx, frame);
        }
        // Counts attempts, failed ones included; draws_ grows only when a successful render
        // reports that it really redrew.
        ++renders_;
        if (!done) {
            log::event(log::Level::Warn, kTarget, "Kelvo effect render failed; skipping GPU overlay frame",
                       {{"effect", std::string("Angular Side Gauge")}, {"error", done.error()}});
            bindings_.erase(key);
            return;
        }
        if (effect.renderer->redrew()) ++draws_;
        effect.last = Effect::Rendered{frame, ctx, w, h};
    }
    // The mutex covers the effects only, so it can be released before the binding is written.
    lock.unlock();
    bindings_[key] = Binding{rect_min, rect_max};
}

// Drops this slot's instances whose id is not in live and leaves other slots alone; an empty list
// clears the slot. The slot is also marked as seen, which trim reads.
void AngularSideGaugePipeline::prune(std::uint8_t slot, std::span<const telemetry::Uuid> live) {
    check_thread();
    if (slot < 2) slots_seen_.insert(slot);
    const auto dead = [&](const GaugeKey& k) {
        return k.slot == slot && std::find(live.begin(), live.end(), k.id) == live.end();
    };
    {
        std::lock_guard lock(effects_mutex_);
        std::erase_if(effects_, [&](const auto& kv) { return dead(kv.first); });
    }
    std::erase_if(bindings_, [&](const auto& kv) { return dead(kv.first); });
    std::erase_if(last_warnings_, [&](const auto& kv) { return dead(kv.first); });
}

void AngularSideGaugePipeline::trim() {
    for (std::uint8_t slot : {std::uint8_t{0}, std::uint8_t{1}}) {
        // A slot pruned since its mark was last cleared loses only the mark; one without a mark is
        // emptied. If only slot 0 was pruned, slot 0 keeps its instances and slot 1 loses them.
        if (slots_seen_.erase(slot) == 0) prune(slot, {});
    }
}

// Returns false, drawing nothing, unless the instance has both a binding and an effect.
bool AngularSideGaugePipeline::render(std::uint8_t slot, const telemetry::Uuid& id) const {
    check_thread();
    const GaugeKey key{slot, id};
    const auto b = bindings_.find(key);
    if (b == bindings_.end()) return false;
    std::lock_guard lock(effects_mutex_);
    const auto e = effects_.find(key);
    if (e == effects_.end()) return false;
    blit_.draw(e->second.target.texture, b->second.rect_min, b->second.rect_max, 1.0f, encode_srgb_flag(output_format_),
               stores_bgra(output_format_));
    return true;
}

// Takes only the lock and has no thread check, as it touches no GL object; the same holds for
// target_size, which reports the clamped size.
std::size_t AngularSideGaugePipeline::instance_count() const {
    std::lock_guard lock(effects_mutex_);
    return effects_.size();
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> AngularSideGaugePipeline::target_size(std::uint8_t slot,
                                                                                             const telemetry::Uuid& id) const {
    std::lock_guard lock(effects_mutex_);
    const auto e = effects_.find({slot, id});
    if (e == effects_.end()) return std::nullopt;
    return std::pair{e->second.target.width(), e->second.target.height()};
}

}  // namespace corvanta::compositor::gpu_effects
