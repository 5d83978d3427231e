/*
 * Draws animation clips over the video at the playhead and works out how opaque each one is and
 * where it sits. OverlayCanvas::render_animation_clips walks tracks and clips in stored order, so
 * later ones paint over earlier ones. In playback a clip gets its faded opacity and is skipped
 * when it is practically invisible; in edit mode clips are drawn at a fixed opacity whatever the
 * time, with outlines and labels on request. Both ways lead through draw_animation_clip to
 * draw_animation_clip_in, which takes a rendered frame from the LottieCache and fades it while
 * drawing.
 */
#include "compositor/canvas/animation_clips.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/drawing/shapes.h"
#include "core/log.h"
#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::overlay {

namespace {

constexpr std::string_view kTarget = "corvanta::compositor::overlay::animation_rendering";
// Replaces the clip's own opacity and its fades in edit mode, so a clip stays visible there even
// outside its time span.
constexpr float kEditOpacity = 0.7f;
constexpr float kMinOpacity = 0.001f;  // fainter clips are not drawn

// Translates the project's mode into the number the cache takes; no mode maps to 2. The switch has
// no default, so a compiler can warn about a mode added later, and a value outside the enum plays
// as a loop.
std::uint8_t playback_code(project::LottiePlaybackMode mode) {
    switch (mode) {
        case project::LottiePlaybackMode::Loop: return 0;
        case project::LottiePlaybackMode::ClampToEnd: return 1;
        case project::LottiePlaybackMode::PlayOnce: return 3;
        case project::LottiePlaybackMode::PingPong: return 4;
    }
    return 0;
}

// Limits the debug log to times around a clip's end and has no effect on drawing. With start 10,
// duration 5 and fade_out 1 it holds from 14.5 to 16.5.
bool near_fade_out(const project::AnimationClip& c, double t) {
    const double e = c.start_time + c.duration;
    const double f = e + c.fade_out;
    return (e < t && t <= f) || (e - 0.5 <= t && t <= f + 0.5);
}

// Raises each channel by 30 percent and stops at 1: 0.5 becomes 0.65, 0.9 becomes 1. The result is
// fully opaque.
drawing::Rgba brighter(const project::TrackColor& c) {
    return {std::fmin(c.r * 1.3f, 1.0f), std::fmin(c.g * 1.3f, 1.0f), std::fmin(c.b * 1.3f, 1.0f), 1.0f};
}

// The width is estimated at 7 per character plus 4 of margin on each side, without measuring the
// text, so five characters give 43. The caller passes the character count because the string's
// byte length is larger for non-ASCII names.
void label_box(drawing::DrawTarget& frame, float x, float y, const std::string& text, std::size_t chars,
               const drawing::Rgba& fill) {
    const float w = 7.0f * static_cast<float>(chars) + 8.0f;
    frame.fill(drawing::rect_path(x, y, w, 16.0f), fill);
    drawing::TextRun run;
    run.content = text;
    run.position = {x + 4.0f, y + 2.0f};
    run.colour = {1, 1, 1, 1};
    run.size = 11.0f;
    run.h_align = drawing::HAlign::Left;
    run.v_align = drawing::VAlign::Top;
    frame.fill_text(run);
}

// Holds references to the track and clip being drawn, so it must not outlive the draw call it is
// built for.
struct ClipChrome {
    const project::AnimationTrack& track;
    const project::AnimationClip& clip;
    bool selected = false;
    bool active = false;  // dragged or resized
    bool track_selected = false;
};

void draw_chrome(drawing::DrawTarget& frame, const drawing::RectF& sq, const ClipChrome& c) {
    const project::TrackColor& tc = c.track.color;
    // Selection wins over an active drag or resize, and that wins over the plain track colour.
    const drawing::Rgba outline = c.selected ? drawing::Rgba{1, 1, 1, 1}
                                  : c.active ? brighter(tc)
                                             : drawing::Rgba{tc.r, tc.g, tc.b, 1.0f};
    const float width = (c.selected || c.active) ? 3.5f : 2.5f;
    // The path runs 2 outside the square. The widest stroke, 3.5, reaches 1.75 to either side of
    // it and so stays just clear of the picture.
    frame.stroke(drawing::rect_path(sq.x - 2, sq.y - 2, sq.w + 4, sq.h + 4), drawing::Stroke(outline, width));

    const drawing::Rgba label =
        (c.track_selected || c.selected) ? drawing::Rgba{tc.r, tc.g, tc.b, 0.9f} : drawing::Rgba{0.1f, 0.1f, 0.1f, 0.85f};
    // Names come from project files: the boxes are sized on at most this many characters.
    constexpr std::size_t kMaxLabel = 256;
    const std::string track_name = utf8_take(c.track.name, kMaxLabel);
    const std::size_t n = utf8_scalar_count(track_name);
    label_box(frame, sq.x, sq.y - 22, track_name, n, label);
    const std::string animation = utf8_take(c.clip.animation_id, kMaxLabel);
    const std::size_t m = utf8_scalar_count(animation);
    // Repeats label_box's width formula to find where the track label ends; the two must change
    // together.
    const float track_right = sq.x + 7.0f * static_cast<float>(n) + 8.0f;
    const float left = sq.x + sq.w - (7.0f * static_cast<float>(m) + 8.0f);
    // The animation's label is right-aligned and left out when it would come within 8 of the
    // track's. With two labels of 43 the square has to be wider than 94.
    if (left > track_right + 8.0f) label_box(frame, left, sq.y - 22, animation, m, label);

    if (c.track.locked) {
        const drawing::Rgba amber{1.0f, 0.8f, 0.2f, 0.9f};
        // A small padlock, a filled body under a stroked shackle, takes the place of the resize
        // handles, which matches the handle hit test refusing locked tracks.
        frame.fill(drawing::rect_path(sq.x + 4, sq.y + 8, 10, 6), amber);
        frame.stroke(drawing::rect_path(sq.x + 6, sq.y + 4, 6, 5), drawing::Stroke(amber, 2.0f));
    } else if (c.selected) {
        // These 8 x 8 squares lie inside the 12 x 12 boxes that corner_handle_at accepts, so a
        // press on a drawn handle counts.
        for (const drawing::PointF at :
             {drawing::PointF{sq.x - 2, sq.y - 2}, drawing::PointF{sq.x + sq.w - 6, sq.y - 2},
              drawing::PointF{sq.x - 2, sq.y + sq.h - 6}, drawing::PointF{sq.x + sq.w - 6, sq.y + sq.h - 6}})
            frame.fill(drawing::rect_path(at.x, at.y, 8, 8), outline);
    }
}

}  // namespace

