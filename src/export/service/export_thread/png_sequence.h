#pragma once
// The PNG-sequence half of the overlay-only export: file names, the writer thread's body and the
// guard that removes an unfinished sequence. Files are created exclusively: an export never
// overwrites or deletes a file it did not write.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/service/pipe.h"

namespace corvanta::export_::service::export_thread::overlay {

// max(5, digits of the frame count).
[[nodiscard]] std::uint32_t png_pad_width(std::uint64_t frame_count);
// "frame_" + the index zero-padded + ".png".
[[nodiscard]] std::string png_frame_name(std::uint64_t index, std::uint32_t pad);

struct PngFrame {
    std::vector<std::uint8_t> rgba;  // premultiplied R, G, B, A rows, as read back
    std::uint64_t index = 0;
};

struct PngWriteCompletion {
    std::vector<std::uint8_t> buffer;
    std::optional<std::string> error;
    std::chrono::nanoseconds write_time{0};
    std::uint64_t index = 0;
    bool created = false;     // the file exists because this export made it
    std::uint64_t bytes = 0;  // the file's size once written
};

// Premultiplied to straight alpha in place (PNG stores straight alpha).
void unpremultiply_rgba(std::vector<std::uint8_t>& rgba);

// Writes one frame (straight RGBA) as a new file of `mode` (before the umask); the error text when
// it cannot. `created` tells whether the file was made (and so may be removed again).
[[nodiscard]] std::optional<std::string> write_png_frame(const std::filesystem::path& folder, std::uint32_t pad,
                                                         std::uint32_t width, std::uint32_t height,
                                                         const std::vector<std::uint8_t>& rgba, std::uint64_t index,
                                                         bool& created, unsigned mode = 0644);

struct PngWriterConfig {
    std::filesystem::path folder;
    std::uint32_t pad = 5;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Receiver<PngFrame> frames;
    Sender<PngWriteCompletion> completions;
    unsigned mode = 0644;  // of each frame's file, before the umask
};

// Body of the "overlay-png-writer" thread: until the frame channel closes.
void png_sequence_writer(PngWriterConfig config);

// Removes what an unfinished export wrote: only the frame files it created, then the folder
// itself when this export created it and nothing else is left in it.
class UnfinishedPngSequence {
public:
    UnfinishedPngSequence(std::filesystem::path folder, std::uint32_t pad, bool created_folder)
        : folder_(std::move(folder)), pad_(pad), created_folder_(created_folder) {}
    ~UnfinishedPngSequence();
    UnfinishedPngSequence(const UnfinishedPngSequence&) = delete;
    UnfinishedPngSequence& operator=(const UnfinishedPngSequence&) = delete;

    void wrote(std::uint64_t index) { written_.push_back(index); }
    void finish() { finished_ = true; }

private:
    std::filesystem::path folder_;
    std::uint32_t pad_;
    bool created_folder_;
    bool finished_ = false;
    std::vector<std::uint64_t> written_;
};

}  // namespace corvanta::export_::service::export_thread::overlay
