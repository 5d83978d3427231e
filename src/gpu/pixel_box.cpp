/*
 * Limits GL drawing to one box, turning its two corners into an origin and a size.
 */
#include "gpu/pixel_box.h"

#include <epoxy/gl.h>

namespace corvanta::gpu {

void scissor_to(const PixelBox& box) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(box.x0), static_cast<GLint>(box.y0), static_cast<GLsizei>(box.x1 - box.x0),
              static_cast<GLsizei>(box.y1 - box.y0));
}

}  // namespace corvanta::gpu
