#include "app/handlers/export_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <time.h>

#include "app/export_state/export_options.h"
#include "app/export_state/output_path.h"
#include "app/handlers/audio.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/export.h"
#include "app/project_io/handler_calls.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "app/state/layout_access.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "core/log.h"
#include "platform/process.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers::export_::dialog {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::export::dialog";

bool any_clip(const Document& document, bool (*pred)(const timeline::Clip&)) {
    return std::any_of(document.timeline.clips.begin(), document.timeline.clips.end(), pred);
}
bool is_360(const timeline::Clip& c) { return c.reframe.has_value(); }
bool is_hdr(const timeline::Clip& c) { return c.is_hdr; }

bool valid_utf8(const std::string& s) { return display_file_name(fs::path(s), "") == s; }

}  // namespace

std::string local_date_text(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fmt::format("{:04}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::optional<fs::path> default_export_folder() {
    if (auto r = platform::run_process({"xdg-user-dir", "VIDEOS"}); r && r->exit_code == 0) {
        std::string text = r->stdout_text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty() && fs::path(text).is_absolute()) return fs::path(text);
    }
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
    return std::nullopt;
}

DialogEnvironment current_environment() { return {local_date_text(std::chrono::system_clock::now()), default_export_folder()}; }

ExportDialogState default_export_dialog_state(const std::optional<std::string>& base_name, const DialogEnvironment& env) {
    ExportDialogState d;
    d.file_name = fmt::format("{}_export_{}", base_name.value_or("corvanta"), env.date_text);
    d.output_folder = env.default_folder;
    d.refresh_output_path();
    return d;
}

void open_export_dialog(AppState& state) { open_export_dialog(state, current_environment()); }

namespace {

ExportQuality opening_quality(const Document& document, ExportQuality remembered) {
    if (any_clip(document, is_360) && (remembered == ExportQuality::High1440p || remembered == ExportQuality::Ultra4K))
        return ExportQuality::High1080p;
    return remembered;
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> opening_export_frame_size(const AppState& state) {
    // The dialog's quality and form as it opens (below), which are all the frame's size follows.
    ExportDialogState d;
    const auto& last = state.preferences.export_.last_settings;
    d.quality = opening_quality(state.document, last ? last->quality : ExportQuality::Ultra4K);
    if (last) d.format = last->format;
    if (state.document.timeline.clips.empty() && !is_overlay_only(d.format)) d.format = ExportFormat::OverlayOnlyProRes4444;
    d.use_trim_points = opens_on_in_out_range(state);
    return exported_frame_size(state, d);
}

std::optional<float> opening_picture_aspect(const AppState& state, std::uint32_t width, std::uint32_t height) {
    const auto& last = state.preferences.export_.last_settings;
    const ExportQuality quality = opening_quality(state.document, last ? last->quality : ExportQuality::Ultra4K);
    const auto& clips = state.document.timeline.clips;
    if (clips.empty() || canvas_aspect_ratio(state.document) != ::corvanta::export_::ExportAspectRatio::Original)
        return std::nullopt;
    // The file's frame, with or without the video, has the shape of the first clip it writes
    // rounded to whole blocks, and a clip of that shape fills it; a clip of another shape is laid
    // out in its picture between bars.
    const auto first = framing_clip(state, opens_on_in_out_range(state));
    if (width == 0 || height == 0 || first.width == 0 || first.height == 0) return std::nullopt;
    const auto focus = state.overlay_canvas.crop_focus;
    const auto framed = ::corvanta::export_::job::framed_picture(first.width, first.height, width, height,
                                                                 ::corvanta::export_::ExportAspectRatio::Original, focus.x,
                                                                 focus.y, quality_resolution(quality));
    const float w = framed.layout.w * float(framed.width), h = framed.layout.h * float(framed.height);
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w / h)) return std::nullopt;
    return w / h;
}

