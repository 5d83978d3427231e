// GLSL of the angular side gauge: the whole instrument per pixel from anti-aliased distances.
#include "kelvo/effects/angular_side_gauge_shader.h"

namespace kelvo {

// Returns one text for both stages and several programs; the macros defined ahead of it choose.
// KELVO_VERTEX_STAGE selects the vertex main, otherwise the fragment side compiles.
// ANGULAR_TICKS_ONLY and ANGULAR_READOUT_ONLY draw one layer premultiplied over nothing, and the
// matching _CACHED macros lay such a texture over the gauge through texelFetch at the same pixel,
// so cache and target must line up one to one. The text has no #version line and does not declare
// fx_globals, which it reads, so both must come before it. The view refers to a string literal and
// stays valid for the whole run.
std::string_view angular_side_gauge_glsl() {
    // The vertex stage fits numbers and labels once and passes them flat; its varyings must match
    // the fragment declarations. Fragments measure shapes at `c`, mirrored for the right-handed
    // gauge, but text at `q`, unmirrored so it stays readable. Lengths follow the shorter side M:
    // at M = 1000 the rail width RW is 11 and its half SW 5.5. Layers are composed back to front,
    // so their order decides what covers what. Early-outs must keep margins wider than anything
    // they skip; enlarging a glow, tick or label means enlarging its margin, which
    // ANGULAR_NO_EARLY_OUT lets you compare.
    return R"glsl(
#ifndef ANGULAR_CUSTOM_FILL_ENABLED
#define ANGULAR_CUSTOM_FILL_ENABLED 0
#endif
// Skips of work that cannot reach a pixel; ANGULAR_NO_EARLY_OUT evaluates everything everywhere
// (the reference the skips are checked against).
#ifdef ANGULAR_NO_EARLY_OUT
const bool EARLY_OUT_OFF = true;
#else
const bool EARLY_OUT_OFF = false;
#endif

layout(std140, binding = 8) uniform AngularSideGaugeBlock {
    vec4 values;
    vec4 visual;
    uvec4 kinds;
    uvec4 format;
    vec4 ticks_0_3;
    vec4 ticks_4_7;
    vec4 power_zone_ratios_0_3;
    vec4 power_zone_ratios_4_5;
    vec4 fill_start_opacity;
    vec4 fill_end;
    vec4 reaction;
    vec4 continuous_neon;
    vec4 power_surge;
    vec4 power_surge_event;
} u;

// Layout of a number: decimals, digits and slots.
struct NumberLayout {
    uint scaled;
    int decimals;
    int int_digits;
    bool negative;
    int slots;
};

int digit_count(uint v) {
    int n = 1;
    while (v >= 10u && n < 10) {
        v /= 10u;
        ++n;
    }
    return n;
}

NumberLayout layout_number(float value, uint requested) {
    NumberLayout nl;
    float av = abs(value);
    int dp = min(int(requested), 4);
    int id0 = digit_count(uint(min(floor(av), 4.0e9)));
    dp = min(dp, max(0, 7 - id0));
    float scaled = min(floor(av * pow(10.0, float(dp)) + 0.5), 9999999.0);
    uint s = uint(scaled);
    uint p10 = uint(pow(10.0, float(dp)) + 0.5);
    int id = digit_count(s / p10);
    while (id + dp > 7 && dp > 0) {
        s = (s + 5u) / 10u;
        --dp;
        p10 /= 10u;
        id = digit_count(s / p10);
    }
    nl.scaled = s;
    nl.decimals = dp;
    nl.int_digits = id;
    nl.negative = value < 0.0 && s > 0u;
    nl.slots = (nl.negative ? 1 : 0) + id + dp + (dp > 0 ? 1 : 0);
    return nl;
}

// A number's layout packed in two words for a flat varying, two numbers to a vector (varyings
// are few): (scaled + decimals << 24 + negative << 27, integer digits + slots << 8). The scaled
// value has at most seven digits, under 2^24.
uvec2 pack_layout(NumberLayout nl) {
    return uvec2(nl.scaled | (uint(nl.decimals) << 24) | (nl.negative ? 1u << 27 : 0u), uint(nl.int_digits) | (uint(nl.slots) << 8));
}
NumberLayout unpack_layout(uvec2 v) {
    NumberLayout nl;
    nl.scaled = v.x & 0xFFFFFFu;
    nl.decimals = int((v.x >> 24) & 7u);
    nl.negative = (v.x & (1u << 27)) != 0u;
    nl.int_digits = int(v.y & 255u);
    nl.slots = int(v.y >> 8);
    return nl;
}

const float PI = 3.14159265;

// ---- frame of the instrument -------------------------------------------------------------
float W, H, M, RW, SW, TW, L1, L2, L;
vec2 P0, P1, P2, P3, P4, Q1, Q2, Q3;
float A_OFF, B_OFF;
float POCKET_HH, POCKET_HW;
vec2 POCKET_C;
bool RIGHT;

void setup_geometry(vec2 D) {
    W = D.x;
    H = D.y;
    M = min(W, H);
    P0 = vec2(0.725 * W, 0.925 * H);
    P1 = vec2(0.34 * W, 0.925 * H);
    P2 = vec2(0.085 * W, 0.5025 * H);
    P3 = vec2(0.34 * W, 0.080 * H);
    P4 = vec2(0.725 * W, 0.080 * H);
    Q1 = P1 + vec2(0.385 * W, 0.0);
    Q2 = P2 + vec2(0.385 * W, 0.0);
    Q3 = P3 + vec2(0.385 * W, 0.0);
    RW = max(2.5, 0.011 * M);
    SW = 0.5 * RW;
    TW = max(1.2, 0.0042 * M);
    L1 = length(P2 - P1);
    L2 = length(P3 - P2);
    L = L1 + L2;
    A_OFF = 1.65 * RW + max(4.0, 0.014 * M);
    B_OFF = 1.65 * RW;
    POCKET_HH = 0.105 * H;
    POCKET_HW = 0.255 * W - (A_OFF - B_OFF) / 2.0;
    POCKET_C = vec2(0.70 * W + B_OFF + (A_OFF - B_OFF) / 2.0, 0.5025 * H);
}

// ---- primitives ---------------------------------------------------------------------------
float seg_t(vec2 p, vec2 a, vec2 b) {
    vec2 ab = b - a;
    return clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-6), 0.0, 1.0);
}
float seg_dist(vec2 p, vec2 a, vec2 b) { return length(p - a - (b - a) * seg_t(p, a, b)); }
float line_cov(float d, float h) { return 1.0 - smoothstep(h, h + 1.1, d); }
float circle_cov(float d, float r) { return 1.0 - smoothstep(r, r + 1.1, d); }

// Signed distance to a convex polygon, positive inside, for either winding.
float edge_sd(vec2 p, vec2 a, vec2 b, float wind) {
    vec2 e = b - a;
    return wind * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / max(length(e), 1e-6);
}
float quad_sd(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    float w = area >= 0.0 ? 1.0 : -1.0;
    return min(min(edge_sd(p, a, b, w), edge_sd(p, b, c, w)), min(edge_sd(p, c, d, w), edge_sd(p, d, a, w)));
}
float poly_fill(float d) { return smoothstep(-1.1, 1.1, d); }
float poly_edge(float d) { return 1.0 - smoothstep(0.25, 2.0, abs(d)); }

vec4 compose(vec4 dst, vec3 col, float alpha) {
    float a = clamp(alpha, 0.0, 1.0);
    float oa = a + dst.a * (1.0 - a);
    vec3 rgb = (col * a + dst.rgb * dst.a * (1.0 - a)) / max(oa, 0.0001);
    return vec4(rgb, oa);
}

// ---- the rail and its paths -----------------------------------------------------------------
float outer_rail_dist(vec2 c) {
    return min(min(seg_dist(c, P0, P1), seg_dist(c, P1, P2)), min(seg_dist(c, P2, P3), seg_dist(c, P3, P4)));
}
float inner_border_dist(vec2 c) { return min(seg_dist(c, Q3, Q2), seg_dist(c, Q2, Q1)); }

