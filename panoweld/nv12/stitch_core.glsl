// Stitching maths shared by every host shader (the export's NV12 compute shader, the preview's
// fragment shader). No #version line: each host puts "#version 450 core" before it.

struct Lens {
    vec4 c0;    // rig_to_lens column 0, fx
    vec4 c1;    // column 1, fy
    vec4 c2;    // column 2, cx
    vec4 a;     // cy, xi, k1, k2
    vec4 b;     // k3, p1, p2, cos(max angle)
    vec4 rect;  // x0, y0, width, height
    vec4 rs;    // rolling-shutter turn, readout direction
    vec4 rs2;   // change of the turn across the readout
};

const float SHARPEN = 0.25;

// (pixel x, pixel y, angle from the optical axis, valid 0/1).
vec4 lens_project(Lens l, vec3 d_rig) {
    vec3 d = mat3(l.c0.xyz, l.c1.xyz, l.c2.xyz) * d_rig;
    float angle = acos(clamp(d.z, -1.0, 1.0));
    if (d.z < l.b.w) return vec4(0.0, 0.0, angle, 0.0);
    float m = d.z + l.a.y;
    float x = d.x / m;
    float y = d.y / m;
    float r2 = x * x + y * y;
    float radial = 1.0 + r2 * (l.a.z + r2 * (l.a.w + r2 * l.b.x));
    float xd = x * radial + 2.0 * l.b.y * x * y + l.b.z * (r2 + 2.0 * x * x);
    float yd = y * radial + l.b.y * (r2 + 2.0 * y * y) + 2.0 * l.b.z * x * y;
    float px = l.c0.w * xd + l.c2.w;
    float py = l.c1.w * yd + l.a.x;
    bool inside = px >= l.rect.x && px < l.rect.x + l.rect.z && py >= l.rect.y && py < l.rect.y + l.rect.w;
    return vec4(px, py, angle, inside ? 1.0 : 0.0);
}

// The corrected pixel with the angle of the uncorrected direction.
vec4 lens_project_rs(Lens l, vec3 d_rig) {
    vec4 p = lens_project(l, d_rig);
    if (p.w == 0.0 || dot(l.rs.xyz, l.rs.xyz) + dot(l.rs2.xyz, l.rs2.xyz) == 0.0) return p;
    vec2 mid = l.rect.xy + 0.5 * l.rect.zw;
    int dir = int(l.rs.w);
    float s;
    if (dir == 0) s = (p.y - mid.y) / l.rect.w;
    else if (dir == 1) s = (mid.y - p.y) / l.rect.w;
    else if (dir == 2) s = (p.x - mid.x) / l.rect.z;
    else s = (mid.x - p.x) / l.rect.z;
    vec3 theta = l.rs.xyz * s + l.rs2.xyz * (0.5 * s * s);
    float a = length(theta);
    vec3 d = d_rig;
    if (a > 1e-9) {
        vec3 k = theta / a;
        d = d_rig * cos(a) - cross(k, d_rig) * sin(a) + k * dot(k, d_rig) * (1.0 - cos(a));
    }
    vec4 q = lens_project(l, d);
    return vec4(q.x, q.y, p.z, q.w);
}

float lens_a_weight(float angle_a, float angle_b, float band) {
    return smoothstep(-0.5 * band, 0.5 * band, angle_b - angle_a);
}

float sharpen(float center, float around) { return center + SHARPEN * (center - around * 0.25); }

vec3 equirect_dir(float u, float v, float w, float h) {
    float lon = (u / w) * 6.283185307179586 - 3.141592653589793;
    float lat = 1.5707963267948966 - (v / h) * 3.141592653589793;
    return vec3(cos(lat) * sin(lon), -sin(lat), cos(lat) * cos(lon));
}

vec3 perspective_dir(float u, float v, float w, float h, float r_half_h, float k) {
    float x = (u / w * 2.0 - 1.0) * r_half_h;
    float y = (v / h * 2.0 - 1.0) * r_half_h * h / w;
    float r = sqrt(x * x + y * y);
    if (r < 1e-7) return vec3(0.0, 0.0, 1.0);
    float a = atan(r, k + 1.0) + asin(r * k / sqrt((k + 1.0) * (k + 1.0) + r * r));
    float s = sin(a);
    return vec3(s * x / r, s * y / r, cos(a));
}
