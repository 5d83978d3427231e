#pragma once
// Ember and spark sprites drawn over the extruded text: additive soft discs, depth-tested against the
// text but never writing depth, velocity zero.
#include <cstdint>

#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/text/text_particles.h"

namespace kelvo::liquid_text {

class TextParticles {
public:
    static corvanta::Result<TextParticles> create();

    kelvo::text::TextParticleSystem& system() { return system_; }
    const kelvo::text::TextParticleSystem& system() const { return system_; }
    // Writes the matrix and the living particles' instances; remembers their count.
    void upload(const float view_proj[16]);
    // Draws into the bound framebuffer (colour 0, velocity 1, depth); nothing when no particle lives.
    void draw() const;
    std::uint32_t instance_count() const { return count_; }

private:
    kelvo::text::TextParticleSystem system_;
    corvanta::gpu::Program program_;
    corvanta::gpu::Buffer instances_;  // 256 x 32 bytes
    corvanta::gpu::Buffer uniforms_;   // 64 bytes
    corvanta::gpu::VertexArray vao_;
    std::uint32_t count_ = 0;
};

}  // namespace kelvo::liquid_text