// Point and unit tangent of the value path P1 -> P2 -> P3 at ratio x.
void path_sample(float x, out vec2 pt, out vec2 tan) {
    float s = clamp(x, 0.0, 1.0) * L;
    if (s <= L1) {
        tan = (P2 - P1) / L1;
        pt = P1 + tan * s;
    } else {
        tan = (P3 - P2) / L2;
        pt = P2 + tan * (s - L1);
    }
}
vec2 inward_normal(float x, vec2 tan) {
    if (abs(x - L1 / L) <= 0.75 / L) return vec2(1.0, 0.0);
    return vec2(-tan.y, tan.x);
}
float body_ratio(vec2 c) {
    if (c.y >= P2.y) return clamp((P1.y - c.y) / (P1.y - P2.y), 0.0, 1.0) * L1 / L;
    return (L1 + clamp((P2.y - c.y) / (P2.y - P3.y), 0.0, 1.0) * L2) / L;
}


vec2 number_half_size(int slots, float h) { return vec2(h * (0.34 * float(slots - 1) + 0.31), 0.45 * h); }
float mirror_x(float x) { return RIGHT ? W - x : x; }

// The size the gauge is laid out at: its design size, else the viewport's.
vec2 design_size() {
    vec2 V = max(fx_globals.viewport.zw, vec2(1.0));
    return (u.visual.z > 0.0 && u.visual.w > 0.0) ? u.visual.zw : V;
}

// ---- layouts the same for every pixel -------------------------------------------------------
// Label sizes at the geometry's scale: digits stand 0.81 of their height, and at least 11.5 px
// keeps them 9 px tall and open under their outline.
float label_height() { return max(11.5, min(0.031 * H, 0.092 * W)); }
float major_tick_length() { return max(13.0, 0.044 * M); }
float end_tick_extension() { return max(4.0, 0.014 * M); }
float minor_tick_gap() { return max(4.0, 0.014 * M); }

// Major tick k fitted to the band between the rails: (label anchor x, y, label height, tick
// length). Where the band is too narrow for tick, gap and label, the gap narrows first, then the
// tick, then the label.
vec4 fit_tick_label(uint k, NumberLayout nl) {
    float maxv = max(u.values.y, 0.0001);
    float l = label_height();
    float major_len = major_tick_length();
    float end_ext = end_tick_extension();
    float label_gap = max(5.0, 0.016 * M);
    float v = k < 4u ? u.ticks_0_3[k] : u.ticks_4_7[k - 4u];
    float r = clamp(v / maxv, 0.0, 1.0);
    bool at_end = r <= 0.0001 || r >= 0.9999;
    vec2 pt, tn;
    path_sample(r, pt, tn);
    vec2 n = inward_normal(r, tn);
    float len = major_len + (at_end ? end_ext : 0.0);
    // The label keeps clear of the inner rail's casing.
    float clear_in = SW + 6.0;
    float room = 0.385 * W * abs(n.x) - clear_in - (RW + 1.5);
    vec2 unit_hs = number_half_size(nl.slots, 1.0);
    float unit_proj = abs(n.x) * unit_hs.x + abs(n.y) * unit_hs.y;
    float lp = l + 2.4;
    float gap = label_gap;
    float spare = room - len - gap - 2.0 * unit_proj * lp;
    gap -= clamp(-spare, 0.0, gap - 2.0);
    spare = room - len - gap - 2.0 * unit_proj * lp;
    len -= clamp(-spare, 0.0, len - 5.0);
    spare = room - len - gap - 2.0 * unit_proj * lp;
    float kl = spare < 0.0 ? max(8.5, (room - len - gap) / (2.0 * unit_proj) - 2.4) : l;
    float klp = kl + 2.4;
    // A label that still does not fit stands over its tick rather than on the inner rail.
    float over = min(room - len - gap - 2.0 * unit_proj * klp, 0.0);
    vec2 hs = number_half_size(nl.slots, klp);
    float proj = abs(n.x) * hs.x + abs(n.y) * hs.y;
    vec2 centre = pt + n * (RW + len + gap + proj + over);
    // Slid along the rails, off the rails across the frame's ends.
    float lowest = P3.y + clear_in + hs.y, highest = P1.y - clear_in - hs.y;
    if (centre.y < lowest) centre += (lowest - centre.y) * tn / min(tn.y, -0.05);
    if (centre.y > highest) centre += (highest - centre.y) * tn / min(tn.y, -0.05);
    return vec4(mirror_x(centre.x), centre.y, kl, len);
}

// The minor ticks (bit i - 1 for tick i of 11) hidden near a major tick's label.
uint hidden_minor_ticks(NumberLayout layouts[9]) {
    uint count = min(u.format.y, 8u);
    float maxv = max(u.values.y, 0.0001);
    float lp = label_height() + 2.4;
    float gapm = minor_tick_gap();
    uint hidden = 0u;
    for (int i = 1; i <= 11; ++i) {
        float x = float(i) / 12.0;
        for (uint k = 0u; k < 8u; ++k) {
            if (k >= count) break;
            float v = k < 4u ? u.ticks_0_3[k] : u.ticks_4_7[k - 4u];
            float rk = clamp(v / maxv, 0.0, 1.0);
            vec2 kpt, ktn;
            path_sample(rk, kpt, ktn);
            vec2 hs = number_half_size(layouts[k].slots, lp);
            float tangential = abs(ktn.x) * hs.x + abs(ktn.y) * hs.y;
            if (abs(x - rk) * L < tangential + gapm) hidden |= 1u << uint(i - 1);
        }
    }
    return hidden;
}

// Heights of the readout's title and unit letters.
float title_height() { return max(11.5, min(0.021 * H, 0.055 * W)); }
float unit_height() { return max(11.5, min(0.022 * H, 0.058 * W)); }
// The value's digit height: as large as the pocket holds, clear of the title above it and the
// unit below it.
float value_height(NumberLayout nl) {
    float th = title_height();
    float uh = unit_height();
    float vh = max(14.0, min(min(0.086 * H, 0.185 * W), 1.66 * POCKET_HW / (0.68 * float(nl.slots))));
    return min(vh, max(14.0, 2.0 * min(0.58 * POCKET_HH - 0.5 * th, 0.62 * POCKET_HH - 0.5 * uh) - 4.0));
}

#ifdef KELVO_VERTEX_STAGE
layout(location = 0) out vec2 v_uv;
// The layouts of the eight tick labels and of the value, the fitting of the labels to the band
// and of the value to the pocket are the same for every pixel: worked out once per vertex instead
// of once per pixel. Fourteen vectors in all, within what any GL 4.5 driver passes.
// Tick k in [k / 2].xy or .zw; the value in [4].xy, the hidden minor ticks in [4].z and the
// value's digit height (float bits) in [4].w.
layout(location = 1) flat out uvec4 v_layouts[5];
layout(location = 6) flat out vec4 v_labels[8];
void main() {
    // One triangle covering the viewport.
    vec2 pos = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 0 ? -3.0 : 1.0);
    v_uv = pos * 0.5 + 0.5;
    gl_Position = vec4(pos, 0.0, 1.0);
    NumberLayout layouts[9];
    for (int k = 0; k < 8; ++k) {
        float v = k < 4 ? u.ticks_0_3[k] : u.ticks_4_7[k - 4];
        layouts[k] = layout_number(v, u.format.z);
    }
    layouts[8] = layout_number(u.values.x, u.format.x);
    setup_geometry(design_size());
    RIGHT = u.kinds.y == 1u;
    uint count = min(u.format.y, 8u);
    for (uint k = 0u; k < 8u; ++k) v_labels[k] = k < count ? fit_tick_label(k, layouts[k]) : vec4(0.0);
    for (int k = 0; k < 4; ++k) v_layouts[k] = uvec4(pack_layout(layouts[2 * k]), pack_layout(layouts[2 * k + 1]));
    v_layouts[4] = uvec4(pack_layout(layouts[8]), hidden_minor_ticks(layouts), floatBitsToUint(value_height(layouts[8])));
}
#else
layout(location = 1) flat in uvec4 v_layouts[5];
layout(location = 6) flat in vec4 v_labels[8];
// The layout of tick k's label, or of the value for k = 8.
NumberLayout layout_of(uint k) {
    uvec4 w = v_layouts[k / 2u];
    return unpack_layout((k & 1u) == 0u ? w.xy : w.zw);
}

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;

