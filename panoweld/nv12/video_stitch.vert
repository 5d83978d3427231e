// Video quad: two triangles over the bounds in `rect`, texture coordinate (0, 0) at the top left
// (frames are stored top row first). Reads only the first member of the fragment stage's block.
layout(std140, binding = 2) uniform VideoRect {
    vec4 rect;  // x_min, y_min (top), x_max, y_max (bottom) in normalised device coordinates
} video_rect;

layout(location = 0) out vec2 frag_uv;

void main() {
    const vec2 corner[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                   vec2(0.0, 1.0));
    vec2 c = corner[gl_VertexID];
    vec4 r = video_rect.rect;
    gl_Position = vec4(mix(r.x, r.z, c.x), mix(r.y, r.w, c.y), 0.0, 1.0);
    frag_uv = c;
}
