#pragma once
// The finished pictures of one overlay's still look (nothing on it moves by itself), kept by what
// they show: a value shown again is copied back rather than drawn, since a still frame depends on
// its key alone. The most recently used are kept within a byte budget.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "compositor/voxel_luxe/render_key.h"
#include "gpu/resources.h"

namespace corvanta::compositor::voxel_luxe {

class StillFrames {
public:
    // About eight finished frames of a 1200 x 600 target.
    static constexpr std::size_t kDefaultBudget = 48u << 20;

    explicit StillFrames(std::size_t budget_bytes = kDefaultBudget) : budget_(budget_bytes) {}

    // Copies the picture kept for `key` into `target` (same size and format) and gives the version
    // it was kept with; none when no picture is kept for it.
    [[nodiscard]] std::optional<std::uint64_t> restore(const RenderKey& key, const gpu::Texture& target);
    // Keeps a copy of `image`, drawn for `key` as picture `version`, dropping the least recently
    // used past the budget. An image larger than the whole budget is not kept.
    void keep(const RenderKey& key, const gpu::Texture& image, std::uint64_t version = 0);
    void clear() { frames_.clear(); }

    [[nodiscard]] std::size_t size() const { return frames_.size(); }
    [[nodiscard]] std::size_t bytes() const;

private:
    struct Frame {
        RenderKey key;
        gpu::Texture image;
        std::uint64_t version = 0;
    };
    std::size_t budget_;
    std::deque<Frame> frames_;  // most recently used first
};

}  // namespace corvanta::compositor::voxel_luxe
