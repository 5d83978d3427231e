#pragma once
// Owner of the muxer until exactly one consumer (the encode thread) takes it. The muxer writes a
// temporary file beside the target; the consumer moves it over the target once it is complete.
#include <filesystem>

#include "core/result.h"
#include "export/ffmpeg/av_ptr.h"

namespace corvanta::export_::service::utils {

class OutputContextGuard {
public:
    OutputContextGuard() = default;
    OutputContextGuard(std::filesystem::path path, std::filesystem::path write_path, av::OutputPtr output)
        : path_(std::move(path)), write_path_(std::move(write_path)), output_(std::move(output)) {}

    // The target the user chose.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The temporary file the muxer writes.
    [[nodiscard]] const std::filesystem::path& write_path() const { return write_path_; }
    // Borrowed while present; null after take.
    [[nodiscard]] AVFormatContext* get() const { return output_.get(); }

    // Hands the muxer over; a second take is a broken invariant (panic).
    av::OutputPtr take();

private:
    std::filesystem::path path_;
    std::filesystem::path write_path_;
    av::OutputPtr output_;  // dropping it closes the file without a trailer
};

// Closes the finished output and renames the temporary file over the target.
Status commit_output(av::OutputPtr output, const std::filesystem::path& write_path, const std::filesystem::path& target);

}  // namespace corvanta::export_::service::utils
