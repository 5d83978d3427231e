/*
 * Keeps the dialog's output path in step with its inputs, empties the performance record and tears
 * down the export service. Each setter stores one input and rebuilds the path, so a direct write
 * to those fields leaves it stale until refresh_output_path runs.
 */
#include "app/export_state/export_state.h"

#include "app/export_state/output_path.h"
#include "export/service/export_service.h"

namespace corvanta::app {

void ExportDialogState::refresh_output_path() { output_path = export_output_path(output_folder, file_name, format); }

void ExportDialogState::set_file_name(std::string name) {
    file_name = std::move(name);
    refresh_output_path();
}

void ExportDialogState::set_output_folder(std::optional<std::filesystem::path> folder) {
    output_folder = std::move(folder);
    refresh_output_path();
}

void ExportDialogState::set_format(ExportFormat f) {
    format = f;
    refresh_output_path();
}

void ExportPerfStats::reset() {
    // Moved out first, because assigning a fresh record would replace the vector and its capacity.
    auto samples = std::move(fps_samples);
    samples.clear();
    *this = ExportPerfStats{};
    fps_samples = std::move(samples);
}

void ExportServiceStopper::operator()(export_::service::ExportService* service) const noexcept {
    if (!service) return;
    // Only a job in flight is cancelled: a quit long after the last export has nothing to stop.
    if (service->has_job()) service->cancel();
    delete service;
}

}  // namespace corvanta::app
