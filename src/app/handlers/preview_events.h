#pragma once
// Analytics events of the preview player: started, and the switches to software decoding or to
// another renderer. Each does nothing while analytics is off.
#include <filesystem>
#include <string_view>

#include "app/state/app_state.h"

namespace corvanta::app::video_loading {

void report_video_preview_started(ExportSessionState& export_session, const std::filesystem::path& path, bool fallback_enabled,
                                  std::string_view decode_mode, bool is_hdr);

}  // namespace corvanta::app::video_loading

namespace corvanta::app::handlers::playback {

void report_decode_fallback(ExportSessionState& export_session, const std::filesystem::path& path, std::string_view reason);
void report_render_fallback(ExportSessionState& export_session, const std::filesystem::path& path, std::string_view reason,
                            bool from_software, bool to_software, bool software_decode);

}  // namespace corvanta::app::handlers::playback
