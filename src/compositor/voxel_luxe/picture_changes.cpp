/*
 * Finds which part of a picture changed since the previous call, by comparing it on the GPU with a
 * kept copy. A compute shader flags the tiles that differ, and the CPU reads the flags back, joins
 * them into one pixel box and refreshes the copy inside it. No value means the comparison could
 * not be made, an empty box means nothing changed, and the whole picture is returned whenever a
 * new copy had to be started.
 */
#include "compositor/voxel_luxe/picture_changes.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace corvanta::compositor::voxel_luxe {

namespace {

// One invocation per pixel; a tile's flag is set by any of its pixels whose bits differ.
constexpr const char* kCompare = R"(#version 450
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0) uniform sampler2D picture;
layout(binding = 1) uniform sampler2D kept;
layout(std430, binding = 0) buffer Tiles { uint changed[]; };
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = textureSize(picture, 0);
    if (p.x >= size.x || p.y >= size.y) return;
    uvec4 now = floatBitsToUint(texelFetch(picture, p, 0));
    uvec4 before = floatBitsToUint(texelFetch(kept, p, 0));
    if (any(notEqual(now, before))) changed[gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x] = 1u;
}
)";

// Rounds up so a partial tile at the edge counts. kTile has to equal the shader's local size of
// 16, since each work group writes one flag: 100 pixels give (100 + 15) / 16 = 7 tiles.
std::uint32_t tiles_across(std::uint32_t pixels) { return (pixels + PictureChanges::kTile - 1) / PictureChanges::kTile; }

// Copies raw texels without conversion, so unchanged pixels later compare equal bit for bit. x1
// and y1 are exclusive.
void copy_box(const gpu::Texture& from, const gpu::Texture& to, const kelvo::text::PixelBox& b) {
    glCopyImageSubData(from.id(), GL_TEXTURE_2D, 0, static_cast<GLint>(b.x0), static_cast<GLint>(b.y0), 0, to.id(), GL_TEXTURE_2D,
                       0, static_cast<GLint>(b.x0), static_cast<GLint>(b.y0), 0, static_cast<GLsizei>(b.x1 - b.x0),
                       static_cast<GLsizei>(b.y1 - b.y0), 1);
}

}  // namespace

Result<PictureChanges> PictureChanges::create() {
    auto program = gpu::Program::compute("kelvo::voxel_luxe::picture_changes", kCompare);
    if (!program) return tl::unexpected(program.error());
    auto tiles = gpu::Buffer::create(4, {}, gpu::BufferUsage::Dynamic, "kelvo::voxel_luxe::changed_tiles");
    if (!tiles) return tl::unexpected(tiles.error());
    PictureChanges c(std::move(*program), std::move(*tiles));
    c.tile_capacity_ = 1;
    return c;
}

// Capacity counts tiles, at four bytes each, and only grows. Old flags are not carried over, as
// update clears the range it uses; on failure the old buffer stays.
bool PictureChanges::ensure_tiles(std::size_t count) {
    if (count <= tile_capacity_) return true;
    auto tiles = gpu::Buffer::create(count * 4, {}, gpu::BufferUsage::Dynamic, "kelvo::voxel_luxe::changed_tiles");
    if (!tiles) return false;
    tiles_ = std::move(*tiles);
    tile_capacity_ = count;
    return true;
}

std::optional<kelvo::text::PixelBox> PictureChanges::update(const gpu::Texture& picture) {
    const std::uint32_t w = picture.width(), h = picture.height();
    const kelvo::text::PixelBox all{0, 0, w, h};
    // The shader's sampler2D cannot read integer formats. Dropping the copy makes the next usable
    // picture report as wholly changed.
    if (w == 0 || h == 0 || gpu::is_integer(picture.format()) || gpu::is_depth(picture.format())) {
        kept_.reset();
        return std::nullopt;
    }
    if (!kept_ || kept_->width() != w || kept_->height() != h || kept_->format() != picture.format()) {
        kept_.reset();
        auto t = gpu::Texture::create_2d(w, h, picture.format(), "kelvo::voxel_luxe::kept_picture");
        if (!t) return std::nullopt;
        kept_ = std::move(*t);
        copy_box(picture, *kept_, all);
        return all;
    }
    const std::uint32_t tx = tiles_across(w), ty = tiles_across(h);
    const std::size_t count = static_cast<std::size_t>(tx) * ty;
    if (!ensure_tiles(count)) {
        kept_.reset();
        return std::nullopt;
    }
    // The shader only ever sets flags to 1, so those of the previous call must be cleared first.
    const std::uint32_t zero = 0;
    glClearNamedBufferSubData(tiles_.id(), GL_R32UI, 0, static_cast<GLsizeiptr>(count * 4), GL_RED_INTEGER, GL_UNSIGNED_INT,
                              &zero);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, tiles_.id());
    glBindTextureUnit(0, picture.id());
    glBindTextureUnit(1, kept_->id());
    // A sampler object left on these units would override the textures' own parameters.
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    program_.dispatch(tx, ty);
    glBindTextureUnit(0, 0);
    glBindTextureUnit(1, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    flags_.resize(count);
    // Waits for the GPU to finish the comparison.
    glGetNamedBufferSubData(tiles_.id(), 0, static_cast<GLsizeiptr>(count * 4), flags_.data());
    // Starts inverted, so that the first flagged tile sets all four sides and no flagged tile
    // leaves it empty.
    kelvo::text::PixelBox box{tx, ty, 0, 0};
    for (std::uint32_t y = 0; y < ty; ++y)
        for (std::uint32_t x = 0; x < tx; ++x)
            if (flags_[static_cast<std::size_t>(y) * tx + x] != 0u) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    if (box.empty()) return kelvo::text::PixelBox{};
    // From tiles to pixels, clipped to the picture: at width 100 the seventh tile would end at
    // 112.
    box = {box.x0 * kTile, box.y0 * kTile, std::min(box.x1 * kTile, w), std::min(box.y1 * kTile, h)};
    // Pixels outside the box are already identical, so this makes the whole copy current.
    copy_box(picture, *kept_, box);
    return box;
}

}  // namespace corvanta::compositor::voxel_luxe
