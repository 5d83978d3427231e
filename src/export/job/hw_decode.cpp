/*
 * Settles whether an export may decode through VAAPI and opens the device for it. The override
 * read from the environment is one of the facts hw_decode_allowed weighs, the codec check looks
 * for device context support, and the device comes back in an owning pointer, null meaning
 * software decoding. No state is kept, so the environment is read again on each call.
 */
#include "export/job/hw_decode.h"

#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/hwcontext.h>
}

#include "core/log.h"

namespace corvanta::export_::job {

namespace {
constexpr std::string_view kPlatform = "corvanta::export::service::utils::hwaccel::platform";
}

// Drops one reference only: the device lives on while another holder has its own. The call nulls
// just the local copy of the pointer.
void BufferRefDeleter::operator()(AVBufferRef* p) const noexcept { av_buffer_unref(&p); }

HwDecodeOverride export_hwdec_override() {
    if (std::getenv("CORVANTA_NO_HWDEC_EXPORT") != nullptr) return HwDecodeOverride::Disabled;
    if (std::getenv("CORVANTA_FORCE_HWDEC_EXPORT") != nullptr) return HwDecodeOverride::Forced;
    return HwDecodeOverride::Automatic;
}

HwDevicePtr create_export_hw_device() {
    // Tested here as well, so the variable holds even for a caller that never asked for the
    // override.
    if (std::getenv("CORVANTA_NO_HWDEC_EXPORT") != nullptr) {
        log::info(kPlatform, "Hardware export decode disabled via CORVANTA_NO_HWDEC_EXPORT");
        return nullptr;
    }
    AVBufferRef* device = nullptr;
    const int rc = av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0);
    if (rc >= 0 && device != nullptr) {
        log::event(log::Level::Info, kPlatform, "Hardware export decode device created",
                   {{"backend", "vaapi"}, {"hardware_pixel_format", "vaapi"}, {"transfer_pixel_format", "nv12"}});
        return HwDevicePtr(device);
    }
    // Does nothing when the pointer is still null.
    av_buffer_unref(&device);
    log::event(log::Level::Warn, kPlatform, "Failed to create hardware export decode device",
               {{"backend", "vaapi"}, {"error", std::to_string(rc)}});
    return nullptr;
}

bool decoder_supports_vaapi(const AVCodec* decoder) {
    if (decoder == nullptr) return false;
    for (int i = 0;; ++i) {
        const AVCodecHWConfig* c = avcodec_get_hw_config(decoder, i);
        if (c == nullptr) return false;
        // methods is a bit mask, so a VAAPI entry offering only other setup methods is passed over
        // and the search goes on.
        if ((c->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) != 0 && c->pix_fmt == AV_PIX_FMT_VAAPI &&
            c->device_type == AV_HWDEVICE_TYPE_VAAPI)
            return true;
    }
}

bool hw_decode_allowed(const HwDecodeFacts& f) {
    if (f.override_value == HwDecodeOverride::Disabled) return false;
    // Forced lifts this one condition only; an HDR source, for example, is still refused below.
    if (f.override_value == HwDecodeOverride::Automatic && f.gpu_resident_preferred) return false;
    return !f.source_hdr && f.hardware_acceleration && !f.hdr_export && !f.legacy_path && f.codec_h264_or_hevc &&
           f.pixel_format_420_8bit;
}

}  // namespace corvanta::export_::job
