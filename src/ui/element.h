#pragma once
// The element tree a view builds fresh on every call. An Element is a cheap shared handle to a node;
// the fluent setters apply to the kinds that use them (documented per setter) and are ignored by
// the others. Messages are carried type-erased (std::any) and recovered by the Application.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/canvas.h"
#include "ui/geometry.h"
#include "ui/image.h"
#include "ui/menu.h"
#include "ui/style.h"

namespace corvanta::ui {

enum class Kind : std::uint8_t {
    Column,
    Row,
    Container,
    Stack,
    Space,
    Rule,
    Text,
    Button,
    TextInput,
    Slider,
    PickList,
    Checkbox,
    Toggler,
    Tooltip,
    Scrollable,
    MouseArea,
    Image,
    Svg,
    ProgressBar,
    Canvas,
    Primitive,
    Floating,
    Modal,
    MenuBar
};

enum class ScrollDirection : std::uint8_t { Vertical, Horizontal, Both };
enum class TooltipSide : std::uint8_t { Top, Bottom, Left, Right, FollowCursor };
enum class FontStyle : std::uint8_t { Normal, Italic };

struct Font {
    std::string family;          // empty: the default family
    std::uint16_t weight = 400;  // 100 .. 900
    FontStyle style = FontStyle::Normal;
    bool operator==(const Font&) const = default;
};

struct TextSpec {
    std::string content;
    float size = 0;              // 0: the application's default text size
    float line_height = 1.3f;    // a factor of the size
    std::optional<Color> color;  // empty: inherited from the enclosing button or container
    Font font;
    Align align_x = Align::Start;
    Align align_y = Align::Start;
    bool wrap = true;
    bool ellipsis = false;  // one line: cut to its box's width, ending in "…"
    bool operator==(const TextSpec&) const = default;
};

// What a scrollable reports to its viewport callback (logical pixels).
struct Viewport {
    Point offset;   // how far the content is scrolled
    Size bounds;    // visible size
    Size content;   // full content size
    Rect absolute;  // where the scrollable sits in the window
};

struct ScrollDelta {
    float dx = 0, dy = 0;
    bool precise = false;  // pixels rather than lines
};

class Element;

// A left press taken by a grab area: where it happened, the area's rectangle and the visible
// rectangle of the nearest scrollable around it (the window when there is none), on screen.
struct GrabInfo {
    Point pointer;
    Rect bounds;
    Rect viewport;
};

// Every field a kind may use; layout writes `bounds` (absolute, before scroll and float transforms).
struct Node {
    Kind kind = Kind::Container;
    std::string id;   // explicit stable id: widget state and lookups (scroll-to, measure, tests)
    std::string key;  // keyed children: state follows the key instead of the position
    Length width, height;
    float max_width = kInfinity, max_height = kInfinity;
    Padding padding;
    float spacing = 0;
    // Row: when its items do not fit side by side at their natural widths, they go one under
    // another, this far apart, at the start of the line.
    std::optional<float> stack_gap;
    // In a row: sized after its other items, with the room they leave (a text is cut to it), down
    // to this least width. A filling row holding such an item is never given less than its other
    // items and that least width need.
    std::optional<float> yields_to;
    // Container: the forms it may show, fullest first; layout shows the first whose natural width
    // fits the room it is given, and none when even the last does not.
    std::vector<Element> forms;
    Align align_x = Align::Start, align_y = Align::Start;
    bool clip = false;
    bool pointer_through = false;  // neither it nor its content takes the pointer (a chip that follows it)
    std::vector<Element> children;

    ContainerStyle container;
    TextSpec text;

    // Handlers, type-erased. A constant message is stored as such; the others are functions.
    std::optional<std::any> on_press, on_release, on_right_press, on_enter, on_exit, on_submit, on_backdrop_press;
    std::optional<std::any> on_focus_lost;  // text input: the user took the keyboard away (a press elsewhere, Escape)
    std::function<std::any(const std::string&)> on_input;
    std::function<std::any(double)> on_change;
    std::function<std::any(std::size_t)> on_select;
    std::function<std::any(bool)> on_toggle;
    std::function<std::any(Point)> on_move;
    std::function<std::any(ScrollDelta)> on_scroll;
    std::function<std::any(const Viewport&)> on_viewport;
    std::function<std::any(std::any)> map;  // wraps every message coming out of this subtree

    ButtonStyleFn button_style;
    TextInputStyleFn input_style;
    SliderStyleFn slider_style;
    PickListStyleFn pick_list_style;
    ToggleStyleFn toggle_style;
    std::optional<ProgressBarStyle> progress_style;
    std::optional<ScrollbarStyle> scrollbar_style;

