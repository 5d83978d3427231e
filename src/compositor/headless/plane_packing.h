#pragma once
// Copying read-back planes out of padded staging rows, and the texts of failed staging waits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::compositor::headless {

// Empties `dst` (keeping its storage) and appends `rows` rows of `row_length` bytes taken every
// `stride` bytes of `src`; one block copy when the rows are tight. A source too short for the rows
// is a broken invariant (panic); nothing outside `src` is read.
void pack_plane_rows(std::vector<std::uint8_t>& dst, std::span<const std::uint8_t> src, std::size_t row_length, std::size_t rows,
                     std::size_t stride);

enum class StagingPollOutcome : std::uint8_t { Success = 0, MapFailed = 1, ChannelClosed = 2 };

// None for success; else the label and " buffer map error: " or " buffer channel error: " with the
// detail text.
[[nodiscard]] std::optional<std::string> staging_poll_error(std::string_view label, StagingPollOutcome outcome,
                                                            std::string_view detail);

// The detail texts our GL layer gives for the two failures.
inline constexpr std::string_view kMapFailedText = "buffer is not mapped (destroyed or released)";
inline constexpr std::string_view kChannelClosedText = "receiving on a closed channel";

}  // namespace corvanta::compositor::headless