float animation_clip_opacity(const project::AnimationClip& c, double t) {
    const double s = c.start_time;
    const double e = s + c.duration;
    const float b = c.opacity;
    // Both ends belong to the clip: at exactly t = e a clip without a fade-out still has its full
    // opacity.
    if (t < s || t > e) return 0.0f;
    // The test for a positive length also keeps the division below from dividing by zero. For
    // start 10, fade_in 1 and opacity 0.8, t = 10.5 gives v = 0.5 and 0.8 * (1 - 0.125) = 0.7.
    if (c.fade_in > 0 && t < s + c.fade_in) {
        const float u = clamp_to(static_cast<float>((t - s) / c.fade_in), 0.0f, 1.0f);
        const float v = 1.0f - u;
        return clamp_to(b * (1.0f - v * v * v), 0.0f, b);
    }
    // Here u counts down to 0 at the end. For a clip from 10 to 15 with fade_out 1 and opacity
    // 0.8, t = 14.5 gives 0.8 * 0.125 = 0.1.
    if (c.fade_out > 0 && t > e - c.fade_out) {
        const float u = clamp_to(static_cast<float>((e - t) / c.fade_out), 0.0f, 1.0f);
        return clamp_to(b * u * u * u, 0.0f, b);
    }
    return b;
}

// Uses the same conditions as the playback branch of render_animation_clips; if one changes, the
// other must follow, or the answer no longer matches what is drawn.
bool animation_clips_on_screen(const std::vector<project::AnimationTrack>& tracks, double t) {
    return std::any_of(tracks.begin(), tracks.end(), [t](const project::AnimationTrack& track) {
        return track.visible && std::any_of(track.clips.begin(), track.clips.end(), [t](const project::AnimationClip& c) {
                   return c.is_visible_at(t) && animation_clip_opacity(c, t) >= kMinOpacity;
               });
    });
}

// Both sides come from the video's width, so the area is square on any picture. Size 0.2 at
// position (0.5, 0.5) on 1920 x 1080 gives side 384 with its corner at (768, 348).
drawing::RectF animation_clip_square(const project::AnimationClip& c, const drawing::RectF& v) {
    const float a = c.size * v.w;
    return {v.x + c.position.x * v.w - a / 2, v.y + c.position.y * v.h - a / 2, a, a};
}

void draw_animation_clip(drawing::DrawTarget& frame, const drawing::RectF& video, const project::AnimationClip& clip,
                         float opacity, double t, LottieCache& cache) {
    draw_animation_clip_in(frame, animation_clip_square(clip, video), clip, opacity, t, cache);
}

