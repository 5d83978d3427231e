/*
 * Turns pixel data into GL textures and keeps them in three maps, so a repeated draw finds its
 * texture instead of uploading again. Lookups stamp the entry with the current frame number, and
 * end_frame uses that stamp to delete what has gone stale. Calls that create or delete textures
 * need the GL context current, the destructor included.
 */
#include "ui/window/texture_cache.h"

#include <cmath>
#include <epoxy/gl.h>
#include <vector>

#include "core/log.h"

namespace corvanta::ui::window {
namespace {
constexpr const char* kTarget = "corvanta::ui::textures";

Texture upload(const std::uint8_t* pixels, int w, int h, int stride_px, unsigned format, Texture tex) {
    if (!tex.id) glGenTextures(1, &tex.id);
    glBindTexture(GL_TEXTURE_2D, tex.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels, not bytes, and lets GL skip padding at the end of each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride_px);
    // Equal size means the storage can be overwritten in place; a new Texture is 0 by 0, so its
    // first real upload allocates.
    if (tex.width == w && tex.height == h)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Unpack state belongs to the context, so a leftover row length would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    tex.width = w;
    tex.height = h;
    return tex;
}

}  // namespace

TextureCache::~TextureCache() {
    auto drop = [](auto& m) {
        for (auto& [k, t] : m)
            if (t.id) glDeleteTextures(1, &t.id);
        m.clear();
    };
    drop(images_);
    drop(svgs_);
    drop(canvases_);
}

const Texture* TextureCache::image(const ImageData& data) {
    auto it = images_.find(data.id);
    if (it == images_.end()) {
        Texture t;
        // An image without pixels is still stored, with id 0, so later calls return null without
        // trying again.
        if (!data.rgba.empty()) {
            t = upload(data.rgba.data(), data.width, data.height, data.width, GL_RGBA, t);
        }
        ++uploads_;
        it = images_.emplace(data.id, t).first;
    }
    it->second.last_used = frame_;
    return it->second.id ? &it->second : nullptr;
}

const Texture* TextureCache::svg(const SvgData& data, int w, int h, std::optional<Color> tint) {
    auto key = std::make_tuple(data.id, w, h, pack_tint(tint));
    auto it = svgs_.find(key);
    if (it == svgs_.end()) {
        const auto& px = rasters_.get(data, w, h, tint);
        Texture t;
        if (w > 0 && h > 0) t = upload(px.data(), w, h, w, GL_RGBA, t);
        ++uploads_;
        it = svgs_.emplace(key, t).first;
    }
    it->second.last_used = frame_;
    return it->second.id ? &it->second : nullptr;
}

const Texture* TextureCache::canvas(const std::string& key, const std::uint8_t* pixels, int w, int h, int stride) {
    Texture& t = canvases_[key];
    // The stride arrives in bytes: 1024 becomes 256 pixels of four bytes.
    t = upload(pixels, w, h, stride / 4, GL_BGRA, t);
    t.last_used = frame_;
    ++uploads_;
    return &t;
}

const Texture* TextureCache::canvas(const std::string& key) {
    auto it = canvases_.find(key);
    if (it == canvases_.end()) return nullptr;
    it->second.last_used = frame_;
    return &it->second;
}

void TextureCache::end_frame(std::uint64_t keep) {
    auto drop_old = [&](auto& m) {
        std::erase_if(m, [&](auto& kv) {
            // With keep at 600, a texture last used in frame 10 survives frame 610 and goes at the
            // end of frame 611.
            if (frame_ - kv.second.last_used <= keep) return false;
            if (kv.second.id) glDeleteTextures(1, &kv.second.id);
            return true;
        });
    };
    drop_old(images_);
    drop_old(svgs_);
    drop_old(canvases_);
    rasters_.end_frame(keep);
    ++frame_;
}

}  // namespace corvanta::ui::window
