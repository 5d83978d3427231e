/*
 * Feeds JSON text through json::parse and json::read_tree into a KelvoLayoutSpec and checks what
 * comes out: the values, the defaults, or the exact error message. Tables of text and expected
 * message drive the refusals, with error_of reducing each outcome to a string and with_node
 * wrapping a lone node into a layout. Accepted layouts come from read_ok and are compared field by
 * field or, through compact, as written bytes. Messages are matched whole and carry no path to the
 * offending field, so rewording one in the reader breaks these tests.
 */
#include "kelvo/layout/layout_spec.h"

#include <gtest/gtest.h>
#include <string>

#include "core/json/value.h"

namespace kelvo::layout {
namespace {

std::string error_of(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    // Malformed JSON is a mistake in the test's own text. The early return keeps the empty result
    // from being dereferenced and gives a string that no table expects.
    if (!v) return "bad text";
    auto r = json::read_tree<KelvoLayoutSpec>(*v);
    return r ? std::string("ok") : r.error().message;
}

KelvoLayoutSpec read_ok(std::string_view text) {
    auto v = json::parse(text);
    auto r = json::read_tree<KelvoLayoutSpec>(*v);
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().message);
    // A refused layout fails the expectation but does not stop the test; the caller goes on with a
    // default layout.
    return r ? *r : KelvoLayoutSpec{};
}

std::string compact(const KelvoLayoutSpec& s) {
    json::Writer w = json::Writer::compact();
    json::Codec<KelvoLayoutSpec>::write(w, s);
    return *w.take();
}

// A layout holding one node given as the JSON of its object.
std::string with_node(const std::string& node) { return R"({"nodes":[)" + node + "]}"; }

// The error is the full message, or "ok" when the text must be accepted.
struct Case {
    const char* text;
    const char* error;
};

TEST(LayoutSpec, EmptyLayoutDefaultsAndBytes) {
    // A layout may be an object with named fields or an array in field order. Both empty forms
    // leave each field at its default.
    EXPECT_EQ(read_ok("{}"), read_ok("[]"));
    EXPECT_EQ(compact(read_ok("{}")),
              R"({"view_box":{"x":-1.0,"y":-1.0,"width":2.0,"height":2.0},"fit":"contain","origin":"center",)"
              R"("safe_area":{"left":0.0,"top":0.0,"right":0.0,"bottom":0.0},"tokens":{},"nodes":[]})");
    // Array elements fill fields by position: the first is view_box, the second fit, and the
    // fields after them keep their defaults.
    const auto a = read_ok(R"([[0,0,1920,1080],"cover"])");
    EXPECT_EQ(a.view_box, (ViewBox{0, 0, 1920, 1080}));
    EXPECT_EQ(a.fit, LayoutFit::Cover);
    // Insets may be cut short, so [12] sets left and leaves the other three at 0. A view box may
    // not, as the three-element case in the next test shows.
    EXPECT_EQ(read_ok(R"({"safe_area":[12]})").safe_area, (LayoutInsets{12, 0, 0, 0}));
    // The value tree reads back to an equal layout.
    json::Writer w = json::Writer::tree();
    const auto full = read_ok(R"({"tokens":{"b":true,"a":[1,2]},"nodes":[{"id":"g","type":"gauge","gauge":{"rings":[{}]}}]})");
    json::Codec<KelvoLayoutSpec>::write(w, full);
    EXPECT_EQ(*json::read_tree<KelvoLayoutSpec>(w.take_tree()), full);
    // Tokens are written in key order, not input order: b was given first but a comes out first.
    // Whole numbers are written as floats, so 1 becomes 1.0.
    EXPECT_NE(compact(full).find(R"("tokens":{"a":[1.0,2.0],"b":true})"), std::string::npos);
}

TEST(LayoutSpec, SpecTokensAndTheirErrors) {
    // An absent field takes its default, but an explicit null for view_box, fit or nodes is
    // refused. The first case has seven elements for six fields. A unit variant such as top_left
    // may be written as a map, but its payload must then be null. Token arrays of two to four
    // numbers pass, while empty ones and those of five match no variant.
    const Case cases[] = {
        {R"([[0,0,1,1],"contain","center",{},{},[],1])", "invalid length 7, expected fewer elements in array"},
        {R"({"grid":1})", "unknown field `grid`, expected one of `view_box`, `fit`, `origin`, `safe_area`, `tokens`, `nodes`"},
        {R"({"view_box":{"x":0,"y":0,"width":1}})", "missing field `height`"},
        {R"({"view_box":[0,0,100]})", "invalid length 3, expected struct ViewBox with 4 elements"},
        {R"({"view_box":null})", "invalid type: null, expected struct ViewBox"},
        {R"({"fit":"stretch"})", "unknown variant `stretch`, expected one of `contain`, `cover`, `fill`, `none`"},
        {R"({"origin":{"top_left":null}})", "ok"},
        {R"({"origin":{"top_left":1}})", "invalid type: integer `1`, expected unit"},
        {R"({"fit":null})", "invalid type: null, expected string or map"},
        {R"({"tokens":[]})", "invalid type: sequence, expected a map"},
        {R"({"tokens":{"a":12,"b":"12","c":[1,2,3],"d":[1,2,3,4],"e":false}})", "ok"},
        {R"({"tokens":{"a":[1,2,3,4,5]}})", "data did not match any variant of untagged enum LayoutTokenValue"},
        {R"({"tokens":{"a":[]}})", "data did not match any variant of untagged enum LayoutTokenValue"},
        {R"({"tokens":{"a":null}})", "data did not match any variant of untagged enum LayoutTokenValue"},
        {R"({"nodes":null})", "invalid type: null, expected a sequence"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
    const auto t = read_ok(R"({"tokens":{"n":12,"s":"12"}})");
    // The index is the position of the alternative held, so reordering the alternatives breaks
    // these two checks. The string "12" stays a string and is not read as a number.
    EXPECT_EQ(t.tokens.at("n").form.index(), 0u);
    EXPECT_EQ(t.tokens.at("s").form.index(), 4u);
}

TEST(LayoutNodes, KindsBoundsAndFrames) {
    // A node's type may be a name or an index from 0 to 10, so 11 is the first refused. Integer
    // fields refuse 1.0 even though it is whole, and 2147483648 is one past the i32 maximum. Fill
    // bounds ignore an extra key in object form but refuse an extra element in array form. An
    // overlong pair is worded differently by place: compare the grid's gap with the frame's
    // anchor.
    const Case cases[] = {
        {R"({"id":"n"})", "missing field `type`"},
        {R"({"type":"canvas"})", "missing field `id`"},
        {R"({"id":"n","type":2,"gap":4})", "ok"},
        {R"({"id":"n","type":11})", "invalid value: integer `11`, expected variant index 0 <= i < 11"},
        {R"({"id":"n","type":"stack","gap":4})", "ok"},
        {R"({"id":"n","type":"row","columns":2,"gap":1})", "unknown field `columns`, expected `gap`"},
        {R"({"id":"n","type":"grid","columns":2})", "missing field `rows`"},
        {R"({"id":"n","type":"grid","columns":2,"rows":2,"gap":4})", "invalid type: integer `4`, expected an array of length 2"},
        {R"({"id":"n","type":"grid","columns":2.0,"rows":2,"gap":[1,1]})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"id":"n","type":"grid","columns":2,"rows":2,"gap":[1,1,1]})", "invalid length 3, expected 2 elements in sequence"},
        {R"({"id":"n","type":"image","asset":"a","z_index":1.0})", "invalid type: floating point `1.0`, expected i32"},
        {R"({"id":"n","type":"image","asset":"a","z_index":2147483648})", "invalid value: integer `2147483648`, expected i32"},
        {R"(["n","canvas"])", "invalid type: sequence, expected struct LayoutNode"},
        // bounds are an own value: integer tags are refused
        {R"({"id":"n","type":"canvas","frame":{"bounds":"fill"}})",
         "invalid type: string \"fill\", expected internally tagged enum LayoutBounds"},
        {R"({"id":"n","type":"canvas","frame":{"bounds":{"type":1}}})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"id":"n","type":"canvas","frame":{"bounds":["rect",1,2,3]}})",
         "invalid length 3, expected struct variant LayoutBounds::Rect with 4 elements"},
        {R"({"id":"n","type":"canvas","frame":{"bounds":["rect",1,2,3,4,5]}})",
         "invalid length 5, expected 4 elements in sequence"},
        {R"({"id":"n","type":"canvas","frame":{"bounds":["fill",1]}})", "invalid length 1, expected 0 elements in sequence"},
        {R"({"id":"n","type":"canvas","frame":{"bounds":{"type":"fill","x":1}}})", "ok"},
        {R"({"id":"n","type":"canvas","frame":{"bounds":["anchored",[0,0],[1,1],[0,0],[1,1,1]]}})",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"id":"n","type":"canvas","frame":{"anchor":[1]}})", "invalid length 1, expected an array of length 2"},
        {R"({"id":"n","type":"canvas","frame":{"anchor":[1,1,1]}})", "invalid length 3, expected fewer elements in array"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(with_node(c.text)), c.error) << c.text;
    // The node is copied out, so it outlives the temporary layout. If reading failed, at(0) throws
    // on the empty list instead of reading past it.
    const auto plain = read_ok(with_node(R"({"id":"n","type":"canvas"})")).nodes.at(0);
    EXPECT_EQ(plain.frame, LayoutFrame{});
    EXPECT_TRUE(std::holds_alternative<FillBounds>(plain.frame.bounds));
    const auto image = read_ok(with_node(R"({"id":"n","type":10,"asset":"a"})")).nodes.at(0);
    // std::get throws unless the node holds an ImageNode, so this also proves that index 10
    // selects the image kind.
    EXPECT_EQ(std::get<ImageNode>(image.kind).asset, "a");
}

TEST(LayoutNodes, PayloadRecords) {
    // Payload records also accept array form, where the length is checked: a gauge has nine
    // fields, so ten elements fail, and a ring has three, so four fail. A direction written as a
    // map may carry an empty object as its payload.
    const Case cases[] = {
        {R"({"id":"n","type":"gauge","gauge":{"ticks":{"count":12.0}}})", "invalid type: floating point `12.0`, expected u32"},
        {R"({"id":"n","type":"gauge","gauge":{"direction":"left_to_right"}})",
         "unknown variant `left_to_right`, expected `clockwise` or `counter_clockwise`"},
        {R"({"id":"n","type":"gauge","gauge":[[0,0],1,225,290,"clockwise",[],null,null,null,1]})",
         "invalid length 10, expected 9 elements in sequence"},
        {R"({"id":"n","type":"gauge","gauge":{"ticks":5}})", "invalid type: integer `5`, expected struct GaugeTicksSpec"},
        {R"({"id":"n","type":"text","text":{"colour":1}})",
         "unknown field `colour`, expected one of `text`, `rect`, `fit`, `align`, `font_size`"},
        {R"({"id":"n","type":"progress","progress":{"direction":{"clockwise":{}}}})", "ok"},
        {R"({"id":"n","type":"panel","panel":{"padding":[1,2,3,4,5]}})", "invalid length 5, expected 4 elements in sequence"},
        {R"({"id":"n","type":"gauge","gauge":{"rings":[["r",1,2,3]]}})", "invalid length 4, expected 3 elements in sequence"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(with_node(c.text)), c.error) << c.text;
    // The empty ticks object is there on purpose: it makes ticks present with its own defaults,
    // while needle and readout, which are not given, stay absent.
    const auto gauge =
        std::get<GaugeNode>(read_ok(with_node(R"({"id":"n","type":"gauge","gauge":{"ticks":{}}})")).nodes.at(0).kind).gauge;
    EXPECT_EQ(gauge.center, (Pair{0, 0}));
    EXPECT_EQ(gauge.radius, 1.0f);
    EXPECT_EQ(gauge.start_degrees, 225.0f);
    EXPECT_EQ(gauge.sweep_degrees, 290.0f);
    EXPECT_EQ(gauge.direction, GaugeDirection::Clockwise);
    EXPECT_TRUE(gauge.rings.empty());
    EXPECT_EQ(gauge.ticks, (GaugeTicksSpec{48, 1.0f, 0.08f, 0.3f}));
    EXPECT_FALSE(gauge.needle);
    EXPECT_FALSE(gauge.readout);
}

}  // namespace
}  // namespace kelvo::layout