// Perimeter of the closed border: the outer rail P0..P4, then the inner border P3'..P1'.
float LO, LI;
// Keeps the nearest segment's distance and its arc-length position.
void track_segment(vec2 c, vec2 a, vec2 b, inout float run, inout float best, inout float at) {
    float t = seg_t(c, a, b);
    float sl = length(b - a);
    float d = length(c - mix(a, b, t));
    if (d < best) {
        best = d;
        at = run + t * sl;
    }
    run += sl;
}
float perimeter_ratio(vec2 c, out float dist) {
    float best = 1e9, at = 0.0, run = 0.0;
    track_segment(c, P0, P1, run, best, at);
    track_segment(c, P1, P2, run, best, at);
    track_segment(c, P2, P3, run, best, at);
    track_segment(c, P3, P4, run, best, at);
    run = LO;
    track_segment(c, Q3, Q2, run, best, at);
    track_segment(c, Q2, Q1, run, best, at);
    dist = best;
    return at / (LO + LI);
}

// ---- pocket -------------------------------------------------------------------------------------
float inner_x_at(float y) {
    if (y <= Q2.y) return mix(Q2.x, Q3.x, clamp((Q2.y - y) / (Q2.y - Q3.y), 0.0, 1.0));
    return mix(Q2.x, Q1.x, clamp((y - Q2.y) / (Q1.y - Q2.y), 0.0, 1.0));
}
float pocket_sd(vec2 c) {
    float top = POCKET_C.y - POCKET_HH, bot = POCKET_C.y + POCKET_HH;
    float xa = max(inner_x_at(top), inner_x_at(bot)) + A_OFF;
    float xr = 0.955 * W + B_OFF;
    float ch = max(8.0, 0.035 * M);
    vec2 v0 = vec2(xa, top), v1 = vec2(xr - ch, top), v2 = vec2(xr, top + ch), v3 = vec2(xr, bot - ch);
    vec2 v4 = vec2(xr - ch, bot), v5 = vec2(xa, bot), v6 = vec2(Q2.x + A_OFF, POCKET_C.y);
    // Clockwise on screen (y down): the inside lies on the right of each edge.
    float d = min(min(edge_sd(c, v0, v1, 1.0), edge_sd(c, v1, v2, 1.0)), min(edge_sd(c, v2, v3, 1.0), edge_sd(c, v3, v4, 1.0)));
    d = min(d, min(min(edge_sd(c, v4, v5, 1.0), edge_sd(c, v5, v6, 1.0)), edge_sd(c, v6, v0, 1.0)));
    return d;
}

// ---- seven-segment text -------------------------------------------------------------------------
float seg_glyph_dist(vec2 lp, float h, int mask) {
    float x = 0.255 * h, y = 0.405 * h, g = 0.045 * h, hl = 0.205 * h;
    float d = 1e9;
    if ((mask & 1) != 0) d = min(d, seg_dist(lp, vec2(-hl, -y), vec2(hl, -y)));
    if ((mask & 2) != 0) d = min(d, seg_dist(lp, vec2(x, -y + g), vec2(x, -g)));
    if ((mask & 4) != 0) d = min(d, seg_dist(lp, vec2(x, g), vec2(x, y - g)));
    if ((mask & 8) != 0) d = min(d, seg_dist(lp, vec2(-hl, y), vec2(hl, y)));
    if ((mask & 16) != 0) d = min(d, seg_dist(lp, vec2(-x, g), vec2(-x, y - g)));
    if ((mask & 32) != 0) d = min(d, seg_dist(lp, vec2(-x, -y + g), vec2(-x, -g)));
    if ((mask & 64) != 0) d = min(d, seg_dist(lp, vec2(-hl, 0.0), vec2(hl, 0.0)));
    return d;
}

// Segment masks of the digits 0 to 9, seven bits each, four digits to a word (a 32-bit word holds
// only four): 63, 6, 91, 79 | 102, 109, 125, 7 | 127, 111.
int digit_mask(uint d) {
    uint w0 = 63u | (6u << 7) | (91u << 14) | (79u << 21);
    uint w1 = 102u | (109u << 7) | (125u << 14) | (7u << 21);
    uint w2 = 127u | (111u << 7);
    uint word = d < 4u ? w0 : (d < 8u ? w1 : w2);
    return int((word >> (7u * (d % 4u))) & 127u);
}

float letter_dist(vec2 lp, float h, int code) {
    float bx = 0.255 * h, by = 0.405 * h;
    vec2 tl = vec2(-bx, -by), tr = vec2(bx, -by), bl = vec2(-bx, by), br = vec2(bx, by);
    vec2 ml = vec2(-bx, 0.0), mr = vec2(bx, 0.0);
    float d = 1e9;
    if (code == 10) return seg_dist(lp, vec2(-0.205 * h, 0.0), vec2(0.205 * h, 0.0));
    if (code == 31) return seg_glyph_dist(lp, h, 109);
    if (code == 20) {  // A
        d = min(seg_dist(lp, bl, vec2(0.0, -by)), seg_dist(lp, vec2(0.0, -by), br));
        return min(d, seg_dist(lp, vec2(-0.58 * bx, 0.16 * by), vec2(0.58 * bx, 0.16 * by)));
    }
    if (code == 21) return min(min(seg_dist(lp, tl, tr), seg_dist(lp, tl, bl)), seg_dist(lp, bl, br));  // C
    if (code == 22) {  // D
        d = min(seg_dist(lp, tl, bl), seg_dist(lp, tl, vec2(0.70 * bx, -by)));
        d = min(d, seg_dist(lp, vec2(0.70 * bx, -by), vec2(bx, -0.72 * by)));
        d = min(d, seg_dist(lp, vec2(bx, -0.72 * by), vec2(bx, 0.72 * by)));
        d = min(d, seg_dist(lp, vec2(bx, 0.72 * by), vec2(0.70 * bx, by)));
        return min(d, seg_dist(lp, vec2(0.70 * bx, by), bl));
    }
    if (code == 23) {  // E
        d = min(min(seg_dist(lp, tl, bl), seg_dist(lp, tl, tr)), seg_dist(lp, bl, br));
        return min(d, seg_dist(lp, ml, vec2(0.78 * bx, 0.0)));
    }
    if (code == 24) return min(min(seg_dist(lp, tl, bl), seg_dist(lp, tr, br)), seg_dist(lp, ml, mr));  // H
    if (code == 25) return min(min(seg_dist(lp, tl, bl), seg_dist(lp, ml, tr)), seg_dist(lp, ml, br));  // K
    if (code == 26) {  // M
        d = min(seg_dist(lp, tl, bl), seg_dist(lp, tr, br));
        // The middle stops above the centre: a deep V makes a small M read as a V.
        return min(d, min(seg_dist(lp, tl, vec2(0.0, -0.1 * by)), seg_dist(lp, vec2(0.0, -0.1 * by), tr)));
    }
    if (code == 27) return min(min(seg_dist(lp, tl, bl), seg_dist(lp, tr, br)), seg_dist(lp, tl, br));  // N
    if (code == 28) return min(min(seg_dist(lp, tl, tr), seg_dist(lp, bl, br)), min(seg_dist(lp, tl, bl), seg_dist(lp, tr, br)));
    if (code == 29 || code == 30) {  // P, R
        d = min(min(seg_dist(lp, tl, bl), seg_dist(lp, tl, tr)), min(seg_dist(lp, tr, mr), seg_dist(lp, ml, mr)));
        if (code == 30) d = min(d, seg_dist(lp, vec2(0.0, 0.0), br));
        return d;
    }
    if (code == 32) {  // W
        d = min(seg_dist(lp, tl, bl), seg_dist(lp, tr, br));
        return min(d, min(seg_dist(lp, bl, vec2(0.0, -0.45 * by)), seg_dist(lp, vec2(0.0, -0.45 * by), br)));
    }
    // Narrower than the box, so that it stays apart from its neighbours' upright strokes.
    if (code == 33) return seg_dist(lp, vec2(-0.55 * bx, by), vec2(0.55 * bx, -by));  // slash
    return d;
}

