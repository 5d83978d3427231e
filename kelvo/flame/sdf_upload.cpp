/*
 * Copies a baked distance volume into a 3-D half-float texture and pairs it with a sampler, the
 * form in which the ray march reads it. A failed size check, texture or sampler goes back to the
 * caller as an error. The box and the resolution travel along unchanged.
 */
#include <epoxy/gl.h>

#include "kelvo/flame/sdf_bake.h"

namespace kelvo::flame {

corvanta::Result<VoxelLuxeSdfTexture> upload_sdf_volume(const VoxelLuxeSdfVolume& v) {
    const auto [rx, ry, rz] = v.resolution;
    // The upload reads rx * ry * rz half floats from a bare pointer, so a short vector would be
    // read past its end. The size_t start keeps the product from wrapping at 32 bits; 32 x 72 x 24
    // needs 55296 samples.
    if (v.samples.size() != std::size_t{rx} * ry * rz)
        return tl::unexpected(corvanta::Error{"Voxel Luxe SDF volume size does not match its resolution"});
    auto tex = corvanta::gpu::Texture::create_3d(rx, ry, rz, corvanta::gpu::TextureFormat::R16F, "kelvo::voxel_luxe::sdf_volume");
    if (!tex) return tl::unexpected(tex.error());
    // Rows are 2 rx bytes: any alignment above 1 would skew odd widths.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // An rx of 33 makes rows of 66 bytes, which an alignment of 4 would step as 68. The setting
    // belongs to the context, so the old value goes back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage3D(tex->id(), 0, 0, 0, 0, static_cast<GLsizei>(rx), static_cast<GLsizei>(ry), static_cast<GLsizei>(rz),
                        GL_RED, GL_HALF_FLOAT, v.samples.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTextureParameteri(tex->id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTextureParameteri(tex->id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    auto sampler = corvanta::gpu::Sampler::create(corvanta::gpu::Filter::Linear, corvanta::gpu::Wrap::ClampToEdge);
    if (!sampler) return tl::unexpected(sampler.error());
    // The third axis is clamped as well, so a sample at a z face does not blend with the opposite
    // slice.
    glSamplerParameteri(sampler->id(), GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // A bound sampler overrides the texture's own filters, so setting them on the texture alone
    // would not be enough.
    glSamplerParameteri(sampler->id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return VoxelLuxeSdfTexture{std::move(*tex), std::move(*sampler), v.min, v.max, v.resolution};
}

}  // namespace kelvo::flame
