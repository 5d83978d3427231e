/*
 * Holds a layout as plain value types, so copying a KelvoLayoutSpec copies all of its nodes and ==
 * compares it field by field. The JSON layer reaches each type through the enum_table, record_spec
 * and tagged_spec overloads, which are chosen by argument type and hand over its texts or field
 * table. A token has no tag that names its form, so it goes through a codec of its own. Node kinds
 * and bounds are variants, and code that visits them has to handle each alternative. A new kind
 * therefore needs its struct, its field table and a place in the variant.
 */
#pragma once
// The 2-D layout of a Kelvo overlay: its coordinate space, fit and origin, safe area, design
// tokens and a flat list of nodes. Each node has a frame and a kind merged into its map; the
// kinds' payload records (panel, progress, gauge, text box) have a default for every key.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kelvo/layout/record_rules.h"

namespace kelvo::layout {

using Pair = std::array<float, 2>;

// ---- payload records ----------------------------------------------------------------------------

enum class LayoutShapeKind : std::uint8_t { Rect, Ellipse, Line, Polyline, Polygon, Path };
// The table carries no numbers, so a text belongs to an enumerator by position: Polyline is 3 and
// entry 3 is "polyline". Insert at the same place in both lists, because a wrong order still
// compiles.
inline constexpr std::string_view kLayoutShapeKindTexts[] = {"rect", "ellipse", "line", "polyline", "polygon", "path"};
// The unnamed parameter serves to pick the overload. It must stay in the enum's own namespace for
// argument-dependent lookup to find it.
constexpr json::EnumTable<LayoutShapeKind> enum_table(LayoutShapeKind) { return {"LayoutShapeKind", kLayoutShapeKindTexts}; }

// None is 0 here but 3 in LayoutFit, so the two fits can't be cast into each other.
enum class TextBoxFit : std::uint8_t { None, Shrink, Scale, Truncate };
inline constexpr std::string_view kTextBoxFitTexts[] = {"none", "shrink", "scale", "truncate"};
constexpr json::EnumTable<TextBoxFit> enum_table(TextBoxFit) { return {"TextBoxFit", kTextBoxFitTexts}; }

enum class TextBoxAlign : std::uint8_t { Left, Center, Right };
inline constexpr std::string_view kTextBoxAlignTexts[] = {"left", "center", "right"};
constexpr json::EnumTable<TextBoxAlign> enum_table(TextBoxAlign) { return {"TextBoxAlign", kTextBoxAlignTexts}; }

// These are six values under two ideas, four straight directions and two turning ones. The texts
// below have to keep this order.
enum class ProgressDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Clockwise, CounterClockwise };
inline constexpr std::string_view kProgressDirectionTexts[] = {"left_to_right", "right_to_left", "bottom_to_top",
                                                               "top_to_bottom", "clockwise",     "counter_clockwise"};
constexpr json::EnumTable<ProgressDirection> enum_table(ProgressDirection) {
    return {"ProgressDirection", kProgressDirectionTexts};
}

// Clockwise is 0 here and 4 in ProgressDirection, so converting between the two takes a mapping,
// not a cast.
enum class GaugeDirection : std::uint8_t { Clockwise, CounterClockwise };
inline constexpr std::string_view kGaugeDirectionTexts[] = {"clockwise", "counter_clockwise"};
constexpr json::EnumTable<GaugeDirection> enum_table(GaugeDirection) { return {"GaugeDirection", kGaugeDirectionTexts}; }

// Serves both as the padding of a panel and as the safe area of the whole layout. Comparison is
// exact on floats, so a NaN edge makes a record unequal even to its own copy.
struct LayoutInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const LayoutInsets&) const = default;
};

// Stored as centre and size, while RectBounds stores x, y, width and height, so values can't be
// copied across field by field. A centre x of 1 with a width of 4 spans -1 to 3.
struct RectSpec {
    Pair center{0.0f, 0.0f};
    Pair size{0.0f, 0.0f};
    float radius = 0.0f;
    bool operator==(const RectSpec&) const = default;
};

