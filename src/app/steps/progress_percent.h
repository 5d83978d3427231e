#pragma once
// How far an export has gone, as its progress bar shows it and its analytics report it.
#include <cstdint>

namespace corvanta::app::handlers::export_::progress {

// (current / total) x 100, truncated into 0..255; 0 for a total of 0.
std::uint8_t percent_reached(std::uint64_t current, std::uint64_t total);

}  // namespace corvanta::app::handlers::export_::progress
