#pragma once
// The export modal: the dialog's settings card, the "File Already Exists" question, and the
// progress and result cards, each a pure function of the state.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "ui/element.h"

namespace corvanta::app::views::export_ {

// The layer for the view root: a backdrop and the centred card, or an empty space when closed.
ui::Element export_modal(const AppState& state);
ui::Element export_modal_card(const AppState& state, const ExportDialogState& dialog);
ui::Element file_exists_card(const std::string& file_name);

// Settings card (job state Idle) and its parts.
ui::Element export_dialog(const AppState& state, const ExportDialogState& dialog);
ui::Element export_settings(const AppState& state, const ExportDialogState& dialog);
ui::Element export_dialog_footer(const AppState& state, const ExportDialogState& dialog);
ui::Element preview_and_time_range(const AppState& state, const ExportDialogState& dialog);

// Progress cards.
ui::Element preparing_view(std::uint64_t tiles_loaded, std::uint64_t tiles_total);
ui::Element exporting_view(const ExportSessionState& export_session, std::uint64_t frames_done, std::uint64_t total_frames,
                           double fps, std::optional<double> eta_seconds);
ui::Element paused_view(std::uint64_t frames_done, std::uint64_t total_frames, double fps);

// Result cards.
ui::Element complete_view(const ExportSessionState& export_session, const std::filesystem::path& output_path,
                          std::uint64_t file_size_bytes, double elapsed_seconds);
ui::Element failed_view(const AppState& state, const std::string& message);
ui::Element cancelled_view(std::uint8_t percent);

// Texts and sizes the cards are built from.
std::string remaining_time_text(std::optional<double> eta_seconds);
std::string completion_summary(std::uint64_t file_size_bytes, double elapsed_seconds);
// "1:14", "1:02:05"; negative or NaN read as 0.
std::string range_time_text(double seconds);
struct BoxSize {
    float width = 0, height = 0;
};
// The frame the export writes for the dialog's choices: the first clip's shape at the quality for
// a video form, the overlay pass's own frame for the overlay forms.
std::pair<std::uint32_t, std::uint32_t> exported_frame_size(const AppState& state, const ExportDialogState& dialog);
// The thumbnail box fitting 280 x 220 for the canvas's aspect.
BoxSize preview_box_size(std::optional<float> video_aspect, corvanta::export_::ExportAspectRatio choice);
// Bytes of the size estimate (duration x (video + 192 kbit/s audio) / 8).
std::uint64_t estimated_size_bytes(double duration_seconds, std::uint64_t base_bitrate, bool has_360_clip,
                                   ExportQualityLevel level);
// Bytes of a ProRes export of `seconds`: its profile's published rate for the frame size and rate,
// and 192 kbit/s of sound when kept.
std::uint64_t prores_estimated_bytes(double seconds, std::uint32_t width, std::uint32_t height, double fps, std::uint8_t tier,
                                     bool with_audio);

}  // namespace corvanta::app::views::export_
