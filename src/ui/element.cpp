/*
 * Builds the nodes behind the element tree: each builder allocates a Node of one kind through make
 * or with_children, then fills in that kind's default size, padding and style. Some builders rest
 * on others, as toggler does on checkbox and fitted_text on tooltip. An Element is a shared
 * handle, so changes made here or by later setters reach every copy of it.
 */
#include "ui/element.h"

namespace corvanta::ui {
namespace {

Element make(Kind kind, Length w = Length::shrink(), Length h = Length::shrink()) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->width = w;
    n->height = h;
    return Element(std::move(n));
}

Element with_children(Kind kind, std::vector<Element> children) {
    Element e = make(kind);
    // Empty handles are dropped, so a view can pass Element() for a part it leaves out. The
    // remaining children close up, which shifts their positions, and a one-child builder given an
    // empty handle ends up with no children.
    std::erase_if(children, [](const Element& c) { return !c; });
    e.node().children = std::move(children);
    return e;
}

}  // namespace

// The label becomes a std::string, so it must not be null.
Element::Element(const char* label) : Element(text(label)) {}
Element::Element(std::string label) : Element(text(std::move(label))) {}

Element& Element::align_x(Align a) {
    // A text node keeps its alignment twice, in its TextSpec and on the node itself; both are set
    // so that they agree.
    if (node_->kind == Kind::Text) node_->text.align_x = a;
    node_->align_x = a;
    return *this;
}

Element& Element::align_y(Align a) {
    if (node_->kind == Kind::Text) node_->text.align_y = a;
    node_->align_y = a;
    return *this;
}

Element column(std::vector<Element> children) { return with_children(Kind::Column, std::move(children)); }
Element row(std::vector<Element> children) { return with_children(Kind::Row, std::move(children)); }

Element keyed_column(std::vector<std::pair<std::string, Element>> children) {
    std::vector<Element> list;
    for (auto& [key, e] : children) {
        // This test must come first, because node() dereferences the handle. The key is written
        // into the shared node, so an element listed under two keys would keep the last one.
        if (!e) continue;
        e.node().key = key;
        list.push_back(std::move(e));
    }
    return column(std::move(list));
}

Element container(Element child) { return with_children(Kind::Container, {std::move(child)}); }
Element stack(std::vector<Element> layers) { return with_children(Kind::Stack, std::move(layers)); }
Element space(Length width, Length height) { return make(Kind::Space, width, height); }
// Filling one axis and shrinking on the other lets the space take up spare room in a row without
// adding height; vertical_space does the same for a column.
Element horizontal_space() { return space(Length::fill(), Length::shrink()); }
Element vertical_space() { return space(Length::shrink(), Length::fill()); }

Element horizontal_rule(float thickness, Color color) {
    Element e = make(Kind::Rule, Length::fill(), Length::fixed(thickness));
    // A rule has no colour field of its own: it uses the container background, so the background
    // setter recolours it.
    e.node().container.background = color;
    return e;
}

Element text(std::string content) {
    Element e = make(Kind::Text);
    e.node().text.content = std::move(content);
    return e;
}

Element button(Element content) {
    Element e = with_children(Kind::Button, {std::move(content)});
    e.node().padding = Padding(5, 10);
    e.node().button_style = styles::button_primary;
    return e;
}

Element text_input(std::string placeholder, std::string value) {
    Element e = make(Kind::TextInput, Length::fill());
    e.node().placeholder = std::move(placeholder);
    e.node().value = std::move(value);
    e.node().padding = Padding(5);
    e.node().input_style = styles::text_input_default;
    return e;
}

// The range and value are stored as given, with no clamping or ordering here.
Element slider(double min, double max, double value) {
    Element e = make(Kind::Slider, Length::fill(), Length::fixed(16));
    e.node().range_min = min;
    e.node().range_max = max;
    e.node().range_value = value;
    e.node().slider_style = styles::slider_default;
    return e;
}

Element pick_list(std::vector<std::string> options, std::optional<std::size_t> selected, std::string placeholder) {
    Element e = make(Kind::PickList);
    e.node().options = std::move(options);
    e.node().selected = selected;
    // Reads the options back from the node because the parameter has already been moved from. An
    // index past the end leaves the shown value empty, though selected still holds it.
    if (selected && *selected < e.node().options.size()) e.node().value = e.node().options[*selected];
    e.node().placeholder = std::move(placeholder);
    e.node().padding = Padding(5, 10);
    e.node().pick_list_style = styles::pick_list_default;
    return e;
}

