#pragma once
// Display rotation of a video stream or a decoded frame from its display matrix.
#include <cstdint>
#include <optional>
#include <span>

struct AVFormatContext;
struct AVFrame;

namespace corvanta::export_::service::utils {

// The "rotate" metadata entry when it is a plain integer, else the stream's display matrix, else 0.
[[nodiscard]] std::int32_t stream_rotation(const AVFormatContext* input, int stream_index);

[[nodiscard]] std::optional<std::int32_t> frame_rotation(const AVFrame* frame);

// 0, 90, 180 or 270 for the four pure rotations; none (with a warning) for anything else,
// none without a log for data shorter than 36 bytes.
[[nodiscard]] std::optional<std::int32_t> display_matrix_rotation(std::span<const std::uint8_t> side_data);

}  // namespace corvanta::export_::service::utils