struct PanelSpec {
    float radius = 0.0f;
    // An absent material and an empty string are different values and compare unequal.
    std::optional<std::string> material;
    LayoutInsets padding;
    bool operator==(const PanelSpec&) const = default;
};

// The value and the two rectangles are independent fields: nothing in the record derives fill_rect
// from value or limits value to a range.
struct ProgressSpec {
    float value = 0.0f;
    ProgressDirection direction = ProgressDirection::LeftToRight;
    RectSpec track_rect;
    RectSpec fill_rect;
    bool operator==(const ProgressSpec&) const = default;
};

struct GaugeRingSpec {
    std::string id;
    float radius = 1.0f;
    float width = 0.05f;
    bool operator==(const GaugeRingSpec&) const = default;
};

// Held as an optional in GaugeSpec: no ticks at all is a different state from a ticks record with
// these defaults, which has 48 of them.
struct GaugeTicksSpec {
    std::uint32_t count = 48;
    float radius = 1.0f;
    float width = 0.08f;
    float gap_ratio = 0.3f;
    bool operator==(const GaugeTicksSpec&) const = default;
};

struct GaugeNeedleSpec {
    float length = 0.72f;
    float back_length = 0.14f;
    float width = 0.02f;
    bool operator==(const GaugeNeedleSpec&) const = default;
};

struct GaugeReadoutSpec {
    Pair offset{0.0f, 0.0f};
    Pair size{0.5f, 0.25f};
    float digit_scale = 1.0f;
    Pair unit_offset{0.0f, 0.35f};
    float unit_scale = 0.1f;
    bool operator==(const GaugeReadoutSpec&) const = default;
};

// The default sweep of 290 degrees leaves 70 degrees of the circle open. Rings may be an empty
// list, and the three optional parts have to be tested before they are read.
struct GaugeSpec {
    Pair center{0.0f, 0.0f};
    float radius = 1.0f;
    float start_degrees = 225.0f;
    float sweep_degrees = 290.0f;
    GaugeDirection direction = GaugeDirection::Clockwise;
    std::vector<GaugeRingSpec> rings;
    std::optional<GaugeTicksSpec> ticks;
    std::optional<GaugeNeedleSpec> needle;
    std::optional<GaugeReadoutSpec> readout;
    bool operator==(const GaugeSpec&) const = default;
};

// The rectangle defaults to zero size, while the font size defaults to 16, so a record without a
// rectangle still has a usable font size but no area.
struct TextBoxSpec {
    std::string text;
    RectSpec rect;
    TextBoxFit fit = TextBoxFit::None;
    TextBoxAlign align = TextBoxAlign::Center;
    float font_size = 16.0f;
    bool operator==(const TextBoxSpec&) const = default;
};

// ---- node kinds ---------------------------------------------------------------------------------

struct CanvasNode {
    bool operator==(const CanvasNode&) const = default;
};
// Has no fields, like CanvasNode; the type held by the variant is all that tells the two apart.
struct StackNode {
    bool operator==(const StackNode&) const = default;
};
struct RowNode {
    float gap = 0.0f;
    bool operator==(const RowNode&) const = default;
};
struct ColumnNode {
    float gap = 0.0f;
    bool operator==(const ColumnNode&) const = default;
};
// Zero columns and rows are the defaults, so code that divides by either has to test it first.
struct GridNode {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    Pair gap{0.0f, 0.0f};
    bool operator==(const GridNode&) const = default;
};
struct PanelNode {
    PanelSpec panel;
    bool operator==(const PanelNode&) const = default;
};
struct ShapeNode {
    LayoutShapeKind shape = LayoutShapeKind::Rect;
    bool operator==(const ShapeNode&) const = default;
};
struct ProgressNode {
    ProgressSpec progress;
    bool operator==(const ProgressNode&) const = default;
};
struct GaugeNode {
    GaugeSpec gauge;
    bool operator==(const GaugeNode&) const = default;
};
// The payload has a text member too, so the string itself is reached as node.text.text.
struct TextNode {
    TextBoxSpec text;
    bool operator==(const TextNode&) const = default;
};
struct ImageNode {
    std::string asset;
    bool operator==(const ImageNode&) const = default;
};
using LayoutNodeKind = std::variant<CanvasNode, StackNode, RowNode, ColumnNode, GridNode, PanelNode, ShapeNode, ProgressNode,
                                    GaugeNode, TextNode, ImageNode>;

