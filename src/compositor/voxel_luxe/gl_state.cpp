/*
 * Copies GL state into a plain value with glGet queries and later writes it back with the matching
 * bind and set calls. Both directions cover the same set, including the 2D texture and sampler of
 * units 0 to 3, so a state added to one belongs in the other too. Object names are kept, not the
 * objects, so these must still exist at restore, with the same context current.
 */
#include "compositor/voxel_luxe/gl_state.h"

#include <epoxy/gl.h>

namespace corvanta::compositor::voxel_luxe {

GlStateSnapshot GlStateSnapshot::take() {
    GlStateSnapshot s;
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertex_array);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.active_texture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.draw_framebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.read_framebuffer);
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &s.uniform_buffer);
    // Slot 0 holds a binding of its own besides the general one read above, and only the indexed
    // query reaches it.
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &s.uniform_buffer_0);
    // Both queries answer for the active unit, so each unit is made active in turn. The caller's
    // unit had to be read before this loop: read after it, it would be unit 3.
    for (GLuint i = 0; i < 4; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textures[i]);
        glGetIntegerv(GL_SAMPLER_BINDING, &s.samplers[i]);
    }
    glActiveTexture(static_cast<GLenum>(s.active_texture));
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, s.scissor_box.data());
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blend_src_rgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blend_dst_rgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blend_src_alpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blend_dst_alpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blend_eq_rgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blend_eq_alpha);
    glGetIntegerv(GL_CLIP_ORIGIN, &s.clip_origin);
    glGetIntegerv(GL_CLIP_DEPTH_MODE, &s.clip_depth);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (int i = 0; i < 4; ++i) s.color_mask[static_cast<std::size_t>(i)] = mask[i];
    s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    s.scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    s.depth_test = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    s.cull_face = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    return s;
}

namespace {
void set_enabled(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}
}  // namespace

void GlStateSnapshot::restore() const {
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vertex_array));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_framebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_framebuffer));
    // glBindBufferBase replaces the general uniform binding as well, so slot 0 goes first. With
    // slot 0 at buffer 5 and the general binding at 7, the reverse order would leave 5 in both.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, static_cast<GLuint>(uniform_buffer_0));
    glBindBuffer(GL_UNIFORM_BUFFER, static_cast<GLuint>(uniform_buffer));
    for (GLuint i = 0; i < 4; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textures[i]));
        // The sampler call takes the bare unit index, not the GL_TEXTURE0 enum.
        glBindSampler(i, static_cast<GLuint>(samplers[i]));
    }
    // Comes after the loop, which leaves unit 3 active.
    glActiveTexture(static_cast<GLenum>(active_texture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissor_box[0], scissor_box[1], scissor_box[2], scissor_box[3]);
    glBlendFuncSeparate(static_cast<GLenum>(blend_src_rgb), static_cast<GLenum>(blend_dst_rgb),
                        static_cast<GLenum>(blend_src_alpha), static_cast<GLenum>(blend_dst_alpha));
    glBlendEquationSeparate(static_cast<GLenum>(blend_eq_rgb), static_cast<GLenum>(blend_eq_alpha));
    // A clip origin left flipped would turn later draws upside down.
    glClipControl(static_cast<GLenum>(clip_origin), static_cast<GLenum>(clip_depth));
    glColorMask(color_mask[0], color_mask[1], color_mask[2], color_mask[3]);
    set_enabled(GL_BLEND, blend);
    set_enabled(GL_SCISSOR_TEST, scissor);
    set_enabled(GL_DEPTH_TEST, depth_test);
    set_enabled(GL_CULL_FACE, cull_face);
}

}  // namespace corvanta::compositor::voxel_luxe
