#pragma once
// The preview player's own OpenGL context: a surfaceless EGL context, never shown, independent of
// the window's context. Both live on the UI thread, so every use goes through ScopedCurrent, which
// hands the caller's context back afterwards.
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "video/mpv/glx_current.h"

namespace corvanta::video::mpv {

class HeadlessGlContext {
public:
    // Current on the calling thread when it returns (the caller's context is not restored: the
    // renderer that creates it restores it).
    [[nodiscard]] static Result<std::unique_ptr<HeadlessGlContext>> create();
    ~HeadlessGlContext();
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

    [[nodiscard]] Status make_current();
    [[nodiscard]] const std::string& gl_version() const { return gl_version_; }
    [[nodiscard]] const std::string& gl_vendor() const { return gl_vendor_; }
    [[nodiscard]] const std::string& gl_renderer() const { return gl_renderer_; }

    struct Impl;

private:
    explicit HeadlessGlContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string gl_version_, gl_vendor_, gl_renderer_;
};

// Restores, at the end of a scope, whatever context (EGL, or a window's GLX one, or none) the
// thread had at its start.
class KeepCurrent {
public:
    KeepCurrent();
    ~KeepCurrent();
    KeepCurrent(const KeepCurrent&) = delete;
    KeepCurrent& operator=(const KeepCurrent&) = delete;

private:
    void* display_;
    void* draw_;
    void* read_;
    void* context_;
    GlxCurrent glx_;  // a window's GLX context, when the thread had no EGL one
};

// Makes a context current for one scope, then hands the caller's back.
class ScopedCurrent {
public:
    explicit ScopedCurrent(HeadlessGlContext& context) : status_(context.make_current()) {}
    [[nodiscard]] const Status& status() const { return status_; }

private:
    KeepCurrent keep_;
    Status status_;
};

// OpenGL entry point by name through EGL; null when unknown.
[[nodiscard]] void* gl_proc_address(std::string_view name);

}  // namespace corvanta::video::mpv