    // Values.
    std::string placeholder;     // text input, pick list
    std::string value;           // text input value, pick list shown value (may be no option)
    std::size_t max_length = 0;  // text input cap in characters, 0: none
    bool secure = false;
    double range_min = 0, range_max = 1, range_value = 0, range_step = 0;
    bool checked = false;
    std::vector<std::string> options;
    std::optional<std::size_t> selected;
    ScrollDirection direction = ScrollDirection::Vertical;
    TooltipSide tooltip_side = TooltipSide::Top;
    float tooltip_gap = 4;
    bool tip_when_cut = false;  // tooltip: shows its tip only while the ellipsised text inside is cut
    ImageHandle image;
    SvgHandle svg;
    std::optional<Color> tint;
    std::shared_ptr<const CanvasProgram> canvas;
    std::shared_ptr<GpuPrimitive> primitive;
    Transform float_transform;  // floating: moves and scales the child over its neighbours
    Color backdrop = {0, 0, 0, 0.5f};
    CursorShape cursor = CursorShape::Default;            // mouse area's cursor while hovered
    std::shared_ptr<const std::vector<Menu>> menus;       // menu bar
    std::function<std::any(const std::string&)> on_item;  // menu bar: the activated item's id
    std::function<std::any(Point)> on_press_at;           // mouse area: press with its position in the area
    std::function<std::any(const GrabInfo&)> on_grab;     // mouse area: left press taken before its content

    // Written by layout.
    Rect bounds;
    std::string path;  // resolved widget key: "#" + id, or the position path
};

class Element {
public:
    Element() = default;
    explicit Element(std::shared_ptr<Node> node) : node_(std::move(node)) {}
    Element(const char* label);  // NOLINT: a text element
    Element(std::string label);  // NOLINT: a text element

    Node& node() const { return *node_; }
    const std::shared_ptr<Node>& ptr() const { return node_; }
    explicit operator bool() const { return static_cast<bool>(node_); }

    // Sizing and placement (all kinds).
    Element& width(Length l) {
        node_->width = l;
        return *this;
    }
    Element& height(Length l) {
        node_->height = l;
        return *this;
    }
    Element& width(float px) { return width(Length::fixed(px)); }
    Element& height(float px) { return height(Length::fixed(px)); }
    Element& max_width(float px) {
        node_->max_width = px;
        return *this;
    }
    Element& max_height(float px) {
        node_->max_height = px;
        return *this;
    }
    Element& id(std::string id) {
        node_->id = std::move(id);
        return *this;
    }
    // Container, button, row, column, scrollable, text input, pick list.
    Element& padding(Padding p) {
        node_->padding = p;
        return *this;
    }
    // Row, column, checkbox, toggler.
    Element& spacing(float s) {
        node_->spacing = s;
        return *this;
    }
    // Row: stacks its items `gap` apart when they do not fit side by side.
    Element& stack_when_narrow(float gap) {
        node_->stack_gap = gap;
        return *this;
    }
    // In a row: gives way to its siblings when the row is short of room, down to `least` wide.
    Element& yields(float least = 0) {
        node_->yields_to = least;
        return *this;
    }
    // Container: where the child sits; row: vertical alignment of items; column: horizontal; text: text alignment.
    Element& align_x(Align a);
    Element& align_y(Align a);
    Element& center() { return align_x(Align::Center).align_y(Align::Center); }
    Element& clip(bool on = true) {
        node_->clip = on;
        return *this;
    }
    Element& pointer_through(bool on = true) {
        node_->pointer_through = on;
        return *this;
    }
    // Container (and the box of row, column, stack).
    Element& style(ContainerStyle s) {
        node_->container = std::move(s);
        return *this;
    }
    Element& background(Color c) {
        node_->container.background = c;
        return *this;
    }
    Element& border(Border b) {
        node_->container.border = b;
        return *this;
    }
    Element& shadow(Shadow s) {
        node_->container.shadow = s;
        return *this;
    }

    // Text.
    Element& size(float px) {
        node_->text.size = px;
        return *this;
    }
    Element& line_height(float factor) {
        node_->text.line_height = factor;
        return *this;
    }
    Element& color(Color c) {
        node_->text.color = c;
        return *this;
    }
    Element& font(Font f) {
        node_->text.font = std::move(f);
        return *this;
    }
    Element& weight(std::uint16_t w) {
        node_->text.font.weight = w;
        return *this;
    }
    Element& italic() {
        node_->text.font.style = FontStyle::Italic;
        return *this;
    }
    Element& wrap(bool on) {
        node_->text.wrap = on;
        return *this;
    }
    // One line that ends in "…" when its box is narrower than the text.
    Element& ellipsis(bool on = true) {
        node_->text.ellipsis = on;
        if (on) node_->text.wrap = false;
        return *this;
    }

