/*
 * Gives the pipeline's enums their printed names, words the error of the GPU-resident path, and
 * builds the channels that join the export's threads. The ends are moved into one returned struct,
 * from which they can be handed to the threads; a channel closes when its receiver or last sender
 * goes.
 */
#include "export/service/pipeline_message.h"

namespace corvanta::export_::service {

std::string_view audio_packet_path_name(AudioPacketPath path) {
    switch (path) {
        case AudioPacketPath::Passthrough: return "Passthrough";
        case AudioPacketPath::Reencode: return "Reencode";
        case AudioPacketPath::ReencodeFlush: return "ReencodeFlush";
        case AudioPacketPath::ContinuousAac: return "ContinuousAac";
    }
    return "Passthrough";
}

std::string_view native_encoder_kind_name(NativeEncoderKind kind) {
    // Anything but the Mac kind gets the Windows name, so a third kind would need its own case.
    return kind == NativeEncoderKind::MacIosurfaceVideotoolbox ? "mac_iosurface_videotoolbox" : "windows_d3d_nvenc";
}

std::string_view native_encode_stage_text(NativeEncodeStage stage) {
    switch (stage) {
        case NativeEncodeStage::D3dRender: return "D3D render";
        case NativeEncodeStage::D3dNvencEncode: return "D3D/NVENC encode";
        case NativeEncodeStage::D3dNvencFlush: return "D3D/NVENC flush";
        case NativeEncodeStage::D3dNvencPacketForwarding: return "D3D/NVENC packet forwarding";
    }
    return "D3D render";
}

// The prefix is the same for every stage: a flush failing with "timeout" reads "Windows
// GPU-resident D3D/NVENC flush failed: timeout".
std::string pipeline_error_text(const PipelineMessage::Error& error) {
    return "Windows GPU-resident " + std::string(native_encode_stage_text(error.stage)) + " failed: " + error.message;
}

PipelineChannels make_pipeline_channels(bool plane_return) {
    auto [frame_tx, frame_rx] = make_pipe<PipelineMessage>(kFrameChannelCapacity);
    auto [encode_tx, encode_rx] = make_pipe<PipelineMessage>(kEncodeChannelCapacity);
    // Room for one value lets the start-up result be left without waiting for a reader.
    auto [startup_tx, startup_rx] = make_pipe<GpuStartup>(kGpuStartupCapacity);
    // Filled by position, so the order must follow the fields of PipelineChannels.
    PipelineChannels c{std::move(frame_tx), std::move(frame_rx), std::move(encode_tx),  std::move(encode_rx),
                       std::nullopt,        std::nullopt,        std::move(startup_tx), std::move(startup_rx)};
    // Both ends are set together or both stay empty.
    if (plane_return) {
        auto [tx, rx] = make_pipe<PlaneBuffers>(kPlaneReturnCapacity);
        c.plane_return_tx = std::move(tx);
        c.plane_return_rx = std::move(rx);
    }
    return c;
}

}  // namespace corvanta::export_::service
