/*
 * Keeps copies of finished textures in a deque with the last used in front. Restoring copies a
 * match into the caller's target and moves its entry forward; keeping replaces the entry for the
 * key and drops others from the back until the new copy fits. Both issue GL copies, so they need a
 * current context.
 */
#include "compositor/voxel_luxe/still_frames.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <optional>

namespace corvanta::compositor::voxel_luxe {

namespace {

std::size_t bytes_of(const gpu::Texture& t) {
    return static_cast<std::size_t>(t.width()) * t.height() * gpu::bytes_per_pixel(t.format());
}

// Copies level 0 over the whole extent of `from`, so `to` must match it in size and format;
// callers see to that beforehand.
void copy(const gpu::Texture& from, const gpu::Texture& to) {
    glCopyImageSubData(from.id(), GL_TEXTURE_2D, 0, 0, 0, 0, to.id(), GL_TEXTURE_2D, 0, 0, 0, 0,
                       static_cast<GLsizei>(from.width()), static_cast<GLsizei>(from.height()), 1);
}

bool same_shape(const gpu::Texture& a, const gpu::Texture& b) {
    return a.width() == b.width() && a.height() == b.height() && a.format() == b.format();
}

}  // namespace

// A key kept at another size or format counts as a miss, and its entry stays.
std::optional<std::uint64_t> StillFrames::restore(const RenderKey& key, const gpu::Texture& target) {
    const auto it = std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return f.key == key; });
    if (it == frames_.end() || !same_shape(it->image, target)) return std::nullopt;
    copy(it->image, target);
    // Read before the reordering, since erasing invalidates `it`.
    const std::uint64_t version = it->version;
    if (it != frames_.begin()) {
        Frame f = std::move(*it);
        frames_.erase(it);
        frames_.push_front(std::move(f));
    }
    return version;
}

void StillFrames::keep(const RenderKey& key, const gpu::Texture& image, std::uint64_t version) {
    const std::size_t size = bytes_of(image);
    if (size == 0 || size > budget_) return;
    // A frame let go here gives its texture to the new picture: a new texture's memory is zeroed
    // and faulted in page by page, where the copy overwrites all of a reused one.
    std::optional<gpu::Texture> spare;
    // May leave the frame without its texture, so the entry must be erased straight after, before
    // bytes() walks the deque.
    const auto let_go = [&](Frame& f) {
        if (!spare && same_shape(f.image, image)) spare = std::move(f.image);
    };
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->key == key) {
            let_go(*it);
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // Ends at the latest with an empty deque, as `size` alone fits the budget.
    while (!frames_.empty() && bytes() + size > budget_) {
        let_go(frames_.back());
        frames_.pop_back();
    }
    if (!spare) {
        auto t = gpu::Texture::create_2d(image.width(), image.height(), image.format(), "kelvo::voxel_luxe::still_frame");
        if (!t) return;
        spare = std::move(*t);
    }
    copy(image, *spare);
    frames_.push_front({key, std::move(*spare), version});
}

std::size_t StillFrames::bytes() const {
    std::size_t n = 0;
    for (const auto& f : frames_) n += bytes_of(f.image);
    return n;
}

}  // namespace corvanta::compositor::voxel_luxe
