#pragma once
// Where a picture drawn again differs from the one drawn before it: a copy of the last picture is
// kept, and each new one is compared with it on the GPU, tile by tile, so the passes after it can
// draw again only where something changed.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/result.h"
#include "gpu/resources.h"
#include "kelvo/text_gl/bloom.h"

namespace corvanta::compositor::voxel_luxe {

class PictureChanges {
public:
    // The side of the square tiles compared; the box found is made of whole tiles.
    static constexpr std::uint32_t kTile = 16;

    // Needs a current GL context.
    [[nodiscard]] static Result<PictureChanges> create();

    // The box of `picture` where it differs from the kept copy of the picture before it (empty
    // when it equals it), bringing the copy up to date. The whole picture the first time, after
    // forget(), and when its size or format changed; none when the copy cannot be made, which
    // also forgets it.
    [[nodiscard]] std::optional<kelvo::text::PixelBox> update(const gpu::Texture& picture);
    // The next picture counts as changed everywhere.
    void forget() { kept_.reset(); }

private:
    PictureChanges(gpu::Program program, gpu::Buffer tiles) : program_(std::move(program)), tiles_(std::move(tiles)) {}
    bool ensure_tiles(std::size_t count);

    gpu::Program program_;
    gpu::Buffer tiles_;
    std::size_t tile_capacity_ = 0;
    std::optional<gpu::Texture> kept_;
    std::vector<std::uint32_t> flags_;
};

}  // namespace corvanta::compositor::voxel_luxe