// A word as glyph codes of six bits each, first glyph lowest (no arrays: indexing a local array
// per pixel is slow on software rasterisers), centred on its anchor; only the glyph under the
// pixel is evaluated.
uint word_code(uint word, int i) { return (word >> uint(6 * i)) & 63u; }

float word_cov(vec2 p, vec2 anchor, float h, uint codes, int n) {
    float half_stroke = max(0.8, 0.043 * h);
    float adv = 0.68 * h;
    float fi = (p.x - anchor.x) / adv + float(n - 1) * 0.5;
    int i = int(floor(fi + 0.5));
    if (i < 0 || i >= n) return 0.0;
    vec2 lp = p - vec2(anchor.x + (float(i) - float(n - 1) * 0.5) * adv, anchor.y);
    if (!EARLY_OUT_OFF && abs(lp.y) > 0.405 * h + half_stroke + 2.0) return 0.0;
    return line_cov(letter_dist(lp, h, int(word_code(codes, i))), half_stroke);
}

uint pack_word(int a, int b, int c, int d, int e) {
    return uint(a) | (uint(b) << 6) | (uint(c) << 12) | (uint(d) << 18) | (uint(e) << 24);
}

uint pow10u(int e) {
    uint r = 1u;
    for (int i = 0; i < e; ++i) r *= 10u;
    return r;
}

float number_cov_at(vec2 p, vec2 anchor, float h, NumberLayout nl, float extra) {
    float half_stroke = max(0.9, 0.045 * h) + extra;
    float adv = 0.68 * h;
    float fi = (p.x - anchor.x) / adv + float(nl.slots - 1) * 0.5;
    int i = int(floor(fi + 0.5));
    if (i < 0 || i >= nl.slots) return 0.0;
    vec2 lp = p - vec2(anchor.x + (float(i) - float(nl.slots - 1) * 0.5) * adv, anchor.y);
    if (!EARLY_OUT_OFF && abs(lp.y) > 0.405 * h + half_stroke + 2.0) return 0.0;
    int k = i;
    if (nl.negative) {
        if (k == 0) return line_cov(letter_dist(lp, h, 10), half_stroke);
        --k;
    }
    int digit_index;  // 0 = most significant
    if (k < nl.int_digits) {
        digit_index = k;
    } else if (nl.decimals > 0 && k == nl.int_digits) {
        return circle_cov(length(lp - vec2(-0.05 * h, 0.36 * h)), max(1.0, 0.055 * h) + extra);
    } else {
        digit_index = k - 1;
    }
    int total = nl.int_digits + nl.decimals;
    uint digit = (nl.scaled / pow10u(total - 1 - digit_index)) % 10u;
    // A one's two segments stand in the middle of its slot: at the slot's edge they run into the
    // next digit at small heights and "1200" reads "200".
    if (digit == 1u) lp.x += 0.255 * h;
    return line_cov(seg_glyph_dist(lp, h, digit_mask(digit)), half_stroke);
}

// ---- colours --------------------------------------------------------------------------------
vec3 progress_colour(float r, bool power) {
    if (!power) return mix(vec3(0.30, 0.86, 1.00), vec3(0.96, 0.99, 1.00), r);
    vec3 c = mix(vec3(1.00, 0.68, 0.16), vec3(1.00, 0.40, 0.08), smoothstep(0.55, 0.86, r));
    return mix(c, vec3(1.00, 0.12, 0.10), smoothstep(0.88, 1.0, r));
}
vec3 zone_colour(float r) {
    vec4 a = u.power_zone_ratios_0_3;
    vec2 b = u.power_zone_ratios_4_5.xy;
    if (r < a.x) return vec3(0.10, 0.38, 0.88);
    if (r < a.y) return vec3(0.08, 0.62, 0.94);
    if (r < a.z) return vec3(0.12, 0.70, 0.38);
    if (r < a.w) return vec3(0.46, 0.76, 0.20);
    if (r < b.x) return vec3(0.96, 0.66, 0.10);
    if (r < b.y) return vec3(0.98, 0.34, 0.06);
    return vec3(0.92, 0.08, 0.07);
}
vec3 reaction_colour() {
    if (u.reaction.x >= 0.985) return vec3(1.00, 0.70, 0.18);
    float s = u.reaction.w;
    if (s <= 1.0) return vec3(0.05, 0.98, 0.74);
    if (s <= 2.0) return vec3(0.32, 0.55, 1.00);
    return vec3(1.00, 0.28, 0.58);
}
vec3 palette_entry(int i) {
    if (i == 0) return vec3(0.02, 1.00, 0.82);
    if (i == 1) return vec3(0.16, 0.48, 1.00);
    if (i == 2) return vec3(0.66, 0.20, 1.00);
    if (i == 3) return vec3(1.00, 0.16, 0.58);
    return vec3(1.00, 0.72, 0.10);
}
vec3 tracer_palette(float v) {
    float x = fract(v) * 5.0;
    int i = int(floor(x)) % 5;
    vec3 c = mix(palette_entry(i), palette_entry((i + 1) % 5), smoothstep(0.0, 1.0, fract(x)));
    return mix(c, reaction_colour(), 0.14);
}
vec3 surge_colour(float s) {
    if (s < 0.75) return mix(vec3(1.00, 0.30, 0.025), vec3(1.00, 0.70, 0.08), s / 0.75);
    return mix(vec3(1.00, 0.70, 0.08), vec3(1.00, 0.94, 0.72), (s - 0.75) / 0.25);
}

uint murmur_fmix(uint h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}
float spark_random(uint seed, uint i, uint k) {
    return float(murmur_fmix(seed * 17u + i * 53u + k + 0x9e3779b9u) & 0xffffffu) / 16777215.0;
}

// A tracer on the closed border: body alpha and head alpha at perimeter ratio `at`.
vec2 tracer(float at, float head_pos, float trail_len, float expo, float fade_from) {
    float back = fract(head_pos - at);
    float trail = 0.0;
    if (back < trail_len) {
        float pr = back / trail_len;
        trail = pow(1.0 - pr, expo) * (1.0 - smoothstep(fade_from, 1.0, pr));
    }
    float circ = min(abs(at - head_pos), 1.0 - abs(at - head_pos));
    float head = 1.0 - smoothstep(0.0, 0.020, circ);
    return vec2(max(trail, 0.88 * head), head);
}

// ---- shared layers ----------------------------------------------------------------------------
struct Frame {
    vec2 q;     // design point (text space)
    vec2 c;     // canonical point (geometry space)
    bool valid;
    float emphasis;
    float displayed;
    float motion;
    uint flags;
};

