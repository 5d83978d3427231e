#include "app/handlers/export_size_sample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "app/export_state/export_options.h"
#include "app/handlers/export_start.h"
#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "core/log.h"
#include "export/job/export_job_body.h"
#include "export/service/pipe.h"
#include "timeline/timeline.h"

namespace corvanta::app::handlers::export_::size_sample {

namespace fs = std::filesystem;
namespace ex = ::corvanta::export_;

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::export::size_sample";
// The file seconds a sample writes: enough for the encoder's rate to settle on the pictures (a
// key frame and its followers), little enough to be written in a moment.
constexpr double kSampleFileSeconds = 2.0;

std::uint64_t next_sample_number() {
    static std::uint64_t n = 0;
    return ++n;
}

// The stretch of the timeline the sample covers, in the middle of what the file shows: the
// overlay pass's range, or for the forms with video the stretch of the first clip the file writes.
// The file writes every clip at that clip's rate in a frame of its shape, which a sample of a later
// clip, written at its own, would not measure. A stretch shorter than a sample is sampled with the
// clips after it, as the file writes them: a few frames alone would weigh their key frame as
// seconds.
std::optional<std::pair<double, double>> sample_window(const AppState& state, const ExportDialogState& d, double start,
                                                       double end) {
    const double span = kSampleFileSeconds * speed_factor(d.speed);
    std::optional<std::pair<double, double>> shown;
    if (is_overlay_only(d.format)) {
        if (end > start) shown = std::pair{start, end};
    } else {
        const auto& clips = state.document.timeline.clips;
        for (auto c = clips.begin(); c != clips.end() && !shown; ++c) {
            const double a = std::fmax(start, c->timeline_start), b = std::fmin(end, c->end());
            if (b <= a) continue;
            if (b - a >= span) {
                shown = std::pair{a, b};
                break;
            }
            // From that clip's stretch on, until a sample's seconds of clip are taken.
            double to = a, left = span;
            for (auto n = c; n != clips.end() && left > 0; ++n) {
                const double s = std::fmax(to, n->timeline_start), e = std::fmin(end, n->end());
                if (e <= s) continue;
                to = s + std::fmin(left, e - s);
                left -= to - s;
            }
            return std::pair{a, to};
        }
    }
    if (!shown) return std::nullopt;
    const double middle = (shown->first + shown->second) / 2;
    const double half = std::fmin(span, shown->second - shown->first) / 2;
    return std::pair{middle - half, middle + half};
}

// Everything the sample wrote: its file, or the files of its folder.
std::uint64_t bytes_under(const fs::path& p) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return fs::file_size(p, ec);
    std::uint64_t n = 0;
    for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) n += it->file_size(ec);
    return n;
}

// A private folder for one sample; none when none can be made.
std::optional<fs::path> sample_folder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "corvanta-size-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return fs::path(pattern);
}

}  // namespace

using dialog::size_settings;

bool wanted(const AppState& state) {
    const auto& d = state.export_session.dialog;
    if (!d || !d->job_state.is<ExportJobState::Idle>() || state.export_session.status.in_progress()) return false;
    const SizeSettings now = size_settings(state, *d);
    if (d->measured_size && d->measured_size->first == now) return false;
    if (d->size_unmeasured && *d->size_unmeasured == now) return false;
    return !(d->size_sample && d->size_sample->settings == now);
}

void stop(ExportDialogState& d) {
    if (d.size_sample) d.size_sample->cancel->store(true);
    d.size_sample.reset();
}

Task measure(AppState& state) {
    if (!wanted(state)) return Task::none();
    auto& d = *state.export_session.dialog;
    stop(d);
    const SizeSettings settings = size_settings(state, d);
    const auto range = dialog::export_time_range(state, d.use_trim_points, d.format);
    const auto window = sample_window(state, d, range.start, range.end);
    const auto folder = window ? sample_folder() : std::nullopt;
    if (!folder) {
        d.size_unmeasured = settings;
        return Task::none();
    }
    ex::ExportJob job = execution::build_export_job(state, d, window->first, window->second);
    job.output_path = is_overlay_only(d.format) && d.format == ExportFormat::OverlayOnlyPngSequence
                          ? *folder / "sample"
                          : *folder / ("sample." + std::string(format_extension(job.format)));
    job.file_mode = 0600;
    job.include_map = false;  // no map tiles fetched for a sample; the maps draw without them
    job.export_comparison_separately = false;
    SizeSample sample{next_sample_number(), settings, range.covered / speed_factor(d.speed)};
    d.size_sample = sample;
    // Gaps between clips are not written.
    const double sample_seconds =
        (is_overlay_only(d.format) ? window->second - window->first
                                   : timeline::range_length(state.document.timeline.clips, window->first, window->second)) /
        speed_factor(d.speed);
    return Task::perform([job = std::move(job), folder = *folder, cancel = sample.cancel, number = sample.number,
                          sample_seconds]() -> Message {
        auto [events, heard] = ex::service::make_pipe<ex::service::ExportEvent>(0);
        const auto paused = std::make_shared<std::atomic<bool>>(false);
        ex::ExportJob run = job;  // the export prepares its own copy (its map tiles, its clips)
        const auto result = ex::job::run_full_export(run, events, cancel, paused);
        const std::uint64_t bytes = result ? bytes_under(run.output_path) : 0;
        if (!result && !cancel->load())
            log::event(log::Level::Info, kTarget, "the size sample could not be written", {{"error", result.error().display()}});
        std::error_code ec;
        fs::remove_all(folder, ec);
        return Message::Export{ExportMessage::SizeMeasured{number, bytes, sample_seconds, result.has_value()}};
    });
}

void measured_answer(AppState& state, std::uint64_t number, std::uint64_t bytes, double seconds, bool written) {
    auto& d = state.export_session.dialog;
    if (!d || !d->size_sample || d->size_sample->number != number) return;
    const SizeSample sample = std::move(*d->size_sample);
    d->size_sample.reset();
    const auto size = written ? ex::measured_size(bytes, seconds, sample.file_seconds) : std::nullopt;
    if (size)
        d->measured_size = std::pair{sample.settings, *size};
    else
        d->size_unmeasured = sample.settings;
}

}  // namespace corvanta::app::handlers::export_::size_sample
