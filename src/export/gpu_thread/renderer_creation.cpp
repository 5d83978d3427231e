/*
 * Turns the output size, the source transform and the overlay inputs into a headless renderer. The
 * settings are filled first and the renderer is created from them; only one that was created, and
 * whose overlay has animation sources, is then given its clips and a cache loaded for it. A failed
 * creation goes back to the caller, while an animation that fails to load is only logged.
 */
#include "export/gpu_thread/renderer_creation.h"

#include "core/log.h"

namespace corvanta::export_::gpu_thread {

compositor::headless::RendererSettings renderer_settings(std::uint32_t output_width, std::uint32_t output_height,
                                                         const SourceTransform& source, std::uint8_t backend) {
    compositor::headless::RendererSettings s;
    s.output_width = output_width;
    s.output_height = output_height;
    // Width and height fall back separately: a source of 0x1080 with an output of 1920x1080
    // becomes 1920x1080.
    s.source_width = source.source_width != 0 ? source.source_width : output_width;
    s.source_height = source.source_height != 0 ? source.source_height : output_height;
    s.rotation_degrees = source.rotation;
    s.crop = source.crop;
    s.flip_horizontal = source.flip_horizontal;
    s.flip_vertical = source.flip_vertical;
    s.full_height_chroma = source.full_height_chroma;
    s.backend = backend;
    return s;
}

Result<std::unique_ptr<compositor::headless::HeadlessRenderer>> create_gpu_renderer(
    std::uint32_t output_width, std::uint32_t output_height, const SourceTransform& source, const ExportOverlay& overlay,
    std::uint8_t backend, bool looks_only, unsigned looks_display) {
    // The drawing inputs are copied so the renderer owns everything it draws from.
    compositor::headless::DrawingInputs drawing = overlay.drawing;
    auto settings = renderer_settings(output_width, output_height, source, backend);
    // renderer_settings does not set these two, so they are added before the renderer is created
    // from the settings.
    settings.looks_only = looks_only;
    settings.looks_display = looks_display;
    auto renderer = compositor::headless::create_headless_renderer(settings, std::move(drawing));
    // The cache also serves the segment result's celebration, with or without animation tracks.
    if (renderer && !overlay.animation_sources.empty()) {
        (*renderer)->set_animation_clips(overlay.animation_tracks, load_animation_cache(overlay.animation_sources));
    }
    return renderer;
}

compositor::overlay::LottieCache load_animation_cache(std::span<const AnimationSource> sources) {
    compositor::overlay::LottieCache cache;
    for (const auto& s : sources) {
        // A source without bytes is passed over without a warning, and the test keeps the
        // dereference below from meeting an empty pointer.
        if (!s.bytes) continue;
        // a broken document only leaves its clips out
        if (auto loaded = compositor::lottie::animation::load_from_bytes(cache, s.key, *s.bytes, s.width, s.height); !loaded) {
            log::event(log::Level::Warn, "corvanta::export::service::gpu_thread", "Failed to load animation for export",
                       {{"animation_id", s.key}, {"error", loaded.error().message}});
        }
    }
    return cache;
}

}  // namespace corvanta::export_::gpu_thread
