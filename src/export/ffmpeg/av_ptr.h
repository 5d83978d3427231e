#pragma once
// Owning holders for the FFmpeg objects the export passes between its threads. FFmpeg headers
// stay in the .cpp files; only the type names are declared here.
#include <memory>
#include <string>

struct AVFrame;
struct AVPacket;
struct AVCodecContext;
struct AVFormatContext;
struct AVFilterGraph;
struct AVDictionary;
struct SwsContext;

namespace corvanta::export_::av {

struct FrameDeleter {
    void operator()(AVFrame* p) const noexcept;
};
struct PacketDeleter {
    void operator()(AVPacket* p) const noexcept;
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* p) const noexcept;
};
struct InputDeleter {
    void operator()(AVFormatContext* p) const noexcept;
};
// Closes the output file (if open) and frees the muxer context. Nothing is written.
struct OutputDeleter {
    void operator()(AVFormatContext* p) const noexcept;
};
struct FilterGraphDeleter {
    void operator()(AVFilterGraph* p) const noexcept;
};
struct SwsDeleter {
    void operator()(SwsContext* p) const noexcept;
};
struct DictionaryDeleter {
    void operator()(AVDictionary* p) const noexcept;
};

using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;

// FFmpeg's description of an error code (av_strerror).
std::string error_text(int code);

// A rational of two signed 32-bit integers.
struct Rational {
    int num = 0;
    int den = 1;
    bool operator==(const Rational&) const = default;
};

}  // namespace corvanta::export_::av