vec4 ticks_layer(vec4 o, Frame f, vec3 tick_col, vec3 label_col) {
    uint count = min(u.format.y, 8u);
    float maxv = max(u.values.y, 0.0001);
    float lp = label_height() + 2.4;
    float major_len = major_tick_length();
    float end_ext = end_tick_extension();
    float label_gap = max(5.0, 0.016 * M);
    // Bands around the value path beyond which minor ticks, major ticks and labels cannot reach:
    // pixels outside skip that work (conservative, no pixel changes).
    float widest = lp * (0.34 * 7.0 + 0.31);
    float path_dist = min(seg_dist(f.c, P1, P2), seg_dist(f.c, P2, P3));
#ifndef ANGULAR_NO_EARLY_OUT
    if (path_dist > RW + 1.5 + major_len + end_ext + label_gap + 2.0 * widest + 8.0) return o;
#endif
    // Minor ticks, hidden near a major tick's label.
    float minor_len = max(8.0, 0.027 * M);
    if (EARLY_OUT_OFF || path_dist < RW + minor_len + 0.55 * TW + 4.0) {
        for (int i = 1; i <= 11; ++i) {
            float x = float(i) / 12.0;
            vec2 pt, tn;
            path_sample(x, pt, tn);
            vec2 n = inward_normal(x, tn);
            float d = seg_dist(f.c, pt + n * (RW + 2.0), pt + n * (RW + minor_len));
            if (!EARLY_OUT_OFF && d > 0.55 * TW + 3.5) continue;
            if ((v_layouts[4].z & (1u << uint(i - 1))) != 0u) continue;
            o = compose(o, vec3(0.0), 0.30 * line_cov(d, 0.55 * TW + 1.15));
            o = compose(o, tick_col, 0.52 * f.emphasis * line_cov(d, 0.55 * TW));
        }
    }
    // Major ticks and their labels, as fitted to the band.
    bool near_ticks = EARLY_OUT_OFF || path_dist < RW + 1.5 + major_len + end_ext + 1.15 * TW + 6.0;
    for (uint k = 0u; k < 8u; ++k) {
        if (k >= count) break;
        float v = k < 4u ? u.ticks_0_3[k] : u.ticks_4_7[k - 4u];
        float r = clamp(v / maxv, 0.0, 1.0);
        bool at_end = r <= 0.0001 || r >= 0.9999;
        float len = v_labels[k].w;
        float kl = v_labels[k].z;
        if (near_ticks) {
            vec2 pt, tn;
            path_sample(r, pt, tn);
            vec2 n = inward_normal(r, tn);
            float hw = TW * (at_end ? 1.15 : 1.0);
            float d = seg_dist(f.c, pt + n * (RW + 1.5), pt + n * (RW + 1.5 + len));
            if (EARLY_OUT_OFF || d < hw + 4.0) {
                o = compose(o, vec3(0.0), (at_end ? 0.62 : 0.42) * line_cov(d, hw + 1.35));
                o = compose(o, tick_col, (at_end ? 1.0 : 0.92) * f.emphasis * line_cov(d, hw));
            }
        }
        NumberLayout nl = layout_of(k);
        float klp = kl + 2.4;
        vec2 hs = number_half_size(nl.slots, klp);
        vec2 anchor = v_labels[k].xy;
        vec2 rel = abs(f.q - anchor);
        if (!EARLY_OUT_OFF && (rel.x > hs.x + 4.0 || rel.y > hs.y + 4.0)) continue;  // far from this label: no glyph work
        o = compose(o, vec3(0.0), 0.78 * number_cov_at(f.q, anchor, klp, nl, 0.6));
        o = compose(o, label_col, 0.88 * f.emphasis * number_cov_at(f.q, anchor, kl, nl, 0.0));
    }
    return o;
}

// A layer drawn once (premultiplied, one texel per pixel) laid over what is drawn so far: the
// same "over" as the layer's own composes, in one step.
vec4 lay_cached(vec4 o, sampler2D cache) {
    vec4 t = texelFetch(cache, ivec2(gl_FragCoord.xy), 0);
    if (t == vec4(0.0)) return o;
    float oa = t.a + o.a * (1.0 - t.a);
    return vec4((t.rgb + o.rgb * o.a * (1.0 - t.a)) / max(oa, 0.0001), oa);
}

#ifdef ANGULAR_TICKS_CACHED
// The ticks and labels of this gauge, drawn while they stay the same.
layout(binding = 9) uniform sampler2D ticks_cache;
#endif
#ifdef ANGULAR_READOUT_CACHED
// The readout (title, shown value, unit), drawn while they stay the same.
layout(binding = 10) uniform sampler2D readout_cache;
#endif
// Steps 9-10 laid over what is drawn so far: from the cache when there is one, else drawn here.
vec4 ticks_over(vec4 o, Frame f, vec3 tick_col, vec3 label_col) {
#ifdef ANGULAR_TICKS_CACHED
    return lay_cached(o, ticks_cache);
#else
    return ticks_layer(o, f, tick_col, label_col);
#endif
}

vec4 overflow_layer(vec4 o, Frame f) {
    if ((f.flags & 2u) == 0u) return o;
    vec2 pt, tn;
    path_sample(1.0, pt, tn);
    vec2 n = inward_normal(1.0, tn);
    float sz = max(5.0, 0.017 * M);
    float pulse = 0.82 + 0.18 * sin(5.2 * fx_globals.time_seconds);
    for (int i = 0; i < 2; ++i) {
        vec2 a = pt + n * (max(17.0, 0.055 * M) + float(i) * 1.55 * sz);
        vec2 tip = a + tn * sz * 0.5;
        float d = min(seg_dist(f.c, tip, a - tn * sz * 0.5 + n * sz * 0.8), seg_dist(f.c, tip, a - tn * sz * 0.5 - n * sz * 0.8));
        o = compose(o, vec3(1.0, 0.16, 0.10), (i == 0 ? 1.0 : 0.82) * pulse * line_cov(d, TW));
    }
    return o;
}

// Reaction glows under the rails (step 5) and overlays over them (step 7).
struct Reactions {
    float at;          // perimeter ratio of the pixel
    float rail_dist;   // distance to the nearest border polyline
    vec3 col_surge; float a_surge;
    vec3 col_dis; float a_dis; float core_dis;
    vec3 col_neon; float a_neon; float core_neon;
    vec3 col_tr; float a_tr; float core_tr;
};

Reactions reactions_of(Frame f, float near) {
    Reactions R;
    R.a_surge = R.a_dis = R.a_neon = R.a_tr = 0.0;
    R.core_dis = R.core_neon = R.core_tr = 0.0;
    R.col_surge = R.col_dis = R.col_neon = R.col_tr = vec3(0.0);
    // Every reaction is drawn within the widest glow of the border.
    R.rail_dist = near;
    R.at = 0.0;
    if (!EARLY_OUT_OFF && near > (3.0 * SW + 1.5) * 1.35 + 4.0) return R;
    R.at = perimeter_ratio(f.c, R.rail_dist);
    float intensity = u.reaction.z;
    bool reactions = (f.flags & 64u) != 0u;
    float age = u.reaction.y;
    bool is_active = reactions && (f.flags & 512u) != 0u && intensity > 0.0 && age >= 0.0 && age < 1.0;
    float origin = (L1 * 0.0 + length(P1 - P0) + u.reaction.x * L) / (LO + LI);
    float event_priority = 0.0;
    if (is_active && (f.flags & 256u) != 0u) {
        float head = fract(origin + smoothstep(0.025, 0.90, age));
        vec2 t = tracer(R.at, head, 0.22, 0.58, 0.78);
        float life = (0.58 + 0.42 * smoothstep(0.0, 0.045, age)) * (1.0 - smoothstep(0.88, 1.0, age)) * sqrt(intensity);
        float back = fract(head - R.at) / 0.22;
        R.col_tr = mix(tracer_palette(back * 0.82 + u.reaction.w * 0.137), vec3(1.0), 0.72 * t.y);
        R.a_tr = t.x * life;
        R.core_tr = t.y * life;
        event_priority = smoothstep(0.0, 0.06, age) * (1.0 - smoothstep(0.84, 0.98, age));
    }
    if ((f.flags & 1024u) != 0u && reactions) {
        float resp = u.continuous_neon.y;
        float head = fract(u.continuous_neon.x);
        vec2 t = tracer(R.at, head, mix(0.22, 0.30, resp), 0.58, 0.78);
        float life = u.continuous_neon.z * sqrt(intensity) * (1.0 - 0.65 * event_priority);
        float back = fract(head - R.at) / mix(0.22, 0.30, resp);
        R.col_neon = tracer_palette(back * 0.82 + head * 0.18);
        R.a_neon = t.x * life;
        R.core_neon = t.y * life;
    }
    if ((f.flags & 2048u) != 0u) {
        float resp = u.power_surge.y;
        float shimmer = 0.76 + 0.24 * sin(2.0 * PI * (13.0 * R.at + u.power_surge.x));
        R.col_surge = surge_colour(mix(0.65, 1.0, resp));
        R.a_surge = u.power_surge.z * sqrt(intensity) * shimmer * mix(0.16, 0.30, resp);
    }
    if ((f.flags & 4096u) != 0u) {
        float pr = u.power_surge.w;
        float strength = u.power_surge_event.y;
        float travel = smoothstep(0.0, 0.92, pr) * 0.5;
        float life = smoothstep(0.0, 0.055, pr) * (1.0 - smoothstep(0.82, 1.0, pr)) * sqrt(intensity);
        float o0 = u.power_surge_event.x;
        float tl = mix(0.16, 0.24, strength);
        float best = 0.0, core = 0.0;
        for (int dir = 0; dir < 2; ++dir) {
            float head = fract(o0 + (dir == 0 ? travel : -travel));
            float back = dir == 0 ? fract(head - R.at) : fract(R.at - head);
            float trail = back < tl ? pow(1.0 - back / tl, 0.62) * (1.0 - smoothstep(0.76, 1.0, back / tl)) : 0.0;
            float circ = min(abs(R.at - head), 1.0 - abs(R.at - head));
            float c = 1.0 - smoothstep(0.0, 0.018, circ);
            best = max(best, max(trail, 0.88 * c));
            core = max(core, c);
        }
        R.col_dis = mix(surge_colour(strength), vec3(1.0), core * mix(0.52, 0.88, strength));
        R.a_dis = best * life * strength;
        R.core_dis = core * life * strength;
    }
    return R;
}

