#pragma once
// Owner of the muxer until exactly one consumer (the encode thread) takes it. The muxer writes a
// temporary file beside the target; the consumer moves it over the target once it is complete.
#include <filesystem>
#include <optional>

#include "core/result.h"
#include "export/ffmpeg/av_ptr.h"
#include "platform/files.h"

namespace corvanta::export_::service::utils {

class OutputContextGuard {
public:
    OutputContextGuard() = default;
    OutputContextGuard(std::filesystem::path path, std::filesystem::path write_path, av::OutputPtr output,
                       platform::OpenFile hold = {}, std::optional<unsigned> file_mode = std::nullopt)
        : path_(std::move(path)),
          write_path_(std::move(write_path)),
          hold_(std::move(hold)),
          output_(std::move(output)),
          file_mode_(file_mode) {}

    // The target the user chose.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The temporary file the muxer writes.
    [[nodiscard]] const std::filesystem::path& write_path() const { return write_path_; }
    // The permission bits the files of this export are made with (none: the system's default).
    [[nodiscard]] std::optional<unsigned> file_mode() const { return file_mode_; }
    // Borrowed while present; null after take.
    [[nodiscard]] AVFormatContext* get() const { return output_.get(); }

    // Hands the muxer over; a second take is a broken invariant (panic).
    av::OutputPtr take();

private:
    std::filesystem::path path_;
    std::filesystem::path write_path_;
    // The temporary's lock: held while the guard lives, so the next start never takes a running
    // export's temporary for a killed one's. Released after the muxer below has closed the file.
    platform::OpenFile hold_;
    av::OutputPtr output_;  // dropping it closes the file without a trailer
    std::optional<unsigned> file_mode_;
};

// Closes the finished output and renames the temporary file over the target.
Status commit_output(av::OutputPtr output, const std::filesystem::path& write_path, const std::filesystem::path& target);

}  // namespace corvanta::export_::service::utils
