/*
 * Turns rendered frames into numbered PNG files on a thread of its own. The loop takes a frame
 * from a channel, converts its pixels to straight alpha in place, writes them through libpng and
 * sends back a completion that returns the pixel buffer along with the error or the file size.
 * Errors travel as text: the libpng callbacks store a message in the state object and jump back
 * into the frame writer, which returns it. File names are rebuilt from index and pad wherever they
 * are needed, so both must stay the same for a whole sequence.
 */
#include "export/service/export_thread/png_sequence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <png.h>
#include <unistd.h>

namespace corvanta::export_::service::export_thread::overlay {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports through longjmp; the message is kept for the error text.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string message;
    // Runs on every return once the state exists, the one after a jump included; libpng accepts a
    // null write struct here.
    ~PngState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void on_png_error(png_structp png, png_const_charp msg) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    state->message = msg ? msg : "unknown libpng error";
    // libpng does not allow an error callback to return; while a frame is written, the jump lands
    // at the setjmp in write_png_frame.
    png_longjmp(png, 1);
}

// Drops warnings; with no callback given, libpng would print them to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error": the system's reason (a full disk) is kept.
void write_to_file(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    // Cleared first so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    if (std::fwrite(data, 1, length, file) != length) png_error(png, errno != 0 ? std::strerror(errno) : "Write Error");
}

void flush_file(png_structp png) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(file) != 0) png_error(png, errno != 0 ? std::strerror(errno) : "Write Error");
}

}  // namespace

std::uint32_t png_pad_width(std::uint64_t frame_count) {
    std::uint32_t digits = 1;
    // Counts digits of the frame count, not of the last index: 250 gives 3, raised to 5, and
    // 100000 gives 6 although its last index is 99999.
    for (std::uint64_t n = frame_count; n >= 10; n /= 10) ++digits;
    return std::max<std::uint32_t>(digits, 5);
}

std::string png_frame_name(std::uint64_t index, std::uint32_t pad) { return fmt::format("frame_{:0{}}.png", index, pad); }

void unpremultiply_rgba(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Zero alpha would divide by zero, and full alpha leaves the colours as they are.
        if (a == 0 || a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A colour
            // above its alpha would pass 255 and is clamped.
            const unsigned v = (rgba[i + c] * 255u + a / 2) / a;
            rgba[i + c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
}

std::optional<std::string> write_png_frame(const std::filesystem::path& folder, std::uint32_t pad, std::uint32_t width,
                                           std::uint32_t height, const std::vector<std::uint8_t>& rgba, std::uint64_t index,
                                           unsigned mode) {
    const auto path = folder / png_frame_name(index, pad);
    // exclusive: a file already there is not ours to replace
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return fmt::format("Failed to create PNG file {}: {}", index, std::strerror(errno));
    FilePtr file(::fdopen(fd, "wb"));
    if (!file) {
        // A failed fdopen leaves the descriptor to the caller, and close may overwrite errno, so
        // it is saved first.
        const int err = errno;
        ::close(fd);
        return fmt::format("Failed to create PNG file {}: {}", index, std::strerror(err));
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, 8192);
    // Guards the row loop below, which would otherwise read past the end of a short buffer.
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return fmt::format("Failed to write PNG data {}: short frame buffer", index);

    PngState s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, on_png_error, on_png_warning);
    if (s.png == nullptr) return fmt::format("Failed to write PNG header {}: out of memory", index);
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr) return fmt::format("Failed to write PNG header {}: out of memory", index);
    // Changed after setjmp, so it must be volatile to have a defined value once longjmp has come
    // back.
    const char* volatile stage = "Failed to write PNG header ";
    if (setjmp(png_jmpbuf(s.png))) return fmt::format("{}{}: {}", static_cast<const char*>(stage), index, s.message);
    png_set_write_fn(s.png, file.get(), write_to_file, flush_file);
    png_set_compression_level(s.png, 1);  // speed before size
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(s.png, s.info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    stage = "Failed to write PNG data ";
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(s.png, rgba.data() + static_cast<std::size_t>(y) * width * 4);
    stage = "Failed to finish PNG file ";
    png_write_end(s.png, nullptr);
    if (std::fflush(file.get()) != 0) return fmt::format("Failed to finish PNG file {}: {}", index, std::strerror(errno));
    // Released before closing so that FilePtr does not close it again and the result of fclose can
    // be checked.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) return fmt::format("Failed to finish PNG file {}: {}", index, std::strerror(errno));
    return std::nullopt;
}

void png_sequence_writer(PngWriterConfig config) {
    while (auto frame = config.frames.recv()) {
        const auto start = std::chrono::steady_clock::now();
        PngWriteCompletion done;
        done.index = frame->index;
        unpremultiply_rgba(frame->rgba);
        done.error =
            write_png_frame(config.folder, config.pad, config.width, config.height, frame->rgba, frame->index, config.mode);
        // A failed frame does not end the loop; its error goes out with the completion. A failed
        // size query only counts as 0 bytes.
        if (!done.error) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(config.folder / png_frame_name(frame->index, config.pad), ec);
            done.bytes = ec ? 0 : static_cast<std::uint64_t>(size);
        }
        done.buffer = std::move(frame->rgba);
        done.write_time = std::chrono::steady_clock::now() - start;
        if (!config.completions.send(std::move(done))) return;  // the render side is gone
    }
}

}  // namespace corvanta::export_::service::export_thread::overlay