// ---- frames and bounds --------------------------------------------------------------------------

struct FillBounds {
    bool operator==(const FillBounds&) const = default;
};
// A default rectangle is empty, unlike FillBounds, which carries no numbers at all.
struct RectBounds {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const RectBounds&) const = default;
};
// The empty braces matter: they zero the arrays, whose floats would otherwise start with
// indeterminate values.
struct AnchoredBounds {
    Pair anchor_min{};
    Pair anchor_max{};
    Pair offset_min{};
    Pair offset_max{};
    bool operator==(const AnchoredBounds&) const = default;
};
using LayoutBounds = std::variant<FillBounds, RectBounds, AnchoredBounds>;

// The default frame fills, is centred, unrotated and fully opaque. Its size is zero, which is a
// plain default and not a sign that the node is hidden.
struct LayoutFrame {
    LayoutBounds bounds = FillBounds{};
    Pair anchor{0.5f, 0.5f};
    Pair pivot{0.5f, 0.5f};
    Pair offset{0.0f, 0.0f};
    Pair size{0.0f, 0.0f};
    float rotation_degrees = 0.0f;
    float opacity = 1.0f;
    bool operator==(const LayoutFrame&) const = default;
};

// Links to the parent and the children are strings, not pointers, so they survive copying and
// reordering of the node list. The type doesn't keep the two directions in step; whoever edits one
// has to edit the other.
struct LayoutNode {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> parent;
    std::vector<std::string> children;
    LayoutFrame frame;
    bool visible = true;
    std::int32_t z_index = 0;
    // A default node is a CanvasNode, because a variant starts with its first alternative. Putting
    // another kind first would change that default.
    LayoutNodeKind kind;
    bool operator==(const LayoutNode&) const = default;
};

// ---- the layout -------------------------------------------------------------------------------

enum class LayoutFit : std::uint8_t { Contain, Cover, Fill, None };
inline constexpr std::string_view kLayoutFitTexts[] = {"contain", "cover", "fill", "none"};
constexpr json::EnumTable<LayoutFit> enum_table(LayoutFit) { return {"LayoutFit", kLayoutFitTexts}; }

enum class LayoutOrigin : std::uint8_t { TopLeft, Center };
inline constexpr std::string_view kLayoutOriginTexts[] = {"top_left", "center"};
constexpr json::EnumTable<LayoutOrigin> enum_table(LayoutOrigin) { return {"LayoutOrigin", kLayoutOriginTexts}; }

// The default box runs from -1 to 1 on both axes, since -1 + 2 = 1, which puts zero in its middle
// and fits the default Center origin.
struct ViewBox {
    float x = -1.0f;
    float y = -1.0f;
    float width = 2.0f;
    float height = 2.0f;
    bool operator==(const ViewBox&) const = default;
};

// A design value: a number, two to four numbers, a text or a boolean, tried in that order.
struct LayoutTokenValue {
    // The order of the alternatives fixes the index of each form, from 0 for a number to 5 for a
    // boolean. A default token is the number 0.
    std::variant<float, Pair, std::array<float, 3>, std::array<float, 4>, std::string, bool> form;
    bool operator==(const LayoutTokenValue&) const = default;
};

inline constexpr std::string_view kLayoutTokenNoMatch = "data did not match any variant of untagged enum LayoutTokenValue";

