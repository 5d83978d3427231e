#pragma once
// The stretch of the timeline an export covers and the frame it writes, as the export dialog shows
// them and the export reads them.
#include "app/export_state/export_state.h"
#include "app/state/app_state.h"
#include "export/job/clip_pictures.h"

namespace corvanta::app::handlers::export_::dialog {

struct ExportTimeRange {
    double start = 0;
    double end = 0;
    double covered = 0;  // seconds of video inside the range (the whole range for overlay-only)
};
// The In/Out range or the whole timeline, narrowed to the clips it covers for video formats.
ExportTimeRange export_time_range(const AppState& state, bool use_trim_points, ExportFormat format);
// Whether the video clips of that range are 360° and regular ones together: a video form cannot
// write them in one file yet, the overlay forms can.
bool range_mixes_360_and_regular(const AppState& state, bool use_trim_points);

// The first clip the range covers: the one whose shape and frame rate the file takes (none when
// it covers no clip).
[[nodiscard]] const timeline::Clip* first_written_clip(const AppState& state, bool use_trim_points);
// The size of the clip whose shape the file's frame takes: the first the range covers (none when it
// covers no clip).
[[nodiscard]] timeline::Resolution framing_clip(const AppState& state, bool use_trim_points);
// Whether the dialog opens on the In/Out range: one is set on a timeline with a length.
[[nodiscard]] bool opens_on_in_out_range(const AppState& state);

// The video file's frame at the playhead for the dialog's settings: its size, where the picture of
// the clip shown there lies in it and where the overlays are laid out.
[[nodiscard]] ::corvanta::export_::job::FramedPicture exported_picture(const AppState& state, const ExportDialogState& dialog);
// The size of the frame the file is written at for the dialog's settings: the overlay pass's own
// for the overlay forms, whatever the clips' shapes; the video file's otherwise.
[[nodiscard]] std::pair<std::uint32_t, std::uint32_t> exported_frame_size(const AppState& state, const ExportDialogState& dialog);
// The settings of the open dialog that the file's size follows, with the stretch it covers.
[[nodiscard]] SizeSettings size_settings(const AppState& state, const ExportDialogState& dialog);
// The size measured for the dialog as it is set now, if any: the one the dialog tells and the
// export's disk checks refuse by.
[[nodiscard]] std::optional<corvanta::export_::SizeRange> told_size(const AppState& state, const ExportDialogState& dialog);

}  // namespace corvanta::app::handlers::export_::dialog
