#pragma once
// A codec starts its worker threads when it is opened, and a new thread takes the name of the
// thread that starts it. Opened under a name of their own, the decoder's and the encoder's workers
// can be told apart from each other and from the export's own threads (top, perf, /proc).
#include <array>
#include <pthread.h>

namespace corvanta::export_::av {

// Gives the calling thread `name` (at most 15 characters) until it goes out of scope.
class ThreadNamedFor {
public:
    explicit ThreadNamedFor(const char* name) {
        kept_ = pthread_getname_np(pthread_self(), was_.data(), was_.size()) == 0;
        if (kept_) (void)pthread_setname_np(pthread_self(), name);
    }
    ~ThreadNamedFor() {
        if (kept_) (void)pthread_setname_np(pthread_self(), was_.data());
    }
    ThreadNamedFor(const ThreadNamedFor&) = delete;
    ThreadNamedFor& operator=(const ThreadNamedFor&) = delete;

private:
    std::array<char, 16> was_{};
    bool kept_ = false;
};

inline constexpr const char* kDecoderThreads = "export-decoder";
inline constexpr const char* kEncoderThreads = "export-encoder";

}  // namespace corvanta::export_::av