vec4 glow_layer(vec4 o, Reactions R, float inner_hidden) {
    float g = 3.0 * SW + 1.5;
    float glow = 1.0 - smoothstep(g, g + 2.0, R.rail_dist);
    glow *= inner_hidden;
    if (R.a_surge > 0.0) {
        float gw = g * mix(1.0, 1.30, u.power_surge.y);
        o = compose(o, R.col_surge, 0.34 * R.a_surge * (1.0 - smoothstep(gw, gw + 2.0, R.rail_dist)) * inner_hidden);
    }
    if (R.a_dis > 0.0) o = compose(o, R.col_dis, 0.48 * R.a_dis * glow);
    if (R.a_neon > 0.0) {
        float gw = g * mix(1.0, 1.35, u.continuous_neon.y);
        o = compose(o, R.col_neon, 0.38 * R.a_neon * (1.0 - smoothstep(gw, gw + 2.0, R.rail_dist)) * inner_hidden);
    }
    if (R.a_tr > 0.0) o = compose(o, R.col_tr, 0.42 * R.a_tr * glow);
    return o;
}

vec4 overlay_layer(vec4 o, Reactions R, float rail_cov) {
    float core_hw = max(0.8, 0.42 * SW);
    if (R.a_surge > 0.0) o = compose(o, R.col_surge, 0.78 * R.a_surge * rail_cov);
    if (R.a_dis > 0.0) {
        o = compose(o, R.col_dis, 0.98 * R.a_dis * rail_cov);
        o = compose(o, vec3(1.0), 0.94 * R.core_dis * line_cov(R.rail_dist, core_hw * mix(1.0, 1.30, u.power_surge_event.y)));
    }
    if (R.a_neon > 0.0) {
        o = compose(o, R.col_neon, 0.94 * R.a_neon * rail_cov);
        o = compose(o, vec3(1.0), 0.90 * R.core_neon * line_cov(R.rail_dist, core_hw * mix(1.0, 1.25, u.continuous_neon.y)));
    }
    if (R.a_tr > 0.0) {
        o = compose(o, R.col_tr, 0.98 * R.a_tr * rail_cov);
        o = compose(o, vec3(1.0), 0.96 * R.core_tr * line_cov(R.rail_dist, core_hw));
    }
    return o;
}

vec4 sparks_layer(vec4 o, Frame f) {
    bool is_active = (f.flags & 64u) != 0u && (f.flags & 512u) != 0u && (f.flags & 128u) != 0u && u.reaction.z > 0.0 &&
                  u.reaction.y >= 0.0 && u.reaction.y < 1.0;
    if (!is_active) return o;
    float progress = clamp(2.4 * u.reaction.y, 0.0, 1.0);
    float intensity = u.reaction.z;
    float ratio = u.reaction.x;
    vec2 pt, tn;
    path_sample(ratio, pt, tn);
    vec2 n = inward_normal(ratio, tn);
    vec2 base = pt + n * (RW + 0.032 * M);
    vec2 along = ratio > 0.82 ? -tn : tn;
    uint seed = uint(max(u.reaction.w, 0.0));
    if (!EARLY_OUT_OFF && length(f.c - base) > M * 0.35 + 0.014 * M + 16.0) return o;
    vec3 col = reaction_colour();
    for (uint i = 0u; i < 8u; ++i) {
        float j = spark_random(seed, i, 1u), speed = spark_random(seed, i, 2u), bright = spark_random(seed, i, 3u),
              k4 = spark_random(seed, i, 4u);
        float fan = ((float(i) + 0.35 + 0.30 * j) / 8.0 - 0.5) * 1.55;
        vec2 dir = normalize(n * cos(fan) + along * sin(fan) * (0.72 + 0.30 * speed) + vec2(0.0, -0.12));
        float travel = M * (0.052 + 0.092 * speed) * (1.0 - (1.0 - progress) * (1.0 - progress)) * mix(0.82, 1.0, intensity);
        vec2 head = base + dir * travel + vec2(0.0, 0.014 * M * progress * progress) + tn * (k4 - 0.5) * 2.0;
        float trail = M * (0.018 + 0.030 * speed) * (1.0 - 0.48 * progress);
        float d = seg_dist(f.c, head - dir * trail, head);
        float hw = max(1.6, M * (0.006 + 0.002 * bright));
        float fade = (1.0 - smoothstep(0.32, 1.0, progress)) * intensity * (0.62 + 0.38 * bright);
        float s = line_cov(d, hw) * fade;
        o = compose(o, col, s);
        o = compose(o, vec3(1.0), 0.58 * s * s);
    }
    return o;
}

// SPEED, POWER and the unit words.
void unit_codes(uint unit, out uint codes, out int n) {
    codes = pack_word(32, 0, 0, 0, 0);
    n = 1;
    if (unit == 0u) { codes = pack_word(25, 26, 33, 24, 0); n = 4; }
    else if (unit == 1u) { codes = pack_word(26, 29, 24, 0, 0); n = 3; }
    else if (unit == 2u) { codes = pack_word(25, 27, 0, 0, 0); n = 2; }
    else if (unit == 3u) { codes = pack_word(26, 33, 31, 0, 0); n = 3; }
    else if (unit == 4u) { codes = pack_word(26, 20, 21, 24, 0); n = 4; }
}

