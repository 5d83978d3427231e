/*
 * Turns the laid-out widget tree into ImGui draw commands once per frame. A recursive walk draws
 * each visible node under its transform and clip, while open menus and tooltips are queued as
 * overlays that run after the walk and so land on top. Custom GPU primitives are only recorded
 * during the walk: they are prepared at the end of it and rendered later, from callbacks that
 * ImGui runs when it plays the draw list. The recorded calls must therefore outlive the draw list,
 * and they are released at the start of the next frame.
 */
#include "ui/window/renderer.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <functional>
#include <imgui.h>

#include "ui/canvas.h"
#include "ui/canvas_calls.h"
#include "ui/layout.h"
#include "ui/menu_geometry.h"
#include "ui/router.h"
#include "ui/text_edit.h"
#include "ui/text_measure.h"
#include "ui/traverse.h"
#include "ui/window/font_library.h"
#include "ui/window/texture_cache.h"

namespace corvanta::ui::window {
namespace {

constexpr float kPi = 3.14159265358979f;

ImU32 col(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 v(Point p) { return {p.x, p.y}; }

// Leaves a closed clockwise path in the draw list for the caller to fill or stroke. Corners run
// top left, top right, bottom right, bottom left. Each radius is capped at half the shorter side,
// so a 100 by 20 box with radius 15 gets 10 and the arcs cannot cross.
void path_rect(ImDrawList* dl, Rect r, const Radius& rad, float scale) {
    float m = std::min(r.width, r.height) / 2;
    float tl = std::min(rad.corners[0] * scale, m), tr = std::min(rad.corners[1] * scale, m);
    float br = std::min(rad.corners[2] * scale, m), bl = std::min(rad.corners[3] * scale, m);
    dl->PathArcTo({r.x + tl, r.y + tl}, tl, kPi, 1.5f * kPi);
    dl->PathArcTo({r.right() - tr, r.y + tr}, tr, 1.5f * kPi, 2 * kPi);
    dl->PathArcTo({r.right() - br, r.bottom() - br}, br, 0, 0.5f * kPi);
    dl->PathArcTo({r.x + bl, r.bottom() - bl}, bl, 0.5f * kPi, kPi);
}

Rect inset(Rect r, float d) { return {r.x + d, r.y + d, std::max(0.0f, r.width - 2 * d), std::max(0.0f, r.height - 2 * d)}; }

// Corner radii are in unscaled units here, as path_rect multiplies them by the scale.
Radius shrink(const Radius& r, float d) {
    Radius o = r;
    for (float& c : o.corners) c = std::max(0.0f, c - d);
    return o;
}

void fill(ImDrawList* dl, Rect r, const Radius& rad, Color c, float scale) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    path_rect(dl, r, rad, scale);
    dl->PathFillConvex(col(c));
}

void stroke(ImDrawList* dl, Rect r, const Border& b, float scale) {
    if (b.width <= 0 || b.color.a <= 0) return;
    float w = b.width * scale;
    // ImGui centres a stroke on its path, so the path moves in by half the width to keep the
    // border inside the box. With width 2 and radius 8 the path is inset by 1 and its radius is 7,
    // which keeps the outer edge at 8.
    path_rect(dl, inset(r, w / 2), shrink(b.radius, b.width / 2), scale);
    dl->PathStroke(col(b.color), ImDrawFlags_Closed, w);
}

// A blurred shadow approximated by stacked rounded boxes of falling opacity.
void shadow(ImDrawList* dl, Rect r, const Shadow& s, const Radius& rad, float scale) {
    if (s.color.a <= 0) return;
    Rect base{r.x + s.offset.x * scale, r.y + s.offset.y * scale, r.width, r.height};
    float blur = s.blur_radius * scale;
    // One step per two units of blur, from 1 to 10. A blur of 16 gives 8 steps, which grow the box
    // by 8 units at the outermost and 1 at the innermost.
    int steps = std::clamp(static_cast<int>(blur / 2), 1, 10);
    for (int i = steps; i >= 1; --i) {
        float grow = blur * static_cast<float>(i) / static_cast<float>(steps) / 2;
        Rect g{base.x - grow, base.y - grow, base.width + 2 * grow, base.height + 2 * grow};
        Radius rr = rad;
        // The growth is already scaled and fill scales radii again, so it is divided back first.
        for (float& c : rr.corners) c += grow / scale;
        // The colour's alpha is shared among the steps and the base box drawn last: 0.45 over 8
        // steps gives nine layers of 0.05. The layers overlap towards the middle, which is what
        // darkens the shadow there.
        fill(dl, g, rr, s.color.with_alpha(s.color.a / static_cast<float>(steps + 1)), scale);
    }
    fill(dl, base, rad, s.color.with_alpha(s.color.a / static_cast<float>(steps + 1)), scale);
}

void box(ImDrawList* dl, Rect r, std::optional<Color> bg, const Border& b, const Shadow& s, float scale) {
    shadow(dl, r, s, b.radius, scale);
    if (bg) fill(dl, r, b.radius, *bg, scale);
    stroke(dl, r, b, scale);
}

float align_in(Align a, float free) { return a == Align::Start ? 0 : a == Align::Center ? free / 2 : free; }

// For pixels whose colour is already multiplied by alpha: the source is added as it is, where
// ImGui's normal blending would multiply by alpha a second time and darken soft edges.
void premultiplied_blend(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

ImTextureID tex_id(const Texture* t) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t->id)); }

