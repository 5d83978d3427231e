/*
 * Finds a video's rotation in degrees from container metadata or from display matrices on the
 * stream or a frame. Both matrix routes end in display_matrix_rotation. stream_rotation falls back
 * to 0, while frame_rotation returns none, so a missing or unknown matrix stays distinct from a
 * true 0.
 */
#include "export/service/utils/rotation.h"

#include <charconv>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "core/log.h"

namespace corvanta::export_::service::utils {

namespace {

constexpr std::string_view kTarget = "corvanta::export::service::utils";

std::optional<std::int32_t> parse_rotate(std::string_view s) {
    // from_chars rejects a leading plus, so "+90" is stripped to "90" first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number in range: "90.0" and "90 " are refused.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    if (s.front() == '-' && s.size() == 1) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::int32_t> display_matrix_rotation(std::span<const std::uint8_t> data) {
    if (data.size() < 36) return std::nullopt;
    std::int32_t m[9];
    // Copied because the bytes need not be aligned for 32-bit reads.
    std::memcpy(m, data.data(), sizeof m);
    // 1.0 in 16.16 fixed point.
    constexpr std::int32_t one = 65536;
    const std::int32_t m00 = m[0], m01 = m[1], m10 = m[3], m11 = m[4];
    // Only exact matches of the upper-left 2 x 2 part count; a mirrored or scaled matrix falls
    // through to the warning.
    if (m00 == one && m01 == 0 && m10 == 0 && m11 == one) return 0;
    if (m00 == 0 && m01 == one && m10 == -one && m11 == 0) return 90;
    if (m00 == -one && m01 == 0 && m10 == 0 && m11 == -one) return 180;
    if (m00 == 0 && m01 == -one && m10 == one && m11 == 0) return 270;
    log::warn(kTarget, "Unknown display matrix: m00={}, m01={}, m10={}, m11={}", m00, m01, m10, m11);
    return std::nullopt;
}

std::int32_t stream_rotation(const AVFormatContext* input, int stream_index) {
    if (input == nullptr || stream_index < 0 || static_cast<unsigned>(stream_index) >= input->nb_streams) return 0;
    const AVStream* st = input->streams[stream_index];
    if (const AVDictionaryEntry* e = av_dict_get(st->metadata, "rotate", nullptr, 0)) {
        // A valid tag wins over any matrix, even when it is 0, and is returned unnormalised (-90
        // stays -90). Unparsable text falls through to the side data.
        if (auto v = parse_rotate(e->value)) return *v;
    }
    // FFmpeg 5.1 keeps the coded side data on the stream itself.
    for (int i = 0; i < st->nb_side_data; ++i) {
        const AVPacketSideData& sd = st->side_data[i];
        if (sd.type != AV_PKT_DATA_DISPLAYMATRIX) continue;
        if (auto v = display_matrix_rotation({sd.data, sd.size})) return *v;
    }
    return 0;
}

std::optional<std::int32_t> frame_rotation(const AVFrame* frame) {
    if (frame == nullptr) return std::nullopt;
    const AVFrameSideData* sd = av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX);
    if (sd == nullptr) return std::nullopt;
    return display_matrix_rotation({sd->data, sd->size});
}

}  // namespace corvanta::export_::service::utils
