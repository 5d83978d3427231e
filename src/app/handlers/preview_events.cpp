/*
 * Builds the analytics events of the video preview and hands them to the tracker of the export
 * session. Each function returns early when there is no tracker, then starts from the properties
 * of the video file, adds the pipeline name and its own fields, and moves the result into track.
 * Error text is not added as it stands: classify_preview_error first turns it into a kind.
 */
#include "app/handlers/preview_events.h"

#include "app/state/export_session_state.h"
#include "app/video_analytics/video_properties.h"
#include "video/mpv/filters.h"

namespace corvanta::app::video_loading {

void report_video_preview_started(AppState& state, const std::filesystem::path& path, bool fallback_enabled,
                                  std::string_view decode_mode, bool is_hdr) {
    if (!state.export_session.analytics) return;
    json::Value p = video_file_analytics_properties(path);
    p.set("pipeline", std::string(kVideoPipeline));
    p.set("decode_mode", std::string(decode_mode));
    p.set("fallback_enabled", fallback_enabled);
    p.set("is_hdr", is_hdr);
    state.export_session.analytics->track("video_preview_started", std::move(p));
}

}  // namespace corvanta::app::video_loading

namespace corvanta::app::handlers::playback {

// The direction is fixed in the event, so this is for a switch from hardware to software decoding
// and no other.
void report_decode_fallback(AppState& state, const std::filesystem::path& path, std::string_view reason) {
    if (!state.export_session.analytics) return;
    json::Value p = video_file_analytics_properties(path);
    p.set("pipeline", std::string(kVideoPipeline));
    p.set("fallback_from", "hardware");
    p.set("fallback_to", "software");
    p.set("reason_kind", video::mpv::classify_preview_error(reason));
    state.export_session.analytics->track("video_preview_decode_fallback", std::move(p));
}

// Renderer and decoder are told apart: from_software false with to_software and software_decode
// true reads opengl to software, with decode mode software.
void report_render_fallback(AppState& state, const std::filesystem::path& path, std::string_view reason, bool from_software,
                            bool to_software, bool software_decode) {
    if (!state.export_session.analytics) return;
    json::Value p = video_file_analytics_properties(path);
    p.set("pipeline", std::string(kVideoPipeline));
    p.set("fallback_from_render", from_software ? "software" : "opengl");
    p.set("fallback_to_render", to_software ? "software" : "opengl");
    p.set("decode_mode", software_decode ? "software" : "hardware");
    p.set("reason_kind", video::mpv::classify_preview_error(reason));
    state.export_session.analytics->track("video_preview_render_fallback", std::move(p));
}

}  // namespace corvanta::app::handlers::playback
