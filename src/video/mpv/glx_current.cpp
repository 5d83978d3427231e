#include "video/mpv/glx_current.h"

#include <cstdlib>
#include <epoxy/glx.h>

namespace corvanta::video::mpv {

namespace {
// libepoxy aborts on GLX calls where no libGLX can serve them: only ask with an X display.
bool glx_available() {
    static const bool available = std::getenv("DISPLAY") != nullptr;
    return available;
}
}  // namespace

GlxCurrent save_glx_current() {
    GlxCurrent s;
    if (!glx_available()) return s;
    if (GLXContext ctx = glXGetCurrentContext()) {
        s.context = ctx;
        s.display = glXGetCurrentDisplay();
        s.draw = glXGetCurrentDrawable();
        s.read = glXGetCurrentReadDrawable();
        // An EGL context cannot be made current over a GLX one.
        glXMakeContextCurrent(static_cast<Display*>(s.display), None, None, nullptr);
    }
    return s;
}

void restore_glx_current(const GlxCurrent& s) {
    if (!s.context) return;
    glXMakeContextCurrent(static_cast<Display*>(s.display), s.draw, s.read, static_cast<GLXContext>(s.context));
}

}  // namespace corvanta::video::mpv
