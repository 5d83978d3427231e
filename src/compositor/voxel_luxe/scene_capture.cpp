/*
 * Keeps one copy of the window's frame for the voxel-luxe primitives, made only while somebody
 * asks. A request sets a counter, each call of capture_frame takes one from it and blits the
 * frame, and the first call that finds it at zero frees the copy. Readers take a shared handle to
 * the texture under a lock, while the counter is atomic and needs none.
 */
#include "compositor/voxel_luxe/scene_capture.h"

#include <atomic>
#include <epoxy/gl.h>
#include <mutex>
#include <shared_mutex>

#include "core/panic.h"

namespace corvanta::compositor::voxel_luxe::scene_capture {

namespace {

constexpr const char* kPoisoned = "scene_capture::CACHE poisoned";

// Captures still owed.
std::atomic<std::uint64_t> g_pending{0};

struct Cache {
    std::shared_mutex mutex;
    bool poisoned = false;               // guarded by mutex
    std::optional<CapturedScene> scene;  // guarded by mutex
    gpu::Framebuffer target;             // guarded by mutex; draws into scene->texture
};

// Never destroyed: its GL objects belong to the window's context, gone at exit.
Cache& cache() {
    static Cache* c = new Cache;
    return *c;
}

// Takes one request if there is one. A plain decrement at 0 would wrap to a huge count; the loop
// stops at 0, and a failed exchange reloads v before the next try.
bool take_request() {
    std::uint64_t v = g_pending.load();
    while (v > 0) {
        if (g_pending.compare_exchange_weak(v, v - 1)) return true;
    }
    return false;
}

// Restores the framebuffer bindings the presenter and ImGui expect.
class BindingScope {
public:
    BindingScope() {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
        scissor_ = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~BindingScope() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        if (scissor_) glEnable(GL_SCISSOR_TEST);
    }

private:
    GLint read_ = 0, draw_ = 0;
    GLboolean scissor_ = GL_FALSE;
};

}  // namespace

// Asked for on every frame, the count stays at 3 or just below; after the last request three
// captures follow, and the next present empties the cache.
void request() { g_pending.store(3); }

std::uint64_t pending_captures() { return g_pending.load(); }

// The returned scene shares the texture, so it outlives a reset of the cache, but later captures
// of the same size and format draw into that same texture.
std::optional<CapturedScene> latest() {
    auto& c = cache();
    std::shared_lock lock(c.mutex);
    if (c.poisoned) return std::nullopt;
    return c.scene;
}

void capture_frame(std::uint32_t width, std::uint32_t height, gpu::TextureFormat format) {
    auto& c = cache();
    if (!take_request()) {
        {
            // Idle presents end here under the shared lock; the exclusive one is taken only when
            // there is something to free.
            std::shared_lock lock(c.mutex);
            if (c.poisoned || !c.scene) return;
        }
        std::unique_lock lock(c.mutex);
        if (c.poisoned) return;
        c.scene.reset();
        c.target = {};
        return;
    }
    if (width == 0 || height == 0) return;
    bool fresh;
    {
        std::shared_lock lock(c.mutex);
        if (c.poisoned) panic(kPoisoned);
        fresh = !c.scene || c.scene->width != width || c.scene->height != height || c.scene->format != format;
    }
    if (fresh) {
        // Created before the exclusive lock is taken, so a failure leaves the old scene and target
        // as they were.
        auto tex = gpu::Texture::create_2d(width, height, format, "voxel_luxe::scene_capture::cache");
        if (!tex) return;
        auto shared = std::make_shared<gpu::Texture>(std::move(*tex));
        auto fb = gpu::Framebuffer::create(*shared, "voxel_luxe::scene_capture::copy");
        if (!fb) return;
        std::unique_lock lock(c.mutex);
        if (c.poisoned) panic(kPoisoned);
        // Scene and target change under one lock, since the target must draw into this scene's
        // texture.
        c.scene = CapturedScene{std::move(shared), width, height, format};
        c.target = std::move(*fb);
    }
    // A shared lock is enough, as only the texture's pixels change and not the cache's fields.
    std::shared_lock lock(c.mutex);
    if (c.poisoned) panic(kPoisoned);
    if (!c.scene) return;
    BindingScope restore;
    // An enabled scissor would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    // The back buffer's row 0 is the bottom: flip so the copy's row 0 is the top.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, c.target.id());
    const auto w = static_cast<GLint>(width), h = static_cast<GLint>(height);
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void reset_for_tests() {
    auto& c = cache();
    std::unique_lock lock(c.mutex);
    c.poisoned = false;
    c.scene.reset();
    c.target = {};
    g_pending.store(0);
}

// Afterwards latest gives none, and capture_frame panics if a request is pending.
void poison_for_tests() {
    auto& c = cache();
    std::unique_lock lock(c.mutex);
    c.poisoned = true;
}

}  // namespace corvanta::compositor::voxel_luxe::scene_capture