void open_export_dialog(AppState& state, const DialogEnvironment& env) {
    // 1. Playback stops while the user sets up the export.
    if (state.playback.player) state.playback.player->set_paused(true);
    if (state.playback.state == PlaybackState::Playing) state.playback.state = PlaybackState::Paused;

    // 2. Base name from the project file.
    std::optional<std::string> base;
    if (state.lifecycle.project_path) {
        std::string stem = state.lifecycle.project_path->stem().string();
        if (!stem.empty() && valid_utf8(stem)) base = std::move(stem);
    }
    ExportDialogState d = default_export_dialog_state(base, env);
    // A name typed earlier in this run for this project, whichever form it was typed for.
    if (const auto& typed = state.export_session.typed_name; typed && typed->project == state.lifecycle.project_path)
        d.set_file_name(typed->name);

    // 3. Folder: this run's last export, else the remembered one.
    const auto& prefs = state.preferences.export_;
    std::optional<fs::path> folder = state.export_session.output_folder ? state.export_session.output_folder : prefs.output_dir;
    if (folder) {
        d.set_output_folder(folder);
        state.export_session.output_folder = folder;
    }

    // 4. Remembered settings.
    const bool has_clips = !state.document.timeline.clips.empty();
    if (!prefs.last_settings) {
        d.quality = ExportQuality::Ultra4K;
    } else {
        const auto& last = *prefs.last_settings;
        d.custom_bitrate = last.custom_bitrate;
        d.hardware_acceleration = last.hardware_acceleration;
        d.include_map = last.include_map;
        d.map_orientation = last.map_orientation;
        d.quality = last.quality;
        d.quality_level = last.quality_level;
        d.overlay_fps = last.overlay_fps;
        d.speed = speed_index(static_cast<double>(last.speed));
        d.preserve_hdr = any_clip(state.document, is_hdr) ? last.preserve_hdr : false;
        d.format = last.format;
        if (!has_clips && !is_overlay_only(d.format)) d.format = ExportFormat::OverlayOnlyProRes4444;
        if (d.preserve_hdr && d.format != ExportFormat::Mp4H265) d.format = ExportFormat::Mp4H265;
        d.refresh_output_path();
        state.playback.audio_volume = clamped_volume(last.audio_volume);
        state.playback.audio_muted = last.audio_muted;
        // The editor's speaker shows these too: the preview plays them from now on.
        audio::apply_audio_to_player(state);
    }

    // 5. 360 clips gain nothing above 1080p.
    d.quality = opening_quality(state.document, d.quality);

    // 6. Without clips only the overlay formats make sense.
    if (!has_clips && !is_overlay_only(d.format)) d.set_format(ExportFormat::OverlayOnlyProRes4444);

    // 7. A set In/Out range preselects it.
    d.use_trim_points = opens_on_in_out_range(state);
    // 360° and regular clips together in it: only an overlay form can write them (the dialog says so).
    if (!is_overlay_only(d.format) && range_mixes_360_and_regular(state, d.use_trim_points))
        d.set_format(ExportFormat::OverlayOnlyProRes4444);

    // 8. Widgets scoped to the export length show the In/Out range, in the editor and the copy.
    const auto span = route_range_for_span(state.document, state.document.in_point, state.document.out_point);
    state.overlay_canvas.set_export_range_track_span(span.valid, span.start, span.end);
    rebuild_route_map_paths(state);
    refresh_training_stress_profile(state);
    refresh_overlay_canvas_at(state, state.playhead_time);

    // 9. The preview copy; the canvas keeps the editor's state.
    state.export_session.preview_canvas = state.overlay_canvas.export_preview_copy();
    state.export_session.dialog = std::move(d);
    fit_preview_to_format(state);
}

void fit_preview_to_format(AppState& state) {
    auto& preview = state.export_session.preview_canvas;
    const auto& d = state.export_session.dialog;
    if (!preview || !d) return;
    // An export lays the overlays out in the picture of the clip at that instant, fitted into its
    // frame. At the original aspect the thumbnail lays them out in a picture of the aspect they take
    // in the file's frame (the first clip's shape, its size rounded; a clip of another shape between
    // bars), with or without the video; at another aspect the overlay pass lays them out in the
    // whole of its own frame.
    std::optional<float> aspect = state.overlay_canvas.video_aspect;
    const bool original = canvas_aspect_ratio(state.document) == ::corvanta::export_::ExportAspectRatio::Original;
    if (original && !state.document.timeline.clips.empty()) {
        const auto framed = exported_picture(state, *d);
        const float w = framed.layout.w * float(framed.width), h = framed.layout.h * float(framed.height);
        if (w > 0.0f && h > 0.0f) aspect = w / h;
    } else if (is_overlay_only(d->format)) {
        const auto [w, h] = exported_frame_size(state, *d);
        if (w > 0 && h > 0) aspect = float(w) / float(h);
    }
    // Its texts keep to the least size of the file these settings write.
    const auto [fw, fh] = exported_frame_size(state, *d);
    preview->set_file_frame(fw > 0 && fh > 0 ? std::optional(compositor::drawing::SizeF{float(fw), float(fh)}) : std::nullopt);
    if (preview->video_aspect == aspect) return;
    preview->video_aspect = aspect;
    preview->invalidate();
}

void remember_export_settings(AppState& state) {
    if (!state.export_session.dialog) return;
    const ExportDialogState copy = *state.export_session.dialog;
    save_export_preferences(state, copy);
}

void save_export_preferences(AppState& state, const ExportDialogState& dialog) {
    auto& prefs = state.preferences.export_;
    if (dialog.output_folder) {
        state.export_session.output_folder = dialog.output_folder;
        prefs.output_dir = dialog.output_folder;
    }
    preferences::LastExportSettings last;
    last.format = dialog.format;
    last.quality = dialog.quality;
    last.quality_level = dialog.quality_level;
    last.use_trim_points = dialog.use_trim_points;
    last.hardware_acceleration = dialog.hardware_acceleration;
    last.custom_bitrate = dialog.custom_bitrate;
    last.include_map = dialog.include_map;
    last.map_orientation = dialog.map_orientation;
    last.overlay_fps = dialog.overlay_fps;
    last.preserve_hdr = dialog.preserve_hdr;
    last.audio_volume = state.playback.audio_volume;
    last.audio_muted = state.playback.audio_muted;
    last.speed = static_cast<std::uint32_t>(speed_factor(dialog.speed));
    prefs.last_settings = last;
    if (auto saved = preferences::save_preferences(state.preferences); !saved)
        log::event(log::Level::Warn, kTarget, "Failed to save export preferences", {{"error", saved.error().display()}});
}

float clamped_volume(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::fmin(1.0f, std::fmax(0.0f, v));
}

}  // namespace corvanta::app::handlers::export_::dialog