vec4 readout_layer(vec4 o, Frame f, vec3 title_col, vec3 value_col, float value_alpha, vec3 dash_col, float dash_alpha,
                   float title_alpha, float unit_alpha) {
    vec2 centre = vec2(mirror_x(POCKET_C.x), POCKET_C.y);
    // Nothing of the readout lies outside the pocket's box.
    if (!EARLY_OUT_OFF && (abs(f.q.x - centre.x) > POCKET_HW + 8.0 || abs(f.q.y - centre.y) > POCKET_HH + 8.0)) return o;
    bool power = u.kinds.x != 0u;
    float th = title_height();
    o = compose(o, title_col, title_alpha * word_cov(f.q, centre + vec2(0.0, -0.58 * POCKET_HH), th,
                                                     power ? pack_word(29, 28, 32, 23, 30) : pack_word(31, 29, 23, 23, 22), 5));
    NumberLayout nl = layout_of(8u);
    float uh = unit_height();
    float vh = uintBitsToFloat(v_layouts[4].w);
    vec2 va = centre + vec2(0.0, -0.02 * POCKET_HH);
    if (f.valid) {
        o = compose(o, value_col, value_alpha * number_cov_at(f.q, va, vh, nl, 0.0));
    } else {
        o = compose(o, dash_col, dash_alpha * word_cov(f.q, va, 0.72 * vh, pack_word(10, 10, 0, 0, 0), 2));
    }
    uint codes;
    int n;
    unit_codes(u.kinds.w, codes, n);
    o = compose(o, title_col, unit_alpha * word_cov(f.q, centre + vec2(0.0, 0.62 * POCKET_HH), uh, codes, n));
    return o;
}

Frame make_frame() {
    vec2 V = max(fx_globals.viewport.zw, vec2(1.0));
    vec2 D = design_size();
    setup_geometry(D);
    LO = length(P1 - P0) + L1 + L2 + length(P4 - P3);
    LI = length(Q2 - Q3) + length(Q1 - Q2);
    Frame f;
    vec2 p = vec2(v_uv.x, 1.0 - v_uv.y) * V;
    f.q = p * D / V;
    RIGHT = u.kinds.y == 1u;
    f.c = RIGHT ? vec2(D.x - f.q.x, f.q.y) : f.q;
    f.flags = u.format.w;
    f.valid = (f.flags & 1u) != 0u;
    f.emphasis = f.valid ? 1.0 : 0.48;
    f.displayed = clamp(u.values.w, 0.0, 1.0);
    f.motion = clamp(0.12 * u.visual.y, 0.0, 1.0);
    return f;
}

// Body facets, their mask and the progress gate.
struct Body {
    float upper;   // facet fills
    float lower;
    float sd_up;
    float sd_lo;
    float mask;
    float ratio;
    float active_mask;
    float edge;
    float sweep;
    float outer_dist;  // to the outer rail and the inner border, reused by later layers
    float inner_dist;
};

Body body_of(Frame f) {
    Body b;
    b.sd_up = quad_sd(f.c, P3, Q3, Q2, P2);
    b.sd_lo = quad_sd(f.c, P2, Q2, Q1, P1);
    b.upper = poly_fill(b.sd_up);
    b.lower = poly_fill(b.sd_lo);
    b.outer_dist = outer_rail_dist(f.c);
    b.inner_dist = inner_border_dist(f.c);
    float rails = max(line_cov(b.outer_dist, SW), line_cov(b.inner_dist, SW));
    b.mask = max(b.upper, b.lower) * (1.0 - rails);
    b.ratio = body_ratio(f.c);
    float e = 1.25 / max(L, 1.0);
    float gate = (!f.valid || f.displayed <= 0.0001) ? 0.0 : 1.0 - smoothstep(f.displayed, f.displayed + e, b.ratio);
    b.active_mask = b.mask * gate;
    b.edge = b.mask * gate * (1.0 - smoothstep(0.0, 2.0 * e, abs(b.ratio - f.displayed)));
    b.sweep = smoothstep(0.08, 0.82, f.c.x / W);
    return b;
}

// Custom fill: the colour and alphas of the body when the user chose a fill.
void apply_custom_fill(inout vec3 col, inout float body_alpha, inout float edge_alpha, Body b, float authored_alpha) {
#if ANGULAR_CUSTOM_FILL_ENABLED
    uint mode = (u.format.w >> 3) & 3u;
    float fo = u.fill_start_opacity.w;
    if (mode == 0u && fo == 1.0) return;
    if (mode == 1u) col = u.fill_start_opacity.rgb;
    else if (mode == 2u) col = mix(u.fill_start_opacity.rgb, u.fill_end.rgb, (u.format.w & 32u) != 0u ? b.sweep : b.ratio);
    body_alpha = mode == 0u ? b.active_mask * authored_alpha * fo : b.active_mask * fo;
    edge_alpha *= fo;
#endif
}

bool custom_colours_active() {
#if ANGULAR_CUSTOM_FILL_ENABLED
    uint mode = (u.format.w >> 3) & 3u;
    return mode != 0u;
#else
    return false;
#endif
}

vec4 readout_step(vec4 o, Frame f) {
    bool power = u.kinds.x != 0u;
    vec3 title = power ? vec3(1.0, 0.68, 0.16) : vec3(0.30, 0.86, 1.0);
    o = readout_layer(o, f, title, vec3(0.97, 0.985, 1.0), 0.98, vec3(0.72, 0.77, 0.79), 0.86, 0.92 * f.emphasis,
                      0.88 * f.emphasis);
    if (u.kinds.z == 2u)
        o = readout_layer(o, f, vec3(0.98, 0.985, 0.97), vec3(0.98, 0.985, 0.97), 0.995, vec3(0.78, 0.79, 0.77), 0.90,
                          0.99 * f.emphasis, 0.98 * f.emphasis);
    return o;
}

vec4 fs_main() {
    Frame f = make_frame();
    uint variant = u.kinds.z;
    bool power = u.kinds.x != 0u;
    bool zones = variant == 2u && power && (f.flags & 4u) != 0u;
    vec4 o = vec4(0.0);
    Body b = body_of(f);
    // 2. Facets.
    if (variant == 1u) {
        o = compose(o, vec3(0.012, 0.038, 0.075), (0.18 + 0.07 * f.c.x / W) * b.upper);
        o = compose(o, vec3(0.008, 0.028, 0.061), (0.21 + 0.06 * f.c.x / W) * b.lower);
    } else if (variant == 2u) {
        o = compose(o, vec3(0.035, 0.039, 0.043), 0.64 * b.upper);
        o = compose(o, vec3(0.024, 0.027, 0.031), 0.68 * b.lower);
        float spacing = max(12.0, 0.06 * M);
        float hd = abs(fract((f.c.x + 0.42 * f.c.y) / spacing) - 0.5) * spacing;
        o = compose(o, vec3(0.54, 0.56, 0.55), 0.12 * max(b.upper, b.lower) * (1.0 - smoothstep(0.85, 1.9, hd)));
        o = compose(o, vec3(0.36, 0.38, 0.38), 0.34 * max(poly_edge(b.sd_up), poly_edge(b.sd_lo)));
    }
    // 3. Active body.
    vec3 col;
    float body_a, edge_a, authored;
    vec3 edge_col;
    if (variant == 1u) {
        col = mix(vec3(0.018, 0.24, 0.62), vec3(0.06, 0.90, 1.0), smoothstep(0.02, 0.98, b.ratio));
        authored = 0.22 + 0.055 * b.sweep;
        edge_col = vec3(0.24, 0.92, 1.0);
        edge_a = 0.04 + 0.075 * f.motion;
    } else if (variant == 2u) {
        col = power ? vec3(0.58, 0.40, 0.17) : vec3(0.04, 0.58, 0.68);
        authored = 0.19 + 0.035 * b.sweep;
        edge_col = vec3(0.92, 0.93, 0.90);
        edge_a = 0.02 + 0.045 * f.motion;
    } else {
        col = progress_colour(b.ratio, power);
        authored = 0.17 + 0.06 * b.sweep;
        edge_col = progress_colour(f.displayed, power);
        edge_a = 0.025 + 0.065 * f.motion;
    }
    body_a = b.active_mask * authored;
    apply_custom_fill(col, body_a, edge_a, b, authored);
    if (zones && !custom_colours_active()) col = zone_colour(b.ratio);
    o = compose(o, col, body_a);
    if (variant == 2u) o = compose(o, vec3(0.76, 0.78, 0.76), 0.15 * b.active_mask * (1.0 - smoothstep(
        0.85, 1.9, abs(fract((f.c.x + 0.42 * f.c.y) / max(12.0, 0.06 * M)) - 0.5) * max(12.0, 0.06 * M))));
    o = compose(o, edge_col, edge_a * b.edge);
    // 4. Pocket.
    float psd = pocket_sd(f.c);
    float pfill = poly_fill(psd), pedge = poly_edge(psd);
    o = compose(o, vec3(0.006, 0.010, 0.013), 0.31 * pfill);
    o = compose(o, vec3(0.68, 0.76, 0.80), 0.26 * pedge);
    if (variant == 1u) {
        o = compose(o, vec3(0.004, 0.014, 0.028), 0.42 * pfill);
        o = compose(o, vec3(0.36, 0.83, 0.98), 0.36 * pedge);
    } else if (variant == 2u) {
        o = compose(o, vec3(0.008, 0.009, 0.011), 0.68 * pfill);
        o = compose(o, vec3(0.70, 0.72, 0.70), 0.56 * pedge);
    }
    float inner_hidden = 1.0 - pfill;
    // 5. Reaction glows.
    bool any_reaction = (f.flags & (256u | 1024u | 2048u | 4096u)) != 0u;
    Reactions R;
    if (any_reaction) {
        R = reactions_of(f, min(b.outer_dist, b.inner_dist));
        o = glow_layer(o, R, 1.0);
    }
    // 6. Structural rails.
    float outer = 1.0 - smoothstep(SW, SW + 1.2, b.outer_dist);
    float inner = (1.0 - smoothstep(SW, SW + 1.2, b.inner_dist)) * inner_hidden;
    float rail = max(outer, inner);
    // A dark casing either side of the pale rails keeps the frame over snow and bright sky.
    float casing = max(1.0 - smoothstep(SW + 1.6, SW + 2.8, b.outer_dist),
                       (1.0 - smoothstep(SW + 1.6, SW + 2.8, b.inner_dist)) * inner_hidden);
    o = compose(o, vec3(0.015, 0.020, 0.026), 0.78 * casing);
    vec3 rail_col = variant == 1u ? vec3(0.93, 0.95, 0.92) : variant == 2u ? vec3(0.82, 0.84, 0.82) : vec3(0.74, 0.80, 0.82);
    float rail_a = variant == 1u ? 0.94 : variant == 2u ? 0.92 : 0.82;
    o = compose(o, rail_col, rail_a * rail);
    // 7. Rail overlays; 8. sparks.
    if (any_reaction) o = overlay_layer(o, R, rail);
    o = sparks_layer(o, f);
    // 9-10. Ticks and labels; 11. overflow.
    o = ticks_over(o, f, vec3(0.95, 0.97, 0.98), vec3(0.93, 0.96, 0.97));
    o = overflow_layer(o, f);
    // 12. Readout.
#ifdef ANGULAR_READOUT_CACHED
    o = lay_cached(o, readout_cache);
#else
    o = readout_step(o, f);
#endif
    // 13. Output.
    return vec4(o.rgb, o.a * clamp(u.visual.x, 0.0, 1.0));
}