    // Styles of interactive widgets.
    Element& style(ButtonStyleFn f) {
        node_->button_style = std::move(f);
        return *this;
    }
    Element& style(TextInputStyleFn f) {
        node_->input_style = std::move(f);
        return *this;
    }
    Element& style(SliderStyleFn f) {
        node_->slider_style = std::move(f);
        return *this;
    }
    Element& style(PickListStyleFn f) {
        node_->pick_list_style = std::move(f);
        return *this;
    }
    Element& style(ToggleStyleFn f) {
        node_->toggle_style = std::move(f);
        return *this;
    }
    Element& style(ProgressBarStyle s) {
        node_->progress_style = s;
        return *this;
    }
    Element& style(ScrollbarStyle s) {
        node_->scrollbar_style = s;
        return *this;
    }
    Element& tint(Color c) {
        node_->tint = c;
        return *this;
    }  // svg

    // Button, mouse area: press (left button). A button without one is disabled.
    template <class M>
    Element& on_press(M m) {
        node_->on_press = std::any(std::move(m));
        return *this;
    }
    template <class M>
    Element& on_press_maybe(std::optional<M> m) {
        if (m) node_->on_press = std::any(std::move(*m));
        return *this;
    }
    // Mouse area: release, right press, enter, exit; slider: release after a drag.
    template <class M>
    Element& on_release(M m) {
        node_->on_release = std::any(std::move(m));
        return *this;
    }
    template <class M>
    Element& on_right_press(M m) {
        node_->on_right_press = std::any(std::move(m));
        return *this;
    }
    template <class M>
    Element& on_enter(M m) {
        node_->on_enter = std::any(std::move(m));
        return *this;
    }
    template <class M>
    Element& on_exit(M m) {
        node_->on_exit = std::any(std::move(m));
        return *this;
    }
    // Mouse area: a left press with its position relative to the area (drag handles).
    template <class F>
    Element& on_press_at(F f) {
        node_->on_press_at = [f = std::move(f)](Point p) { return std::any(f(p)); };
        return *this;
    }
    // Mouse area: takes a left press before the widgets inside it see it (drag handles).
    template <class F>
    Element& on_grab(F f) {
        node_->on_grab = [f = std::move(f)](const GrabInfo& g) { return std::any(f(g)); };
        return *this;
    }
    // Menu bar: the id of the activated item, by click or accelerator.
    template <class F>
    Element& on_item(F f) {
        node_->on_item = [f = std::move(f)](const std::string& id) { return std::any(f(id)); };
        return *this;
    }
    // Mouse area: pointer move, relative to the area.
    template <class F>
    Element& on_move(F f) {
        node_->on_move = [f = std::move(f)](Point p) { return std::any(f(p)); };
        return *this;
    }
    template <class F>
    Element& on_scroll(F f) {
        node_->on_scroll = [f = std::move(f)](ScrollDelta d) { return std::any(f(d)); };
        return *this;
    }
    // Text input.
    template <class F>
    Element& on_input(F f) {
        node_->on_input = [f = std::move(f)](const std::string& s) { return std::any(f(s)); };
        return *this;
    }
    template <class M>
    Element& on_submit(M m) {
        node_->on_submit = std::any(std::move(m));
        return *this;
    }
    // Sent when the user takes the keyboard from the focused field: a press anywhere else or Escape.
    // A field that leaves the view, or a submit, sends nothing.
    template <class M>
    Element& on_focus_lost(M m) {
        node_->on_focus_lost = std::any(std::move(m));
        return *this;
    }
    Element& max_length(std::size_t chars) {
        node_->max_length = chars;
        return *this;
    }
    Element& secure(bool on = true) {
        node_->secure = on;
        return *this;
    }
    // Slider.
    template <class F>
    Element& on_change(F f) {
        node_->on_change = [f = std::move(f)](double v) { return std::any(f(v)); };
        return *this;
    }
    Element& step(double s) {
        node_->range_step = s;
        return *this;
    }
    // Pick list of plain labels: the index of the chosen option.
    template <class F>
    Element& on_select_index(F f) {
        node_->on_select = [f = std::move(f)](std::size_t i) { return std::any(f(i)); };
        return *this;
    }
    // Checkbox, toggler.
    template <class F>
    Element& on_toggle(F f) {
        node_->on_toggle = [f = std::move(f)](bool b) { return std::any(f(b)); };
        return *this;
    }
    // Scrollable.
    template <class F>
    Element& on_viewport(F f) {
        node_->on_viewport = [f = std::move(f)](const Viewport& v) { return std::any(f(v)); };
        return *this;
    }
    Element& direction(ScrollDirection d) {
        node_->direction = d;
        return *this;
    }
    // Tooltip.
    Element& gap(float px) {
        node_->tooltip_gap = px;
        return *this;
    }
    // Mouse area.
    Element& interaction(CursorShape c) {
        node_->cursor = c;
        return *this;
    }
    // Modal: the backdrop colour, and an optional message for a press on the backdrop.
    Element& backdrop(Color c) {
        node_->backdrop = c;
        return *this;
    }
    template <class M>
    Element& on_backdrop_press(M m) {
        node_->on_backdrop_press = std::any(std::move(m));
        return *this;
    }
    // Floating: moves and scales the child without changing the layout of its neighbours.
    Element& translate(float dx, float dy) {
        node_->float_transform.offset = {dx, dy};
        return *this;
    }
    Element& scale(float s) {
        node_->float_transform.scale = s;
        return *this;
    }

private:
    std::shared_ptr<Node> node_;
};

// Builders. Defaults follow the usual flex rules: rows, columns and containers shrink to their
// content; spaces, text inputs, sliders, scrollables and canvases fill.
Element column(std::vector<Element> children);
Element row(std::vector<Element> children);
// A column whose children keep their widget state by key when they move.
Element keyed_column(std::vector<std::pair<std::string, Element>> children);
Element container(Element child);
Element stack(std::vector<Element> layers);
Element space(Length width, Length height);
Element horizontal_space();
Element vertical_space();
Element horizontal_rule(float thickness = 1, Color color = {1, 1, 1, 0.12f});
Element text(std::string content);
Element button(Element content);
Element text_input(std::string placeholder, std::string value);
Element slider(double min, double max, double value);
Element pick_list(std::vector<std::string> options, std::optional<std::size_t> selected, std::string placeholder = {});
Element checkbox(std::string label, bool checked);
Element toggler(std::string label, bool on);
Element tooltip(Element content, Element tip, TooltipSide side);
// A text on one line that ends in "…" when its box is narrower than it, and then, only then, shows
// `tip` (its whole text, styled by the caller) on hover.
Element fitted_text(Element text, Element tip, TooltipSide side = TooltipSide::Top);
// The first of `forms`, fullest first, that fits its room side by side with what comes before it
// in a row; nothing (no width) when none fits.
Element first_fitting(std::vector<Element> forms);
// `content` with `tip` shown on hover only while a first_fitting inside it shows less than its
// fullest form.
Element fitted_forms(Element content, Element tip, TooltipSide side = TooltipSide::Top);
Element scrollable(Element content);
Element mouse_area(Element content);
Element image(ImageHandle handle);
Element svg(SvgHandle handle);
Element progress_bar(double min, double max, double value);
Element canvas(std::shared_ptr<const CanvasProgram> program);
Element primitive(std::shared_ptr<GpuPrimitive> program);
Element floating(Element content);
// The in-window menu bar.
Element menu_bar(std::vector<Menu> menus);
// A full-window layer that draws a backdrop and takes all pointer input below it; content centred.
Element modal(Element content);

// A pick list of any option type: options shown by `label`, selection sent through `on_select`.
template <class T, class Label, class F>
Element pick_list_of(const std::vector<T>& options, const std::optional<T>& selected, Label label, F on_select,
                     std::string placeholder = {}) {
    std::vector<std::string> labels;
    std::optional<std::size_t> sel;
    for (std::size_t i = 0; i < options.size(); ++i) {
        labels.push_back(label(options[i]));
        if (selected && options[i] == *selected) sel = i;
    }
    Element e = pick_list(std::move(labels), sel, std::move(placeholder));
    if (selected && !sel) e.node().value = label(*selected);  // shown although not among the options
    e.node().on_select = [options, on_select](std::size_t i) { return std::any(on_select(options[i])); };
    return e;
}

// Wraps every message of `child` with `f` (child message type In, parent message type Out).
template <class In, class F>
Element map(Element child, F f) {
    auto inner = std::move(child.node().map);
    child.node().map = [inner, f](std::any m) {
        if (inner) m = inner(std::move(m));
        if (const In* in = std::any_cast<In>(&m)) return std::any(f(*in));
        return m;
    };
    return child;
}

}  // namespace corvanta::ui