// Read by the primitives' draw callbacks, which ImGui calls without a context of ours.
std::optional<Rect> g_repaint_area;

}  // namespace

// The area is in framebuffer pixels with the origin at the top left, and no value means
// everything. It is read when the draw list is played, not while it is built, and it holds until
// the next call.
void Renderer::set_repaint_area(std::optional<Rect> framebuffer_area) { g_repaint_area = framebuffer_area; }

// Covers the non-zero pixels of a four-byte-per-pixel image with boxes made of whole tiles. Tiles
// merge along a row first, then equal runs merge downwards. No tile is in two boxes, which matters
// because a translucent pixel drawn twice would come out too strong.
std::vector<PixelBox> inked_boxes(const std::uint8_t* pixels, int width, int height, int stride, int tile) {
    std::vector<PixelBox> out;
    if (width <= 0 || height <= 0 || tile <= 0) return out;
    std::vector<PixelBox> above;  // the boxes ending on the previous tile row, still open
    for (int ty = 0; ty < height; ty += tile) {
        // The last row and column of tiles may be smaller: 100 pixels in tiles of 32 end with one
        // of 4.
        const int th = std::min(tile, height - ty);
        std::vector<PixelBox> row;
        for (int tx = 0; tx < width; tx += tile) {
            const int tw = std::min(tile, width - tx);
            bool any = false;
            for (int y = ty; y < ty + th && !any; ++y) {
                // The stride is in bytes, and the product is widened before multiplying so that a
                // large image does not overflow int.
                const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + tx * 4;
                std::uint64_t acc = 0;
                // All four channels count, so a pixel with colour but zero alpha is still inked;
                // in premultiplied form it adds light.
                for (int i = 0; i < tw * 4; ++i) acc |= p[i];
                any = acc != 0;
            }
            if (!any) continue;
            // The run grows only while the tiles touch; an empty tile between them starts a new
            // box.
            if (!row.empty() && row.back().x + row.back().width == tx)
                row.back().width += tw;
            else
                row.push_back({tx, ty, tw, th});
        }
        std::vector<PixelBox> open;
        for (PixelBox& b : row) {
            // A box continues downwards only when position and width match exactly. A run from 32
            // to 96 above one from 32 to 64 closes, and the narrower one starts a new box.
            auto grown =
                std::find_if(above.begin(), above.end(), [&](const PixelBox& a) { return a.x == b.x && a.width == b.width; });
            if (grown != above.end()) {
                grown->height += th;
                open.push_back(*grown);
                // Taken out once matched, so what is left in above after the loop is exactly the
                // boxes that ended on the previous row.
                above.erase(grown);
            } else {
                open.push_back(b);
            }
        }
        out.insert(out.end(), above.begin(), above.end());  // not continued: closed
        above = std::move(open);
    }
    out.insert(out.end(), above.begin(), above.end());
    return out;
}

// State of a single draw call, passed down the recursion. The overlays hold a reference to it, so
// they have to run before draw returns.
struct Renderer::Ctx {
    ImDrawList* dl;
    WidgetStore& store;
    const Theme& theme;
    const FrameInfo& frame;
    std::vector<std::function<void()>> overlays;
};

Renderer::Renderer(FontLibrary& fonts, TextureCache& textures) : fonts_(fonts), textures_(textures) {}
Renderer::~Renderer() = default;

void Renderer::draw(Node& root, WidgetStore& store, const Theme& theme, const FrameInfo& frame, ImDrawList* dl) {
    // The end of the previous frame (it has been drawn): pipelines drop what it did not ask for.
    pipelines_.trim();
    // The last draw list held raw pointers to these calls, so they can go only now that it has
    // been played.
    calls_.clear();
    // Shortened texts were measured with the old fonts; a new generation means that their widths
    // may no longer fit.
    if (fonts_.generation() != cuts_fonts_) {
        cuts_.clear();
        cuts_fonts_ = fonts_.generation();
    }
    Ctx c{dl, store, theme, frame, {}};
    dl->PushClipRect(v({frame.screen.x, frame.screen.y}), v({frame.screen.right(), frame.screen.bottom()}));
    node(c, root, Transform{}, frame.screen, theme.palette.text);
    for (auto& o : c.overlays) o();
    dl->PopClipRect();
    // Comes after the overlays, since a tooltip's text may use the cut cache as well.
    cuts_.end_frame();
    // Preparation waits until the walk is complete and still comes before ImGui runs the render
    // callbacks.
    for (auto& call : calls_) {
        if (auto* p = dynamic_cast<gpu::PipelinePrimitive*>(call->primitive.get()))
            p->prepare(call->viewport, pipelines_);
        else
            call->primitive->prepare(call->viewport);
    }
    // Lists the areas that primitives report as fully covered, cut to what they really paint. It
    // stays empty at any pixel scale other than 1. The entries point into calls_ and are valid as
    // long as those calls are.
    opaque_draws_.clear();
    if (frame.pixel_scale == 1.0f)
        for (auto& call : calls_) {
            const auto* cover = dynamic_cast<const OpaqueCover*>(call->primitive.get());
            const auto box = cover ? cover->opaque_box() : std::nullopt;
            if (!box) continue;
            // The primitive's scissor is its widget's box: it paints nothing outside.
            const GpuViewport& vp = call->viewport;
            const Rect painted = box->intersect({float(vp.x), float(vp.y), float(vp.width), float(vp.height)});
            if (painted.width > 0 && painted.height > 0) opaque_draws_.push_back({call.get(), painted});
        }
    // A canvas whose widget has no state left in the store gives its pixel buffer back.
    std::erase_if(canvases_, [&](const auto& kv) { return !store.find(kv.first); });
}

