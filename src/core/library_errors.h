#pragma once
// The errors a C library reports through its log (FFmpeg's decoders do) about one of its objects,
// counted on the thread that meets them: a decoder that shows a damaged picture without failing the
// call still says so there. Errors of video decoders nobody watches (the preview player's) are
// counted apart, for the player to tell that playback met bad data.
#include <cstdarg>
#include <cstdint>

namespace corvanta::library_errors {

// Counts the error reports about `context` made on this thread while it lives.
class Watch {
public:
    explicit Watch(const void* context);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    [[nodiscard]] std::uint64_t count() const { return count_; }

private:
    friend bool report(const void* context);
    const void* context_;
    std::uint64_t count_ = 0;
    Watch* outer_;
};

// Called by the library's log callback for each error message about `context`; false when no
// watch of this thread counts it.
bool report(const void* context);

// An error of a video decoder no watch counted, and how many there have been in this process.
void note_unwatched_decoder_error();
[[nodiscard]] std::uint64_t unwatched_decoder_errors();

// The program's own callback for the library's log messages (its log bridge); none where the
// program installed none. Whoever takes the library's log callback hands the messages on to it.
using LogCallback = void (*)(void* context, int level, const char* format, va_list args);
void set_program_log_callback(LogCallback callback);
[[nodiscard]] LogCallback program_log_callback();

}  // namespace corvanta::library_errors