Element checkbox(std::string label, bool checked) {
    Element e = make(Kind::Checkbox);
    e.node().text.content = std::move(label);
    e.node().checked = checked;
    e.node().spacing = 8;
    e.node().toggle_style = styles::toggle_default;
    return e;
}

Element toggler(std::string label, bool on) {
    // Reuses the checkbox defaults, so label, spacing, checked state and toggle style live in the
    // same fields for both kinds.
    Element e = checkbox(std::move(label), on);
    e.node().kind = Kind::Toggler;
    return e;
}

Element tooltip(Element content, Element tip, TooltipSide side) {
    // Order matters: the content is the first child and the tip the second.
    Element e = with_children(Kind::Tooltip, {std::move(content), std::move(tip)});
    e.node().tooltip_side = side;
    return e;
}

Element fitted_text(Element text, Element tip, TooltipSide side) {
    // Also turns wrapping off, and does so on the caller's own node. The text must not be an empty
    // handle, since the setter dereferences it.
    text.ellipsis();
    Element e = tooltip(std::move(text), std::move(tip), side);
    e.node().tip_when_cut = true;
    return e;
}

Element first_fitting(std::vector<Element> forms) {
    // Must run before front() is read below, so that the form chosen as the child is not an empty
    // handle.
    std::erase_if(forms, [](const Element& f) { return !f; });
    // Until laid out it holds its fullest form, as wide windows show it.
    Element e = with_children(Kind::Container, forms.empty() ? std::vector<Element>{} : std::vector<Element>{forms.front()});
    // The child and the first form are handles to the same node. The list is moved only now
    // because the child was copied from it.
    e.node().forms = std::move(forms);
    return e;
}

Element fitted_forms(Element content, Element tip, TooltipSide side) {
    Element e = tooltip(std::move(content), std::move(tip), side);
    e.node().tip_when_cut = true;
    return e;
}

Element scrollable(Element content) {
    Element e = with_children(Kind::Scrollable, {std::move(content)});
    // with_children starts every node at shrink, so the fill size is set afterwards.
    e.node().width = Length::fill();
    e.node().height = Length::fill();
    return e;
}

Element mouse_area(Element content) { return with_children(Kind::MouseArea, {std::move(content)}); }

Element image(ImageHandle handle) {
    Element e = make(Kind::Image);
    e.node().image = std::move(handle);
    return e;
}

Element svg(SvgHandle handle) {
    Element e = make(Kind::Svg, Length::fixed(16), Length::fixed(16));
    e.node().svg = std::move(handle);
    return e;
}

Element progress_bar(double min, double max, double value) {
    // No style is set here, so progress_style stays empty unless the caller gives one.
    Element e = make(Kind::ProgressBar, Length::fill(), Length::fixed(8));
    e.node().range_min = min;
    e.node().range_max = max;
    e.node().range_value = value;
    return e;
}

Element canvas(std::shared_ptr<const CanvasProgram> program) {
    Element e = make(Kind::Canvas, Length::fill(), Length::fill());
    e.node().canvas = std::move(program);
    return e;
}

Element primitive(std::shared_ptr<GpuPrimitive> program) {
    Element e = make(Kind::Primitive, Length::fill(), Length::fill());
    e.node().primitive = std::move(program);
    return e;
}

Element floating(Element content) { return with_children(Kind::Floating, {std::move(content)}); }

Element menu_bar(std::vector<Menu> menus) {
    Element e = make(Kind::MenuBar, Length::fill());
    // The list is const and held by shared pointer, so holders of the pointer share one set of
    // menus instead of copying it.
    e.node().menus = std::make_shared<const std::vector<Menu>>(std::move(menus));
    e.node().padding = Padding(4, 6);
    return e;
}

Element modal(Element content) {
    Element e = with_children(Kind::Modal, {std::move(content)});
    // The layer fills its parent so that the centre alignment has room to act; shrunk to its
    // content, it would leave nothing to centre within.
    e.node().width = Length::fill();
    e.node().height = Length::fill();
    e.node().align_x = Align::Center;
    e.node().align_y = Align::Center;
    return e;
}

}  // namespace corvanta::ui