void Renderer::node(Ctx& c, Node& n, const Transform& tr, const Rect& clip, Color text_color) {
    ImDrawList* dl = c.dl;
    const float scale = tr.scale;
    Rect r = tr.apply(n.bounds);
    // Off-screen or scrolled-away subtrees are skipped (floating children may leave their parent's box).
    Rect visible = r.intersect(clip);
    // Only a box with a real size is skipped: one with zero width or height goes on, and its
    // children are tested on their own. Stack is exempt along with Floating.
    if (n.kind != Kind::Floating && n.kind != Kind::Stack && (visible.width <= 0 || visible.height <= 0) && r.width > 0 &&
        r.height > 0)
        return;
    WidgetState* st = c.store.find(n.path);
    const bool hovered = st && st->hovered;
    const Palette& pal = c.theme.palette;
    // A text size of 0 or less stands for the frame's default. The result is unscaled.
    auto text_px = [&](const Node& x) { return (x.text.size > 0 ? x.text.size : c.frame.default_text_size); };

    // Lays out in unscaled units and draws in scaled ones, so line breaks do not change with the
    // zoom. The fallback colour applies when the text sets none.
    auto draw_text = [&](const TextSpec& t, Rect area, Color fallback, const Node& owner) {
        float size = text_px(owner);
        float draw_size = size * scale;
        ImFont* font = fonts_.get(t.font, draw_size);
        if (!font) return;
        const std::string& content = t.ellipsis ? cuts_.cut(fonts_, t.content, t.font, size, area.width / scale) : t.content;
        // The small slack keeps rounding in the division from wrapping a text whose box is exactly
        // as wide as the text. The lines are offsets into content, so they must be used with that
        // string and not with t.content, which may be the uncut one.
        auto lines = break_lines(fonts_, content, t.font, size, t.wrap ? area.width / scale + 0.01f : kInfinity);
        float line_h = size * t.line_height * scale;
        float y = area.y + align_in(t.align_y, area.height - line_h * static_cast<float>(lines.size()));
        ImU32 color = col(t.color.value_or(fallback));
        for (const auto& l : lines) {
            float x = area.x + align_in(t.align_x, area.width - l.width * scale);
            // The glyphs are centred in the line's height: size 16 with line height 1.5 makes a 24
            // unit line and puts the text 4 down. Rounding the position avoids blur from
            // fractional offsets.
            dl->AddText(font, draw_size, {std::round(x), std::round(y + (line_h - draw_size) / 2)}, color,
                        content.data() + l.begin, content.data() + l.end);
            y += line_h;
        }
    };

    auto children = [&](Color inherited) {
        Transform ct = child_transform(n, tr, c.store);
        Rect cc = child_clip(n, r, clip, scale);
        // An unchanged clip is not pushed again, which spares ImGui needless state.
        bool push = cc != clip;
        // The false stops ImGui from intersecting with the clip in force, so cc alone decides what
        // shows.
        if (push) dl->PushClipRect(v({cc.x, cc.y}), v({cc.right(), cc.bottom()}), false);
        // A tooltip's second child is the tip itself; it is left out here and drawn as an overlay.
        std::size_t count = n.kind == Kind::Tooltip ? std::min<std::size_t>(1, n.children.size()) : n.children.size();
        for (std::size_t i = 0; i < count; ++i) node(c, n.children[i].node(), ct, cc, inherited);
        if (push) dl->PopClipRect();
    };

    switch (n.kind) {
        case Kind::Column:
        case Kind::Row:
        case Kind::Container:
        case Kind::Stack:
        case Kind::MouseArea:
        case Kind::Floating: {
            const ContainerStyle& s = n.container;
            box(dl, r, s.background, s.border, s.shadow, scale);
            // A container's text colour passes down to its descendants until one of them sets its
            // own.
            children(s.text_color.value_or(text_color));
            break;
        }
        case Kind::Modal: {
            // The backdrop goes first so that it dims what is already drawn but not the modal's
            // own children.
            dl->AddRectFilled(v({r.x, r.y}), v({r.right(), r.bottom()}), col(n.backdrop));
            children(text_color);
            break;
        }
        case Kind::Space: break;
        case Kind::Rule:
            dl->AddRectFilled(v({r.x, r.y}), v({r.right(), r.bottom()}), col(n.container.background.value_or(pal.border)));
            break;
        case Kind::Text: draw_text(n.text, r, text_color, n); break;
        case Kind::Button: {
            // No handler means disabled. Pressed also needs the pointer over the button, so
            // dragging off it while holding shows it as active again.
            Status status = !n.on_press                      ? Status::Disabled
                            : (st && st->pressed && hovered) ? Status::Pressed
                            : hovered                        ? Status::Hovered
                                                             : Status::Active;
            ButtonStyle s = n.button_style ? n.button_style(c.theme, status) : styles::button_primary(c.theme, status);
            Rect br = s.snap ? Rect{std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height)} : r;
            box(dl, br, s.background, s.border, s.shadow, scale);
            children(s.text_color);
            break;
        }
        case Kind::TextInput: {
            bool focused = c.store.focused == n.path;
            // Disabled comes before focused, so a field without an input handler never looks
            // editable, even with the focus.
            InputStatus status = !n.on_input ? InputStatus::Disabled
                                 : focused   ? InputStatus::Focused
                                 : hovered   ? InputStatus::Hovered
                                             : InputStatus::Active;
            TextInputStyle s = n.input_style ? n.input_style(c.theme, status) : styles::text_input_default(c.theme, status);
            box(dl, r, s.background, s.border, {}, scale);
            Rect inner{r.x + n.padding.left * scale, r.y + n.padding.top * scale, r.width - n.padding.horizontal() * scale,
                       r.height - n.padding.vertical() * scale};
            const TextEditState* e = st ? &st->edit : nullptr;
            // The edit buffer is shown once the widget has state, as it holds what is being typed;
            // the node's value serves until then.
            std::string shown = e ? e->buffer : n.value;
            // One asterisk per character and not per byte, so a two-byte letter shows as one.
            if (n.secure) shown = std::string(utf8_length(shown), '*');
            float size = text_px(n);
            ImFont* font = fonts_.get(n.text.font, size * scale);
            if (!font) break;
            // One unit wider on both sides, so the cursor line is not cut off at either edge.
            dl->PushClipRect(v({inner.x - 1, inner.y}), v({inner.right() + 1, inner.bottom()}), true);
            // Keep the cursor visible: scroll the text left when it runs past the box.
            float cursor_x = e && focused ? fonts_.width(std::string_view(shown).substr(0, std::min(e->cursor, shown.size())),
                                                         n.text.font, size) *
                                                scale
                                          : 0;
            // With an inner width of 100 and the cursor at 130 the shift is 32, which draws the
            // cursor at 98, two units short of the edge.
            float shift = std::max(0.0f, cursor_x - inner.width + 2);
            const std::string& laid = shown.empty() ? n.placeholder : shown;
            // All drawing below starts at inner.x minus shift, so the alignment offset is
            // subtracted to move the text right.
            shift -= field_text_start(n.text.align_x == Align::End, fonts_.width(laid, n.text.font, size) * scale, inner.width);
            float ty = inner.y + (inner.height - size * scale) / 2;
            if (shown.empty()) {
                dl->AddText(font, size * scale, {inner.x - shift, ty}, col(s.placeholder), n.placeholder.c_str());
            } else {
                // Drawn before the text so that the letters stay on top. A secure field shows no
                // selection.
                if (e && focused && e->has_selection() && !n.secure) {
                    // The cursor may lie before or after the anchor, depending on which way the
                    // selection was made.
                    auto [a, b] = std::minmax(e->cursor, e->anchor);
                    float xa = fonts_.width(std::string_view(shown).substr(0, a), n.text.font, size) * scale;
                    float xb = fonts_.width(std::string_view(shown).substr(0, b), n.text.font, size) * scale;
                    dl->AddRectFilled({inner.x + xa - shift, ty}, {inner.x + xb - shift, ty + size * scale}, col(s.selection));
                }
                dl->AddText(font, size * scale, {inner.x - shift, ty}, col(s.value), shown.c_str());
            }
            if (focused)
                dl->AddLine({inner.x + cursor_x - shift, ty}, {inner.x + cursor_x - shift, ty + size * scale}, col(s.value),
                            1.0f * scale);
            dl->PopClipRect();
            break;
        }
        case Kind::Slider: {
            Status status = !n.on_change           ? Status::Disabled
                            : (st && st->dragging) ? Status::Pressed
                            : hovered              ? Status::Hovered
                                                   : Status::Active;
            SliderStyle s = n.slider_style ? n.slider_style(c.theme, status) : styles::slider_default(c.theme, status);
            double span = n.range_max - n.range_min;
            // An empty range puts the handle at the start instead of dividing by zero. Values
            // outside the range are held to its ends.
            float t = span != 0 ? static_cast<float>(std::clamp((n.range_value - n.range_min) / span, 0.0, 1.0)) : 0;
            // Half the height is kept free at both ends for the handle. A slider 200 wide and 20
            // high runs from 10 to 190, so a value at a quarter of the range sits at 55.
            float inset_x = r.height / 2;
            float x0 = r.x + inset_x, x1 = r.right() - inset_x, cy = r.center().y;
            float hx = x0 + (x1 - x0) * t;
            float rw = s.rail_width * scale;
            fill(dl, {x0, cy - rw / 2, hx - x0, rw}, Radius(s.rail_radius), s.rail_filled, scale);
            // The rail is two pieces that meet under the handle. At either end of the range one
            // has no width, and fill skips it.
            fill(dl, {hx, cy - rw / 2, x1 - hx, rw}, Radius(s.rail_radius), s.rail_empty, scale);
            if (s.handle_shape == SliderStyle::Handle::Circle) {
                float hr = s.handle_radius * scale;
                dl->AddCircleFilled({hx, cy}, hr, col(s.handle), 24);
                if (s.handle_border_width > 0)
                    dl->AddCircle({hx, cy}, hr, col(s.handle_border), 24, s.handle_border_width * scale);
            } else {
                float hw = s.handle_width * scale;
                Rect hrc{hx - hw / 2, r.y, hw, r.height};
                fill(dl, hrc, Radius(s.handle_corner_radius), s.handle, scale);
                stroke(dl, hrc, Border{s.handle_border, s.handle_border_width, Radius(s.handle_corner_radius)}, scale);
            }
            break;
        }
        case Kind::ProgressBar: {
            ProgressBarStyle s = n.progress_style ? *n.progress_style : styles::progress_bar_default(c.theme);
            double span = n.range_max - n.range_min;
            float t = span != 0 ? static_cast<float>(std::clamp((n.range_value - n.range_min) / span, 0.0, 1.0)) : 0;
            fill(dl, r, s.border.radius, s.background, scale);
            // The bar reuses the track's radius; when it is very short, path_rect caps the radius
            // at half its width.
            if (t > 0) fill(dl, {r.x, r.y, r.width * t, r.height}, s.border.radius, s.bar, scale);
            stroke(dl, r, s.border, scale);
            break;
        }
        case Kind::PickList: {
            bool open = c.store.open_pick_list == n.path;
            PickListStatus status = open ? PickListStatus::Opened : hovered ? PickListStatus::Hovered : PickListStatus::Active;
            PickListStyle s = n.pick_list_style ? n.pick_list_style(c.theme, status) : styles::pick_list_default(c.theme, status);
            box(dl, r, s.background, s.border, {}, scale);
            float size = text_px(n);
            // Keeps a square of one text size free on the right for the arrow.
            Rect inner{r.x + n.padding.left * scale, r.y, r.width - (n.padding.horizontal() + size) * scale, r.height};
            TextSpec t = n.text;
            t.content = n.value.empty() ? n.placeholder : n.value;
            t.align_y = Align::Center;
            t.wrap = false;
            dl->PushClipRect(v({inner.x, inner.y}), v({inner.right(), inner.bottom()}), true);
            draw_text(t, inner, n.value.empty() ? s.placeholder : s.text, n);
            dl->PopClipRect();
            // The arrow's centre is half a text size inside the padding: at size 16 it is 8 units
            // in, and the arrow is 9.6 wide and 4.8 high.
            float ax = r.right() - (n.padding.right + size * 0.5f) * scale, ay = r.center().y, aw = size * 0.3f * scale;
            dl->AddTriangleFilled({ax - aw, ay - aw / 2}, {ax + aw, ay - aw / 2}, {ax, ay + aw / 2}, col(s.handle));
            if (open) {
                Node* np = &n;
                Rect placed = r;
                // Queued so that the menu covers widgets drawn after this one. The rectangle,
                // style and size are copied because these locals are gone by the time it runs; the
                // node is held by pointer as the tree outlives the draw call.
                c.overlays.push_back([this, &c, np, placed, s, size] {
                    Node& pl = *np;
                    Rect menu = pick_list_menu_rect(pl, placed, size, c.frame.screen);
                    float oh = pick_list_option_height(pl, size);
                    // The menu is drawn at scale 1 and in screen coordinates, whatever zoom the
                    // list itself is under.
                    box(c.dl, menu, s.menu_background, s.menu_border, s.menu_shadow, 1);
                    c.dl->PushClipRect(v({menu.x, menu.y}), v({menu.right(), menu.bottom()}), false);
                    for (std::size_t i = 0; i < pl.options.size(); ++i) {
                        Rect orow{menu.x, menu.y + oh * static_cast<float>(i), menu.width, oh};
                        bool hot = c.frame.pointer && orow.contains(*c.frame.pointer);
                        bool sel = pl.selected && *pl.selected == i;
                        // A selected row keeps its full background even under the pointer; a row
                        // that is merely hovered gets a faint one.
                        if (hot || sel)
                            c.dl->AddRectFilled(
                                v({orow.x + 1, orow.y}), v({orow.right() - 1, orow.bottom()}),
                                col(sel ? s.menu_selected_background : s.menu_selected_background.with_alpha(0.35f)));
                        TextSpec t = pl.text;
                        t.content = pl.options[i];
                        t.align_y = Align::Center;
                        t.wrap = false;
                        Rect tr2{orow.x + pl.padding.left, orow.y, orow.width - pl.padding.horizontal(), orow.height};
                        ImFont* f = fonts_.get(t.font, size);
                        if (f)
                            c.dl->AddText(f, size, {tr2.x, std::round(tr2.y + (tr2.height - size) / 2)},
                                          col(sel ? s.menu_selected_text : s.menu_text), t.content.c_str());
                    }
                    c.dl->PopClipRect();
                });
            }
            break;
        }
        case Kind::Checkbox:
        case Kind::Toggler: {
            Status status = !n.on_toggle ? Status::Disabled : hovered ? Status::Hovered : Status::Active;
            ToggleStyle s =
                n.toggle_style ? n.toggle_style(c.theme, status, n.checked) : styles::toggle_default(c.theme, status, n.checked);
            float size = text_px(n) * scale;
            float cy = r.center().y;
            // A toggler's track is twice as wide as it is high.
            float box_w = n.kind == Kind::Checkbox ? size : size * 2;
            Rect b{r.x, cy - size / 2, box_w, size};
            if (n.kind == Kind::Checkbox) {
                fill(dl, b, s.border.radius, n.checked ? s.background_on : s.background, scale);
                stroke(dl, b, s.border, scale);
                if (n.checked) {
                    ImVec2 pts[3] = {{b.x + size * 0.22f, cy},
                                     {b.x + size * 0.42f, cy + size * 0.2f},
                                     {b.x + size * 0.78f, cy - size * 0.22f}};
                    dl->AddPolyline(pts, 3, col(s.foreground), 0, 2.0f * scale);
                }
            } else {
                // The radius is divided by the scale because fill multiplies it again; the result
                // is half the height, which makes the ends round.
                fill(dl, b, Radius(size / 2 / scale), n.checked ? s.background_on : s.background, scale);
                stroke(dl, b, Border{s.border.color, s.border.width, Radius(size / 2 / scale)}, scale);
                // The knob's centre is half a height in from the end it rests at. At size 16 and
                // scale 1 its radius is 5, which leaves a gap of 3 around it.
                float kx = n.checked ? b.right() - size / 2 : b.x + size / 2;
                dl->AddCircleFilled({kx, cy}, size / 2 - 3 * scale, col(s.foreground), 20);
            }
            if (!n.text.content.empty()) {
                // The label takes what is left of the box to the right of the mark and the
                // spacing.
                Rect lr{b.right() + n.spacing * scale, r.y, r.right() - b.right() - n.spacing * scale, r.height};
                TextSpec t = n.text;
                t.align_y = Align::Center;
                draw_text(t, lr, s.text, n);
            }
            break;
        }
        case Kind::Tooltip: {
            children(text_color);
            // Hovered is true only when st is set, so st can be read here without a check of its
            // own.
            if (hovered && !st->tip_dismissed && tooltip_shows(fonts_, n, c.frame.default_text_size)) {
                Node* tip = &n.children[1].node();
                Rect anchor = r;
                c.overlays.push_back([this, &c, tip, anchor, np = &n, text_color] {
                    Rect at = tooltip_rect(*np, anchor, {tip->bounds.width, tip->bounds.height}, c.frame.screen, c.frame.pointer);
                    // The tip was laid out elsewhere, so it is moved by the difference: laid out
                    // at x 40 and placed at 300, it shifts by 260. Scale 1 and the screen as clip
                    // free it from its parent's zoom and scrolling.
                    Transform t{1, {at.x - tip->bounds.x, at.y - tip->bounds.y}};
                    node(c, *tip, t, c.frame.screen, text_color);
                });
            }
            break;
        }
        case Kind::Scrollable: {
            box(dl, r, n.container.background, n.container.border, n.container.shadow, scale);
            children(text_color);
            // Comes after the children so that the bars lie over the content.
            for (const ScrollbarGeometry& g : {vertical_scrollbar(n, r, c.store), horizontal_scrollbar(n, r, c.store)}) {
                if (!g.visible) continue;
                ScrollbarStyle s = n.scrollbar_style ? *n.scrollbar_style : styles::scrollbar_default(c.theme);
                // A custom style that leaves the scroller at the default-constructed colour takes
                // the theme's scroller instead.
                if (n.scrollbar_style && s.scroller == Color{}) s.scroller = styles::scrollbar_default(c.theme).scroller;
                fill(dl, g.track, Radius(s.radius), s.rail, scale);
                Color sc = s.scroller;
                // Hovering or dragging makes the scroller more solid: alpha 0.5 becomes 0.75, and
                // the sum stops at 1.
                if (hovered || (st && st->dragging)) sc = sc.with_alpha(std::min(1.0f, sc.a + 0.25f));
                fill(dl, g.scroller, Radius(s.radius), sc, scale);
            }
            break;
        }
        case Kind::Image: {
            const ImageData* d = n.image.get();
            if (!d) break;
            if (const Texture* t = textures_.image(*d)) dl->AddImage(tex_id(t), v({r.x, r.y}), v({r.right(), r.bottom()}));
            break;
        }
        case Kind::Svg: {
            const SvgData* d = n.svg.get();
            if (!d) break;
            // The drawing is rasterised for device pixels: 24 units at pixel scale 1.5 ask for a
            // 36 pixel texture. Rounding up avoids a texture smaller than its box.
            int w = static_cast<int>(std::ceil(r.width * c.frame.pixel_scale));
            int h = static_cast<int>(std::ceil(r.height * c.frame.pixel_scale));
            if (const Texture* t = textures_.svg(*d, w, h, n.tint))
                dl->AddImage(tex_id(t), v({r.x, r.y}), v({r.right(), r.bottom()}));
            break;
        }
        case Kind::Canvas: {
            // The canvas's own state and its dirty flag live in the widget state, so nothing can
            // be drawn without it.
            if (!n.canvas || !st) break;
            int w = std::max(1, static_cast<int>(std::ceil(r.width * c.frame.pixel_scale)));
            int h = std::max(1, static_cast<int>(std::ceil(r.height * c.frame.pixel_scale)));
            CanvasBuffer& buf = canvases_[n.path];
            const Texture* t = textures_.canvas(n.path);
            // Painting the pixels is the costly part, so the old texture is reused until the
            // content is marked dirty, the pixel size changes or the texture is gone.
            if (st->canvas_dirty || buf.width != w || buf.height != h || !t) {
                buf.width = w;
                buf.height = h;
                // Starts fully transparent, which inked_boxes relies on to tell untouched tiles
                // from painted ones.
                buf.pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
                // The scale combines screen density and zoom, so the canvas can draw in its own
                // unscaled units.
                PixelBuffer pb{buf.pixels.data(), w, h, w * 4, c.frame.pixel_scale * scale};
                std::optional<Point> cur;
                // The canvas gets the pointer relative to its corner and in its own units, or none
                // when the pointer is outside.
                if (c.frame.pointer && r.contains(*c.frame.pointer))
                    cur = Point{(c.frame.pointer->x - r.x) / scale, (c.frame.pointer->y - r.y) / scale};
                canvas_calls::draw(*n.canvas, st->canvas, pb, {n.bounds.width, n.bounds.height}, cur, c.theme);
                t = textures_.canvas(n.path, buf.pixels.data(), w, h, w * 4);
                buf.inked = inked_boxes(buf.pixels.data(), w, h, w * 4);
                st->canvas_dirty = false;
            }
            // A canvas with nothing painted adds no draw commands.
            if (buf.inked.empty()) break;
            dl->AddCallback(premultiplied_blend, nullptr);
            // Only the inked parts: an overlay layer spans the whole preview but covers little of it.
            const float sx = r.width / static_cast<float>(w), sy = r.height / static_cast<float>(h);
            for (const PixelBox& b : buf.inked) {
                const ImVec2 uv0{static_cast<float>(b.x) / static_cast<float>(w),
                                 static_cast<float>(b.y) / static_cast<float>(h)};
                const ImVec2 uv1{static_cast<float>(b.x + b.width) / static_cast<float>(w),
                                 static_cast<float>(b.y + b.height) / static_cast<float>(h)};
                dl->AddImage(tex_id(t), {r.x + static_cast<float>(b.x) * sx, r.y + static_cast<float>(b.y) * sy},
                             {r.x + static_cast<float>(b.x + b.width) * sx, r.y + static_cast<float>(b.y + b.height) * sy}, uv0,
                             uv1);
            }
            // Puts ImGui's own blending back for whatever is drawn next.
            dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            break;
        }
        case Kind::Primitive: {
            if (!n.primitive) break;
            float ps = c.frame.pixel_scale;
            // Allocated on its own because the draw list keeps its raw address, which must not
            // change when calls_ grows.
            auto call = std::make_unique<PrimitiveCall>();
            call->primitive = n.primitive;
            call->viewport = {static_cast<int>(std::lround(r.x * ps)),
                              static_cast<int>(std::lround(r.y * ps)),
                              static_cast<int>(std::lround(r.width * ps)),
                              static_cast<int>(std::lround(r.height * ps)),
                              static_cast<int>(std::lround(c.frame.screen.width * ps)),
                              static_cast<int>(std::lround(c.frame.screen.height * ps))};
            // ImGui takes a plain function pointer, so the lambda captures nothing and gets its
            // data through the command.
            dl->AddCallback(
                [](const ImDrawList*, const ImDrawCmd* cmd) {
                    auto* pc = static_cast<PrimitiveCall*>(cmd->UserCallbackData);
                    const GpuViewport& vp = pc->viewport;
                    Rect area{float(vp.x), float(vp.y), float(vp.width), float(vp.height)};
                    if (g_repaint_area) area = area.intersect(*g_repaint_area);
                    if (area.width <= 0 || area.height <= 0) return;
                    // With a target 600 high, a box at y 100 and 50 high starts at GL row 450.
                    int gl_y = vp.target_height - vp.y - vp.height;  // GL counts rows from the bottom
                    // The viewport stays the whole widget while the scissor below takes only the
                    // part to repaint, so a partial repaint does not change the picture's scale or
                    // position.
                    glViewport(vp.x, gl_y, vp.width, vp.height);
                    glEnable(GL_SCISSOR_TEST);
                    const int sx = static_cast<int>(area.x), sy = static_cast<int>(area.y);
                    glScissor(sx, vp.target_height - sy - static_cast<int>(area.height), static_cast<int>(area.width),
                              static_cast<int>(area.height));
                    pc->primitive->render(vp);
                },
                call.get());
            // The callback changed the viewport and scissor, so ImGui has to set its own state
            // again.
            dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            calls_.push_back(std::move(call));
            break;
        }
        case Kind::MenuBar: {
            if (!n.menus) break;
            float size = text_px(n);
            dl->AddRectFilled(v({r.x, r.y}), v({r.right(), r.bottom()}), col(pal.surface));
            // Half a unit up, so that a line one unit thick lies within the bar.
            dl->AddLine({r.x, r.bottom() - 0.5f}, {r.right(), r.bottom() - 0.5f}, col(pal.border), 1);
            bool open = c.store.open_menu == n.path;
            std::optional<std::size_t> oi, os;
            // The store holds one open menu for the whole window, so its indexes mean something
            // only when this bar is the open one.
            if (open) oi = c.store.open_menu_index, os = c.store.open_submenu;
            MenuGeometry g = menu_geometry(n, r, fonts_, size, oi, os);
            ImFont* font = fonts_.get(n.text.font, size);
            if (!font) break;
            for (std::size_t i = 0; i < g.titles.size(); ++i) {
                const Rect& t = g.titles[i];
                // The open menu's title stays lit when the pointer moves down into the dropdown,
                // and more strongly than a hovered one.
                bool hot = (open && i == c.store.open_menu_index) || (c.frame.pointer && t.contains(*c.frame.pointer));
                if (hot)
                    fill(dl, inset(t, 2), Radius(4), pal.primary.with_alpha(open && i == c.store.open_menu_index ? 0.45f : 0.2f),
                         1);
                const std::string& title = (*n.menus)[i].title;
                float tw = fonts_.width(title, n.text.font, size);
                dl->AddText(font, size, {std::round(t.x + (t.width - tw) / 2), std::round(t.y + (t.height - size) / 2)},
                            col(pal.text), title.c_str());
            }
            if (!open) break;
            Node* np = &n;
            // The geometry is copied, so the dropdown lines up with the titles drawn above. It
            // runs later and covers the content below the bar.
            c.overlays.push_back([this, &c, np, g, size, font] {
                const Palette& pal = c.theme.palette;
                const Node& bar = *np;
                auto draw_items = [&](const Rect& box_r, const std::vector<Rect>& rects, const std::vector<MenuItem>& items,
                                      std::optional<std::size_t> open_sub) {
                    box(c.dl, box_r, pal.surface, Border{pal.border, 1, Radius(6)}, Shadow{{0, 0, 0, 0.45f}, {0, 6}, 16}, 1);
                    for (std::size_t i = 0; i < items.size(); ++i) {
                        const MenuItem& it = items[i];
                        const Rect& ir = rects[i];
                        // A separator still has its own rectangle, which keeps items and rects in
                        // step.
                        if (it.separator) {
                            c.dl->AddLine({ir.x + 8, ir.center().y}, {ir.right() - 8, ir.center().y}, col(pal.border), 1);
                            continue;
                        }
                        // The item whose submenu is open stays lit while the pointer is inside
                        // that submenu. Disabled items never light up.
                        bool hot =
                            it.enabled && ((c.frame.pointer && ir.contains(*c.frame.pointer)) || (open_sub && *open_sub == i));
                        if (hot) fill(c.dl, {ir.x + 4, ir.y, ir.width - 8, ir.height}, Radius(4), pal.primary, 1);
                        Color tc = it.enabled ? pal.text : pal.muted;
                        float ty = std::round(ir.y + (ir.height - size) / 2);
                        // The check mark has its own column at 9 and labels start at 28, so labels
                        // line up whether checked or not.
                        if (it.checked && *it.checked) c.dl->AddText(font, size, {ir.x + 9, ty}, col(tc), "\u2713");
                        c.dl->AddText(font, size, {ir.x + 28, ty}, col(tc), it.label.c_str());
                        // The arrow and the accelerator share the right edge, so an item with a
                        // submenu shows only the arrow.
                        if (!it.submenu.empty()) {
                            float ax = ir.right() - 14, ay = ir.center().y;
                            c.dl->AddTriangleFilled({ax - 3, ay - 4}, {ax - 3, ay + 4}, {ax + 3, ay}, col(tc));
                        } else if (!it.accelerator.empty()) {
                            float as = size * 0.9f;
                            // Measured at the same reduced size it is drawn with, so that it ends
                            // exactly 14 units from the edge.
                            float aw = fonts_.width(it.accelerator, bar.text.font, as);
                            c.dl->AddText(font, as, {ir.right() - 14 - aw, std::round(ir.y + (ir.height - as) / 2)},
                                          col(hot ? pal.text : pal.muted), it.accelerator.c_str());
                        }
                    }
                };
                const Menu& menu = (*bar.menus)[c.store.open_menu_index];
                draw_items(g.dropdown, g.items, menu.items, c.store.open_submenu);
                // Drawn after the dropdown so that it lies on top where they overlap. It gets no
                // open index of its own, as menus nest one level deep here.
                if (c.store.open_submenu && !g.sub_items.empty())
                    draw_items(g.submenu, g.sub_items, menu.items[*c.store.open_submenu].submenu, std::nullopt);
            });
            break;
        }
    }
}

}  // namespace corvanta::ui::window
