#pragma once
// The preview's fragment-shader stitch host drawn on the current GL context over a whole target,
// from a side-by-side frame uploaded as the preview uploads it (BGRA bytes).
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "gpu/resources.h"
#include "panoweld/nv12/shader_texts.h"
#include "panoweld/stitch/rgb_image.h"

namespace corvanta::testing {

namespace nv12 = panoweld::nv12;
namespace stitch = panoweld::stitch;

inline constexpr std::array<float, 4> kWholeTarget{-1, 1, 1, -1};

// Draws the video quad over a whole target of W x H with the uniform block given, from the
// side-by-side frame uploaded as the preview does (BGRA bytes). Needs a current context.
class VideoHost {
public:
    [[nodiscard]] static std::unique_ptr<VideoHost> create(const stitch::RgbImage& frame, std::uint32_t w, std::uint32_t h,
                                                           std::string_view fragment_host = nv12::video_stitch_host()) {
        auto host = std::unique_ptr<VideoHost>(new VideoHost());
        auto program = corvanta::gpu::Program::graphics("video_stitch", "#version 450 core\n" + std::string(nv12::video_vertex()),
                                                        nv12::with_core(fragment_host));
        EXPECT_TRUE(program) << program.error().message;
        auto texture = corvanta::gpu::Texture::create_2d(frame.width, frame.height, corvanta::gpu::TextureFormat::Rgba8);
        auto target = corvanta::gpu::Texture::create_2d(w, h, corvanta::gpu::TextureFormat::Rgba8);
        auto sampler = corvanta::gpu::Sampler::create(corvanta::gpu::Filter::Linear, corvanta::gpu::Wrap::ClampToEdge);
        auto uniforms = corvanta::gpu::Buffer::create(336, {}, corvanta::gpu::BufferUsage::Dynamic);
        if (!program || !texture || !target || !sampler || !uniforms) return nullptr;
        auto fb = corvanta::gpu::Framebuffer::create(*target);
        if (!fb) return nullptr;
        std::vector<std::uint8_t> bgra(std::size_t(frame.width) * frame.height * 4, 255);
        for (std::size_t i = 0; i < std::size_t(frame.width) * frame.height; ++i)
            for (int c = 0; c < 3; ++c) bgra[i * 4 + std::size_t(c)] = frame.pixels[i * 3 + std::size_t(2 - c)];
        if (!texture->upload(bgra, corvanta::gpu::UploadLayout::Bgra8)) return nullptr;
        host->program_ = std::move(*program);
        host->texture_ = std::move(*texture);
        host->target_ = std::move(*target);
        host->sampler_ = std::move(*sampler);
        host->uniforms_ = std::move(*uniforms);
        host->fb_ = std::move(*fb);
        GLuint vao = 0;
        glCreateVertexArrays(1, &vao);
        host->vao_ = corvanta::gpu::GlHandle(vao, [](corvanta::gpu::GlName n) { glDeleteVertexArrays(1, &n); });
        return host;
    }

    // RGBA rows, top first.
    std::vector<std::uint8_t> draw(const std::array<float, 84>& block) {
        uniforms_.update(0, {reinterpret_cast<const std::uint8_t*>(block.data()), sizeof block});
        fb_.bind();
        glDisable(GL_BLEND);
        program_.use();
        glBindVertexArray(vao_.get());
        glBindBufferBase(GL_UNIFORM_BUFFER, 2, uniforms_.id());
        glBindTextureUnit(0, texture_.id());
        glBindSampler(0, sampler_.id());
        glDrawArrays(GL_TRIANGLES, 0, 6);
        auto pixels = corvanta::gpu::read_texture(target_);
        EXPECT_TRUE(pixels) << pixels.error().message;
        return pixels ? std::move(*pixels) : std::vector<std::uint8_t>{};
    }

private:
    VideoHost() = default;
    corvanta::gpu::Program program_;
    corvanta::gpu::Texture texture_, target_;
    corvanta::gpu::Sampler sampler_;
    corvanta::gpu::Buffer uniforms_;
    corvanta::gpu::Framebuffer fb_;
    corvanta::gpu::GlHandle vao_;
};

}  // namespace corvanta::testing