// @kelvo-feature-begin angular-side-gauge-prismatic
#define KELVO_PRISMATIC 1
vec3 ribbon_colour(float r) {
    vec3 c = mix(vec3(0.08, 0.90, 1.00), vec3(0.08, 0.78, 0.68), smoothstep(0.02, 0.54, r));
    return mix(c, vec3(0.33, 0.31, 0.92), smoothstep(0.48, 0.98, r));
}

vec4 readout_step_prismatic(vec4 o, Frame f) {
    bool power = u.kinds.x != 0u;
    vec3 title = power ? vec3(1.0, 0.68, 0.16) : vec3(0.08, 0.90, 1.0);
    return readout_layer(o, f, title, vec3(0.94, 0.95, 0.91), 0.99, vec3(0.72, 0.77, 0.79), 0.86, 0.92 * f.emphasis,
                         0.88 * f.emphasis);
}

vec4 fs_prismatic() {
    Frame f = make_frame();
    vec3 off_white = vec3(0.94, 0.95, 0.91);
    vec4 o = vec4(0.0);
    Body b = body_of(f);
    float psd = pocket_sd(f.c);
    float pfill = poly_fill(psd), pedge = poly_edge(psd);
    float outside_pocket = 1.0 - pfill;
    float x = f.c.x / W;
    o = compose(o, mix(vec3(0.03, 0.74, 0.88), vec3(0.22, 0.18, 0.65), smoothstep(0.08, 0.78, x)), 0.29 * b.upper * outside_pocket);
    o = compose(o, mix(vec3(0.03, 0.58, 0.54), vec3(0.055, 0.075, 0.13), smoothstep(0.12, 0.82, x)), 0.31 * b.lower * outside_pocket);
    vec3 col = ribbon_colour(b.ratio);
    float body_a = b.active_mask * 0.245;
    float edge_a = 0.035 + 0.06 * f.motion;
    apply_custom_fill(col, body_a, edge_a, b, 0.245);
    o = compose(o, col, body_a);
    o = compose(o, ribbon_colour(f.displayed), edge_a * b.edge);
    float cell = max(8.0, 0.035 * M);
    vec2 cc = (fract(f.c / cell) - 0.5) * cell;
    float dot_r = mix(0.65, 1.45, fract(sin(dot(floor(f.c / cell), vec2(12.9898, 78.233))) * 43758.5453));
    o = compose(o, off_white, 0.075 * circle_cov(length(cc), dot_r) * max(b.upper, b.lower) * outside_pocket);
    o = compose(o, off_white, 0.78 * max(poly_edge(b.sd_up), poly_edge(b.sd_lo)) * outside_pocket);
    o = compose(o, vec3(0.012, 0.022, 0.040), 0.78 * pfill);
    o = compose(o, off_white, 0.90 * pedge);
    bool any_reaction = (f.flags & (256u | 1024u | 2048u | 4096u)) != 0u;
    Reactions R;
    if (any_reaction) {
        R = reactions_of(f, min(b.outer_dist, b.inner_dist));
        o = glow_layer(o, R, 1.0);
    }
    float outer = 1.0 - smoothstep(SW, SW + 1.2, b.outer_dist);
    float inner = (1.0 - smoothstep(SW, SW + 1.2, b.inner_dist)) * outside_pocket;
    float rail = max(outer, inner);
    o = compose(o, off_white, 0.92 * rail);
    if (any_reaction) o = overlay_layer(o, R, rail);
    o = sparks_layer(o, f);
    o = ticks_over(o, f, off_white, off_white);
    o = overflow_layer(o, f);
#ifdef ANGULAR_READOUT_CACHED
    o = lay_cached(o, readout_cache);
#else
    o = readout_step_prismatic(o, f);
#endif
    return vec4(o.rgb, o.a * clamp(u.visual.x, 0.0, 1.0));
}
// @kelvo-feature-end angular-side-gauge-prismatic

void main() {
#if defined(ANGULAR_TICKS_ONLY)
    // The ticks and labels alone over nothing, premultiplied: the cache the gauge lays over itself.
    Frame f = make_frame();
#ifdef KELVO_PRISMATIC
    vec4 t = ticks_layer(vec4(0.0), f, vec3(0.94, 0.95, 0.91), vec3(0.94, 0.95, 0.91));
#else
    vec4 t = ticks_layer(vec4(0.0), f, vec3(0.95, 0.97, 0.98), vec3(0.93, 0.96, 0.97));
#endif
    out_color = vec4(t.rgb * t.a, t.a);
#elif defined(ANGULAR_READOUT_ONLY)
    // The readout alone over nothing, premultiplied.
    Frame f = make_frame();
#ifdef KELVO_PRISMATIC
    vec4 t = readout_step_prismatic(vec4(0.0), f);
#else
    vec4 t = readout_step(vec4(0.0), f);
#endif
    out_color = vec4(t.rgb * t.a, t.a);
#elif defined(KELVO_PRISMATIC)
    out_color = fs_prismatic();
#else
    out_color = fs_main();
#endif
}
#endif
)glsl";
}

}  // namespace kelvo
