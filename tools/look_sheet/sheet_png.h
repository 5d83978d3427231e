#pragma once
// The look sheet's pictures as files: a picture over a backdrop written as PNG, and a contact
// sheet of several at a reduced size.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "backdrops.h"
#include "core/result.h"

namespace corvanta::tools::look_sheet {

[[nodiscard]] Status write_png(const std::filesystem::path& path, std::span<const std::uint8_t> opaque_rgba, int width,
                               int height);
// Each picture over the backdrop scaled into a grid of `columns`, with its name under it.
[[nodiscard]] Status write_contact_sheet(const std::filesystem::path& path, std::span<const Picture> pictures, Backdrop backdrop,
                                         int columns);

}  // namespace corvanta::tools::look_sheet
