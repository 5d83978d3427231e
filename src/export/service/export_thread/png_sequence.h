#pragma once
// The PNG-sequence half of the overlay-only export: file names and the writer thread's body. The
// frames are written into a staging folder of the export's own (staged_png_sequence.h), each
// created exclusively there.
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
    std::uint64_t bytes = 0;  // the file's size once written
};

// Premultiplied to straight alpha in place (PNG stores straight alpha).
void unpremultiply_rgba(std::vector<std::uint8_t>& rgba);

// Writes one frame (straight RGBA) as a new file of `mode` (before the umask); the error text when
// it cannot.
[[nodiscard]] std::optional<std::string> write_png_frame(const std::filesystem::path& folder, std::uint32_t pad,
                                                         std::uint32_t width, std::uint32_t height,
                                                         const std::vector<std::uint8_t>& rgba, std::uint64_t index,
                                                         unsigned mode = 0644);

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

}  // namespace corvanta::export_::service::export_thread::overlay