void draw_animation_clip_in(drawing::DrawTarget& frame, const drawing::RectF& square, const project::AnimationClip& clip,
                            float opacity, double t, LottieCache& cache) {
    // The animation's own time is the time since the clip's start multiplied by its speed: start
    // 10, speed 2 and t = 13 give 6. Before the start it is held at 0, which edit mode needs
    // because it also draws clips that have not begun.
    const double time = static_cast<double>(clip.speed) * std::fmax(0.0, t - clip.start_time);
    // The frame is asked for at full opacity, which the animation keeps, and faded while drawn:
    // a fade or the edit mode's 0.7 then costs no new render.
    const auto image = cache.render_from_cache(clip.animation_id, time, playback_code(clip.playback_mode), 1.0f);
    if (!image || !image->pixels) return;
    // The side is rounded to whole pixels and kept within 1 to 4096, so a tiny square still asks
    // for a valid size.
    const auto side = static_cast<std::uint32_t>(std::clamp(std::lround(square.w), 1L, 4096L));
    // A scaled copy is requested only for shrinking. A larger square, or a scaling that yields
    // nothing, uses the rendered frame and leaves the stretching to draw_image.
    const auto small = side < image->width ? cache.scaled_frame(clip.animation_id, *image, side, side) : std::nullopt;
    const LottieFrame& shown = small ? *small : *image;
    // This holds a bare pointer to the pixels, so image and small must stay alive until draw_image
    // has returned. A row is width * 4 bytes, four per pixel.
    const drawing::ImageRef ref{shown.pixels->data(), shown.width, shown.height, shown.width * 4,
                                drawing::PixelFormat::Bgra8Premultiplied};
    drawing::ImageOptions options;
    options.opacity = opacity;
    frame.draw_image(ref, square, options);
}

void OverlayCanvas::render_animation_clips(drawing::DrawTarget& frame, const drawing::RectF& video,
                                           const CanvasInteractionState& interaction, bool chrome) const {
    const double t = current_time;
    // Asked once per pass, so the fade-out checks in the loop cost nothing more than a flag while
    // debug logging is off.
    const bool debug = log::enabled(log::Level::Debug, kTarget);
    for (const auto& track : animation_tracks) {
        // Edit mode goes through hidden tracks as well.
        if (!track.visible && !animation_edit_mode) continue;
        for (const auto& clip : track.clips) {
            const bool on_screen = animation_edit_mode || clip.is_visible_at(t);
            if (debug && near_fade_out(clip, t)) {
                const double e = clip.start_time + clip.duration;
                log::event(log::Level::Debug, kTarget, "Animation clip fade-out check",
                           {{"clip_id", clip.id},
                            {"current_time", t},
                            {"clip_start", clip.start_time},
                            {"clip_end", e},
                            {"fade_out", clip.fade_out},
                            {"fade_out_end", e + clip.fade_out},
                            {"is_visible", on_screen},
                            {"in_fade_out_window", e < t && t <= e + clip.fade_out}});
            }
            if (!on_screen) continue;
            if (animation_edit_mode) {
                // The clip is drawn before chrome is looked at, so a pass without chrome still
                // shows the picture.
                draw_animation_clip(frame, video, clip, kEditOpacity, t, lottie_cache);
                if (!chrome) continue;
                const bool selected = selected_animation_clip == clip.id;
                // clip_resize() has to be asked first: a release resets only the handle in
                // resizing_clip and leaves the last clip's id behind.
                const bool active = (interaction.dragging_clip && interaction.dragging_clip->clip_id == clip.id) ||
                                    (interaction.clip_resize() && interaction.resizing_clip.clip_id == clip.id);
                const bool hovered = interaction.hovered_clip == clip.id;
                const bool track_selected = selected_animation_track == track.id;
                // Once a track is selected, clips of other tracks lose their chrome unless they
                // are hovered, selected or being changed. With no track selected, each clip drawn
                // here gets it.
                if (selected_animation_track && !track_selected && !hovered && !selected && !active) continue;
                draw_chrome(frame, animation_clip_square(clip, video), {track, clip, selected, active, track_selected});
                continue;
            }
            const float o = animation_clip_opacity(clip, t);
            if (debug && near_fade_out(clip, t))
                log::event(
                    log::Level::Debug, kTarget, "Animation clip opacity calculation",
                    {{"clip_id", clip.id}, {"current_time", t}, {"calculated_opacity", o}, {"base_opacity", clip.opacity}});
            if (o >= kMinOpacity) draw_animation_clip(frame, video, clip, o, t, lottie_cache);
        }
    }
}

}  // namespace corvanta::compositor::overlay
