/*
 * Paints the canvas layers into pixel memory the caller owns. The full pass, the element runs and
 * the aspect mask share one path: a picture kept for the same bounds is copied out, otherwise the
 * layer is drawn straight into the target and a copy is kept for later calls. The interaction
 * layer bypasses the caches and is drawn anew on each call. The caches live in the canvas and
 * change even through a const reference; a widget that asks for a redraw empties them all once a
 * cached layer is done.
 */
#include "compositor/canvas/canvas_layers.h"

#include <cstring>
#include <functional>

#include "compositor/canvas/animation_clips.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/cairo_frame.h"
#include "core/c_handle.h"
#include "core/log.h"

namespace corvanta::compositor::overlay {

namespace {

using DrawFn = std::function<void(drawing::DrawTarget&, float width, float height)>;

// Copies only the pixel bytes of each row, so the two sides may differ in stride and any padding
// in the destination stays untouched.
void copy_rows(std::uint8_t* dst, std::uint32_t dst_stride, const std::uint8_t* src, std::uint32_t src_stride,
               std::uint32_t row_bytes, std::uint32_t rows) {
    // Row offsets are computed in size_t, as y * stride could wrap in 32 bits for a large picture.
    for (std::uint32_t y = 0; y < rows; ++y)
        std::memcpy(dst + static_cast<std::size_t>(y) * dst_stride, src + static_cast<std::size_t>(y) * src_stride, row_bytes);
}

// Draws into the target through a preview frame over its memory.
bool draw_into(const LayerTarget& t, const DrawFn& draw) {
    auto frame = drawing::PreviewFrame::wrap(t.pixels, t.width, t.height, t.stride);
    if (!frame) {
        log::warn("corvanta::compositor::overlay::canvas_layers", "Cannot draw an overlay layer: {}", frame.error().message);
        return false;
    }
    // Lets the callback work in logical units: at scale 2, a 400 by 300 area fills 800 by 600
    // pixels.
    frame->set_device_scale(t.scale);
    // The memory may still hold an earlier picture, and a callback that returns early leaves just
    // this cleared layer.
    frame->clear();
    draw(*frame, t.logical_width, t.logical_height);
    (void)frame->pixels();  // flushes the drawing into the memory
    return true;
}

// A kept picture is matched by its size and scale, not by its content, so a change in what the
// callback reads shows only after the cache is cleared.
LayerResult draw_cached(const OverlayCanvas& canvas, GeometryCache& cache, const LayerTarget& t, const DrawFn& draw) {
    if (!t.pixels || t.width == 0 || t.height == 0) return LayerResult::Failed;
    const std::uint32_t row_bytes = t.width * 4;
    LayerResult result = LayerResult::Drawn;
    cache.begin_use();
    {
        // Ends the use on every way out of the block, after g was last read and before clear_all
        // below can run.
        const ScopeExit end_use([&] { cache.end_use(); });
        const CachedGeometry* g = cache.find(t.logical_width, t.logical_height, t.scale);
        // The pixel size is checked as well because the copy takes its row length and row count
        // from the target, and would read past the end of a smaller picture.
        if (g && g->width == t.width && g->height == t.height) {
            copy_rows(t.pixels, t.stride, g->pixels.data(), row_bytes, row_bytes, t.height);
            result = LayerResult::FromCache;
        } else if (draw_into(t, draw)) {
            CachedGeometry fresh;
            fresh.width = t.width;
            fresh.height = t.height;
            fresh.scale = t.scale;
            fresh.logical_width = t.logical_width;
            fresh.logical_height = t.logical_height;
            fresh.pixels = cache.take_spare();
            // Kept rows have no padding: 800 by 600 pixels take 3200 bytes a row and 1,920,000 in
            // all, whatever the target's stride.
            fresh.pixels.resize(static_cast<std::size_t>(row_bytes) * t.height);
            copy_rows(fresh.pixels.data(), row_bytes, t.pixels, t.stride, row_bytes, t.height);
            cache.store(std::move(fresh));
        } else {
            // Nothing is stored after a failed drawing, so the next call tries again.
            result = LayerResult::Failed;
        }
    }
    // A widget still moving asks for the next frame to be drawn again.
    if (canvas.caches.redraw_requested) canvas.caches.clear_all();
    return result;
}

}  // namespace

LayerResult draw_full_pass_layer(const OverlayCanvas& canvas, const CanvasInteractionState& interaction,
                                 const LayerTarget& target) {
    return draw_cached(canvas, canvas.caches.base_layer, target, [&](drawing::DrawTarget& f, float w, float h) {
        render_canvas_overlays(canvas, f, w, h, interaction, std::nullopt);
    });
}

LayerResult draw_run_layer(const OverlayCanvas& canvas, ElementRange range, const CanvasInteractionState& interaction,
                           const LayerTarget& target) {
    GeometryCache& cache = canvas.caches.run_cache(range.start, range.end);
    return draw_cached(canvas, cache, target, [&](drawing::DrawTarget& f, float w, float h) {
        render_canvas_overlays(canvas, f, w, h, interaction, range);
    });
}

LayerResult draw_aspect_mask_layer(const OverlayCanvas& canvas, const LayerTarget& target) {
    return draw_cached(canvas, canvas.caches.top_layer, target, [&](drawing::DrawTarget& f, float w, float h) {
        // The negated comparisons also turn away NaN sizes. Returning here still counts as drawn,
        // so the empty layer is cached too.
        if (canvas.export_preview || !(w >= 10.0f) || !(h >= 10.0f) || canvas.aspect_ratio == 0) return;
        const drawing::RectF video = canvas.video_rect(w, h);
        if (video.w < 10.0f || video.h < 10.0f) return;
        draw_aspect_mask(canvas, f, video);
    });
}

LayerResult draw_interaction_layer(const OverlayCanvas& canvas, const CanvasInteractionState& interaction,
                                   const LayerTarget& target) {
    if (!target.pixels || target.width == 0 || target.height == 0) return LayerResult::Failed;
    const bool ok = draw_into(target, [&](drawing::DrawTarget& f, float w, float h) {
        if (!(w >= 10.0f) || !(h >= 10.0f)) return;
        if (const drawing::RectF picture = canvas.video_rect(w, h); picture.w < 10.0f || picture.h < 10.0f) return;
        // Clips and guides belong to the frame the elements are laid out in.
        const drawing::RectF video = canvas.layout_rect(w, h);
        const OverlayTextContext context = pass_text_context(canvas);
        const auto& routines = overlay_routines();
        // Later calls paint over earlier ones: decorations land above the clips, and guides above
        // both.
        render_lifted_overlay(canvas, f, w, h);
        if (routines.render_animation_clips) routines.render_animation_clips(canvas, f, video, interaction, true, context);
        if (canvas.overlay_edit_mode && routines.render_selection_decoration) {
            const bool cull = canvas.export_preview && canvas.aspect_ratio != 0;
            for (const auto& e : canvas.layout.elements) {
                const ElementVisibility v = element_visibility(canvas, e, w, h, cull);
                if (v.drawn)
                    routines.render_selection_decoration(canvas, f, decorated_rect(canvas, e, v.rect, w, h, interaction), e.id,
                                                         e.locked, interaction, context);
            }
        }
        // A resize alone brings up no guides.
        if ((interaction.element_drag() || interaction.clip_drag()) && routines.draw_snap_guides)
            routines.draw_snap_guides(canvas, f, video, interaction);
    });
    return ok ? LayerResult::Drawn : LayerResult::Failed;
}

bool interaction_layer_blank(const OverlayCanvas& canvas) {
    // Either edit mode is enough to keep the layer in use, even with no clip on screen.
    return !canvas.overlay_edit_mode && !canvas.animation_edit_mode &&
           !animation_clips_on_screen(canvas.animation_tracks, canvas.current_time);
}

}  // namespace corvanta::compositor::overlay
