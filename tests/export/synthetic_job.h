#pragma once
// A job body for tests: synthetic frames (and optionally a real audio file's sound) through the
// real output container, encoder cascade, audio set-up and encode thread.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "export/service/encoder_candidates.h"
#include "export/service/export_service.h"

namespace corvanta::export_::test {

struct SyntheticSpec {
    std::uint32_t width = 64;
    std::uint32_t height = 64;
    double fps = 30;
    double seconds = 1;
    std::optional<std::filesystem::path> audio_file;
    std::optional<service::EncoderList> candidates;   // default: the job's list
    std::optional<std::uint64_t> estimated_bytes;     // default: a small figure
    std::optional<std::uint64_t> pause_after_frames;  // sets nothing itself; producer waits for resume
};

ExportResult run_synthetic_job(ExportJob& job, const service::EventSender& events, const service::SharedFlag& cancel,
                               const service::SharedFlag& pause, const SyntheticSpec& spec);

}  // namespace corvanta::export_::test
