#include "ui/window/texture_cache.h"

#include <cairo.h>
#include <epoxy/gl.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <vector>

#include "core/log.h"

#include <stb/stb_image.h>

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
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride_px);
    if (tex.width == w && tex.height == h)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    tex.width = w;
    tex.height = h;
    return tex;
}

std::uint32_t pack(std::optional<Color> c) {
    if (!c) return 0;
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return 1u << 31 | b(c->r) << 16 | b(c->g) << 8 | b(c->b);  // tint alpha comes from the icon
}
}  // namespace

std::vector<std::uint8_t> rasterize_svg(const std::string& text, int w, int h, std::optional<Color> tint) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    if (w <= 0 || h <= 0) return rgba;
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &err);
    if (!handle) {
        log::warn(kTarget, "svg does not parse: {}", err ? err->message : "unknown error");
        if (err) g_error_free(err);
        return rgba;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &err)) {
        log::warn(kTarget, "svg does not render: {}", err ? err->message : "unknown error");
        if (err) g_error_free(err);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const std::uint8_t* src = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = src + y * stride + x * 4;  // B G R A, premultiplied
            std::uint8_t* q = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            std::uint8_t a = p[3];
            if (tint) {
                q[0] = static_cast<std::uint8_t>(std::lround(tint->r * 255));
                q[1] = static_cast<std::uint8_t>(std::lround(tint->g * 255));
                q[2] = static_cast<std::uint8_t>(std::lround(tint->b * 255));
                q[3] = static_cast<std::uint8_t>(std::lround(a * tint->a));
            } else if (a) {
                q[0] = static_cast<std::uint8_t>(std::min(255, p[2] * 255 / a));
                q[1] = static_cast<std::uint8_t>(std::min(255, p[1] * 255 / a));
                q[2] = static_cast<std::uint8_t>(std::min(255, p[0] * 255 / a));
                q[3] = a;
            }
        }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return rgba;
}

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
        if (!data.rgba.empty()) {
            t = upload(data.rgba.data(), data.width, data.height, data.width, GL_RGBA, t);
        } else if (!data.path.empty()) {
            int w = 0, h = 0, n = 0;
            stbi_uc* px = stbi_load(data.path.c_str(), &w, &h, &n, 4);
            if (!px) {
                log::warn(kTarget, "cannot decode image {}: {}", data.path, stbi_failure_reason());
            } else {
                t = upload(px, w, h, w, GL_RGBA, t);
                stbi_image_free(px);
            }
        }
        ++uploads_;
        it = images_.emplace(data.id, t).first;
    }
    it->second.last_used = frame_;
    return it->second.id ? &it->second : nullptr;
}

const Texture* TextureCache::svg(const SvgData& data, int w, int h, std::optional<Color> tint) {
    auto key = std::make_tuple(data.id, w, h, pack(tint));
    auto it = svgs_.find(key);
    if (it == svgs_.end()) {
        auto px = rasterize_svg(data.text, w, h, tint);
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
            if (frame_ - kv.second.last_used <= keep) return false;
            if (kv.second.id) glDeleteTextures(1, &kv.second.id);
            return true;
        });
    };
    drop_old(images_);
    drop_old(svgs_);
    drop_old(canvases_);
    ++frame_;
}

}  // namespace corvanta::ui::window
