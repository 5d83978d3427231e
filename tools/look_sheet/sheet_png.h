#pragma once
// The look sheet's pictures as files: an overlay laid over a backdrop the way the export lays it
// over video, written as PNG, and a contact sheet of several at a reduced size.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/result.h"
#include "scenes.h"

namespace corvanta::tools::look_sheet {

enum class Backdrop : std::uint8_t { Dark, Grey, Bright };
inline constexpr const char* kBackdropNames[] = {"dark", "grey", "bright"};
inline constexpr Backdrop kBackdrops[] = {Backdrop::Dark, Backdrop::Grey, Backdrop::Bright};

// Opaque R, G, B, A: the overlay over the backdrop (premultiplied "over").
[[nodiscard]] std::vector<std::uint8_t> over_backdrop(const Picture& overlay, Backdrop backdrop);
[[nodiscard]] Status write_png(const std::filesystem::path& path, std::span<const std::uint8_t> opaque_rgba, int width,
                               int height);
// Each picture over the backdrop scaled into a grid of `columns`, with its name under it.
[[nodiscard]] Status write_contact_sheet(const std::filesystem::path& path, std::span<const Picture> pictures, Backdrop backdrop,
                                         int columns);

}  // namespace corvanta::tools::look_sheet