// Decides the form from the JSON value itself. That takes a parsed value that can be looked at
// more than once, so the streaming read fails and read_tree does the work.
struct LayoutTokenValueCodec {
    static bool read(json::Reader& r, LayoutTokenValue&) { return r.fail_here("a token is read from a value tree only"); }
    static bool read_tree(json::TreeReader& t, const json::Value& v, LayoutTokenValue& out);
    static void write(json::Writer& w, const LayoutTokenValue& v);
};

struct KelvoLayoutSpec {
    ViewBox view_box;
    LayoutFit fit = LayoutFit::Contain;
    LayoutOrigin origin = LayoutOrigin::Center;
    LayoutInsets safe_area;
    // Sorted by name, so walking the tokens gives the same order whatever order they were added
    // in, and a name can hold one value.
    std::map<std::string, LayoutTokenValue> tokens;
    // Kept in list order. The vector doesn't stop two nodes from having the same id.
    std::vector<LayoutNode> nodes;
    bool operator==(const KelvoLayoutSpec&) const = default;
};

// The pointer's type selects the overload. The tables come back by reference, so they have to
// outlive the calls that return them.
const json::RecordSpec<LayoutInsets>& record_spec(const LayoutInsets*);
const json::RecordSpec<RectSpec>& record_spec(const RectSpec*);
const json::RecordSpec<PanelSpec>& record_spec(const PanelSpec*);
const json::RecordSpec<ProgressSpec>& record_spec(const ProgressSpec*);
const json::RecordSpec<GaugeRingSpec>& record_spec(const GaugeRingSpec*);
const json::RecordSpec<GaugeTicksSpec>& record_spec(const GaugeTicksSpec*);
const json::RecordSpec<GaugeNeedleSpec>& record_spec(const GaugeNeedleSpec*);
const json::RecordSpec<GaugeReadoutSpec>& record_spec(const GaugeReadoutSpec*);
const json::RecordSpec<GaugeSpec>& record_spec(const GaugeSpec*);
const json::RecordSpec<TextBoxSpec>& record_spec(const TextBoxSpec*);
const json::RecordSpec<CanvasNode>& record_spec(const CanvasNode*);
const json::RecordSpec<StackNode>& record_spec(const StackNode*);
const json::RecordSpec<RowNode>& record_spec(const RowNode*);
const json::RecordSpec<ColumnNode>& record_spec(const ColumnNode*);
const json::RecordSpec<GridNode>& record_spec(const GridNode*);
const json::RecordSpec<PanelNode>& record_spec(const PanelNode*);
const json::RecordSpec<ShapeNode>& record_spec(const ShapeNode*);
const json::RecordSpec<ProgressNode>& record_spec(const ProgressNode*);
const json::RecordSpec<GaugeNode>& record_spec(const GaugeNode*);
const json::RecordSpec<TextNode>& record_spec(const TextNode*);
const json::RecordSpec<ImageNode>& record_spec(const ImageNode*);
// Covers the whole variant, while the record_spec overloads above cover one alternative each.
const json::TaggedSpec& tagged_spec(const LayoutNodeKind*);
const json::RecordSpec<FillBounds>& record_spec(const FillBounds*);
const json::RecordSpec<RectBounds>& record_spec(const RectBounds*);
const json::RecordSpec<AnchoredBounds>& record_spec(const AnchoredBounds*);
const json::TaggedSpec& tagged_spec(const LayoutBounds*);
const json::RecordSpec<LayoutFrame>& record_spec(const LayoutFrame*);
const json::RecordSpec<LayoutNode>& record_spec(const LayoutNode*);
const json::RecordSpec<ViewBox>& record_spec(const ViewBox*);
const json::RecordSpec<KelvoLayoutSpec>& record_spec(const KelvoLayoutSpec*);

}  // namespace kelvo::layout

namespace corvanta::json {
// A specialization has to sit in the template's own namespace and be seen before the codec is
// first used for this type. Its functions are inherited from LayoutTokenValueCodec.
template <>
struct Codec<kelvo::layout::LayoutTokenValue> : kelvo::layout::LayoutTokenValueCodec {};
}  // namespace corvanta::json
