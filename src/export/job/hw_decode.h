#pragma once
// Hardware decoding for export: VAAPI where a device opens, software otherwise.
#include <cstdint>
#include <string>

#include "export/ffmpeg/av_ptr.h"

struct AVBufferRef;
struct AVCodec;

namespace corvanta::export_::job {

enum class HwDecodeOverride : std::uint8_t { Automatic, Disabled, Forced };

// CORVANTA_NO_HWDEC_EXPORT wins over CORVANTA_FORCE_HWDEC_EXPORT; an empty value counts as set.
[[nodiscard]] HwDecodeOverride export_hwdec_override();

struct BufferRefDeleter {
    void operator()(AVBufferRef* p) const noexcept;
};
using HwDevicePtr = std::unique_ptr<AVBufferRef, BufferRefDeleter>;

// A VAAPI device, or none (logged) when disabled or when none opens.
[[nodiscard]] HwDevicePtr create_export_hw_device();

// Whether the decoder can output VAAPI frames through a device context.
[[nodiscard]] bool decoder_supports_vaapi(const AVCodec* decoder);

struct HwDecodeFacts {
    HwDecodeOverride override_value = HwDecodeOverride::Automatic;
    bool gpu_resident_preferred = false;  // never on this platform
    bool source_hdr = false;
    bool hardware_acceleration = true;
    bool hdr_export = false;
    bool legacy_path = false;
    bool codec_h264_or_hevc = false;
    bool pixel_format_420_8bit = false;  // yuv420p, yuvj420p or nv12
};

// Whether hardware decoding may be tried at all (before a device is opened).
[[nodiscard]] bool hw_decode_allowed(const HwDecodeFacts& f);

}  // namespace corvanta::export_::job
