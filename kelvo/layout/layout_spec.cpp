/*
 * Describes the layout document to the JSON layer: which keys each record has, which member each
 * key fills, and which tag names the alternatives of a node's kind and of a frame's bounds. Most
 * of it is tables, built on first use and handed out by reference; the generic codecs do the
 * reading and writing. The one hand-written codec is for token values, which carry no tag and are
 * told apart by the shape of their JSON. The tables nest: the layout holds nodes, a node holds a
 * frame and a kind, and a frame holds its bounds.
 */
#include "kelvo/layout/layout_spec.h"

#include <cmath>

#include "core/numeric.h"

namespace kelvo::layout {

using json::field;
using json::TaggedCodec;
using enum json::Missing;

namespace {

// Serves the alternatives that have no members of their own, such as a canvas node or fill bounds,
// so their field list is empty. Each T gets its own static spec, and the name given on the first
// call for that T is the one kept; a later call with another name would not change it. Call it
// with one fixed name per type.
template <typename T>
const json::RecordSpec<T>& unit_spec(std::string_view name) {
    static const json::RecordSpec<T> spec{name, std::initializer_list<json::FieldSpec<T>>{}, kUnitMember};
    return spec;
}

// Two to four numbers, each narrowed to a 32-bit float.
template <std::size_t N>
bool numbers(const json::Value::Array& a, std::array<float, N>& out) {
    // The length has to match exactly, which lets the caller try one size after another: an array
    // of three is turned down for N = 2 before anything is written.
    if (a.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        // A wrong element may be found after earlier ones were stored: [1, "a"] leaves out[0] = 1
        // and returns false. On false the contents of out mean nothing and the caller has to drop
        // them.
        if (!a[i].is_number()) return false;
        out[i] = corvanta::to_f32(a[i].as_double());
    }
    return true;
}

}  // namespace

// Fills out.form only once a form has matched, so a failed read leaves out as it was. The same
// token may hold any of the forms, and the JSON alone decides which: 12 gives a float, "12" a
// string and [12, 8] a pair. A new form needs a kind or an array length that no present form uses,
// or the two could not be told apart on reading.
bool LayoutTokenValueCodec::read_tree(json::TreeReader& t, const json::Value& v, LayoutTokenValue& out) {
    // The forms are told apart by kind and length alone, so no attempt leaves an error behind.
    if (v.is_number()) {
        out.form = corvanta::to_f32(v.as_double());
        return true;
    }
    if (v.is_string()) {
        out.form = v.as_string();
        return true;
    }
    if (v.is_bool()) {
        out.form = v.as_bool();
        return true;
    }
    if (v.is_array()) {
        const auto& a = v.as_array();
        // Each size has its own local array, so what a failed attempt left behind never reaches
        // out. For [1, 2, 3, 4] the first two attempts stop at the length and the third fills p4.
        // An empty array, a single number in brackets, five numbers or an element that is not a
        // number fit none of them and end in the error.
        Pair p2;
        std::array<float, 3> p3;
        std::array<float, 4> p4;
        if (numbers(a, p2))
            out.form = p2;
        else if (numbers(a, p3))
            out.form = p3;
        else if (numbers(a, p4))
            out.form = p4;
        else
            return t.fail_text(kLayoutTokenNoMatch);
        return true;
    }
    // Null and objects get here, as they are neither scalars nor arrays; they report the same text
    // as an array that does not fit.
    return t.fail_text(kLayoutTokenNoMatch);
}

// Writes the bare value with no tag beside it, since read_tree recovers the form from the kind and
// the length. A number was narrowed to 32 bits when it was read, so what is written is that float
// and not the digits of the source: 0.1 is held as the nearest float.
void LayoutTokenValueCodec::write(json::Writer& w, const LayoutTokenValue& v) {
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            // The choice is made at compile time on the exact type held, so a bool is not written
            // as a number although it would convert to one. The last branch takes the remaining
            // forms, the arrays, and a form added to the variant lands there too: it then needs a
            // json::Codec of its own or the build fails.
            if constexpr (std::is_same_v<F, float>)
                w.f32(f);
            else if constexpr (std::is_same_v<F, std::string>)
                w.string(f);
            else if constexpr (std::is_same_v<F, bool>)
                w.boolean(f);
            else
                json::Codec<F>::write(w, f);
        },
        v.form);
}

// The pattern of all the record tables below. The parameter has no name and is never read: its
// type alone picks the overload, so a null pointer will do. The spec is a function-local static,
// built once on the first call, with threads that arrive together waiting for it; the returned
// reference stays valid until the program's statics are destroyed. Being built on demand, it can
// also be used during the start-up of other files.
const json::RecordSpec<LayoutInsets>& record_spec(const LayoutInsets*) {
    static const json::RecordSpec<LayoutInsets> spec{"LayoutInsets",
                                                     {
                                                         field<&LayoutInsets::left>("left", defaulted),
                                                         field<&LayoutInsets::top>("top", defaulted),
                                                         field<&LayoutInsets::right>("right", defaulted),
                                                         field<&LayoutInsets::bottom>("bottom", defaulted),
                                                     },
                                                     kRecord};
    return spec;
}

// The member pointer and the key are given separately, so renaming a C++ member leaves the JSON
// unchanged, while changing the quoted key makes layouts written with the old one no longer match.
// The `defaulted` mark is the rule for a missing key and is set field by field.
const json::RecordSpec<RectSpec>& record_spec(const RectSpec*) {
    static const json::RecordSpec<RectSpec> spec{"RectSpec",
                                                 {
                                                     field<&RectSpec::center>("center", defaulted),
                                                     field<&RectSpec::size>("size", defaulted),
                                                     field<&RectSpec::radius>("radius", defaulted),
                                                 },
                                                 kRecord};
    return spec;
}

const json::RecordSpec<PanelSpec>& record_spec(const PanelSpec*) {
    static const json::RecordSpec<PanelSpec> spec{"PanelSpec",
                                                  {
                                                      field<&PanelSpec::radius>("radius", defaulted),
                                                      field<&PanelSpec::material>("material", defaulted),
                                                      field<&PanelSpec::padding>("padding", defaulted),
                                                  },
                                                  kRecord};
    return spec;
}

const json::RecordSpec<ProgressSpec>& record_spec(const ProgressSpec*) {
    static const json::RecordSpec<ProgressSpec> spec{"ProgressSpec",
                                                     {
                                                         field<&ProgressSpec::value>("value", defaulted),
                                                         field<&ProgressSpec::direction>("direction", defaulted),
                                                         field<&ProgressSpec::track_rect>("track_rect", defaulted),
                                                         field<&ProgressSpec::fill_rect>("fill_rect", defaulted),
                                                     },
                                                     kRecord};
    return spec;
}

const json::RecordSpec<GaugeRingSpec>& record_spec(const GaugeRingSpec*) {
    static const json::RecordSpec<GaugeRingSpec> spec{"GaugeRingSpec",
                                                      {
                                                          field<&GaugeRingSpec::id>("id", defaulted),
                                                          field<&GaugeRingSpec::radius>("radius", defaulted),
                                                          field<&GaugeRingSpec::width>("width", defaulted),
                                                      },
                                                      kRecord};
    return spec;
}

const json::RecordSpec<GaugeTicksSpec>& record_spec(const GaugeTicksSpec*) {
    static const json::RecordSpec<GaugeTicksSpec> spec{"GaugeTicksSpec",
                                                       {
                                                           field<&GaugeTicksSpec::count>("count", defaulted),
                                                           field<&GaugeTicksSpec::radius>("radius", defaulted),
                                                           field<&GaugeTicksSpec::width>("width", defaulted),
                                                           field<&GaugeTicksSpec::gap_ratio>("gap_ratio", defaulted),
                                                       },
                                                       kRecord};
    return spec;
}

const json::RecordSpec<GaugeNeedleSpec>& record_spec(const GaugeNeedleSpec*) {
    static const json::RecordSpec<GaugeNeedleSpec> spec{"GaugeNeedleSpec",
                                                        {
                                                            field<&GaugeNeedleSpec::length>("length", defaulted),
                                                            field<&GaugeNeedleSpec::back_length>("back_length", defaulted),
                                                            field<&GaugeNeedleSpec::width>("width", defaulted),
                                                        },
                                                        kRecord};
    return spec;
}

const json::RecordSpec<GaugeReadoutSpec>& record_spec(const GaugeReadoutSpec*) {
    static const json::RecordSpec<GaugeReadoutSpec> spec{"GaugeReadoutSpec",
                                                         {
                                                             field<&GaugeReadoutSpec::offset>("offset", defaulted),
                                                             field<&GaugeReadoutSpec::size>("size", defaulted),
                                                             field<&GaugeReadoutSpec::digit_scale>("digit_scale", defaulted),
                                                             field<&GaugeReadoutSpec::unit_offset>("unit_offset", defaulted),
                                                             field<&GaugeReadoutSpec::unit_scale>("unit_scale", defaulted),
                                                         },
                                                         kRecord};
    return spec;
}

// All the fields are marked `defaulted`, the ticks, needle and readout included, as are the fields
// in the tables of those parts above. The rule for missing keys is therefore the same at each
// level, and a field added at one level should be given its mark on purpose.
const json::RecordSpec<GaugeSpec>& record_spec(const GaugeSpec*) {
    static const json::RecordSpec<GaugeSpec> spec{"GaugeSpec",
                                                  {
                                                      field<&GaugeSpec::center>("center", defaulted),
                                                      field<&GaugeSpec::radius>("radius", defaulted),
                                                      field<&GaugeSpec::start_degrees>("start_degrees", defaulted),
                                                      field<&GaugeSpec::sweep_degrees>("sweep_degrees", defaulted),
                                                      field<&GaugeSpec::direction>("direction", defaulted),
                                                      field<&GaugeSpec::rings>("rings", defaulted),
                                                      field<&GaugeSpec::ticks>("ticks", defaulted),
                                                      field<&GaugeSpec::needle>("needle", defaulted),
                                                      field<&GaugeSpec::readout>("readout", defaulted),
                                                  },
                                                  kRecord};
    return spec;
}

const json::RecordSpec<TextBoxSpec>& record_spec(const TextBoxSpec*) {
    static const json::RecordSpec<TextBoxSpec> spec{"TextBoxSpec",
                                                    {
                                                        field<&TextBoxSpec::text>("text", defaulted),
                                                        field<&TextBoxSpec::rect>("rect", defaulted),
                                                        field<&TextBoxSpec::fit>("fit", defaulted),
                                                        field<&TextBoxSpec::align>("align", defaulted),
                                                        field<&TextBoxSpec::font_size>("font_size", defaulted),
                                                    },
                                                    kRecord};
    return spec;
}

// A canvas has nothing to store beyond its tag, so {"type": "canvas"} describes the kind in full.
// The stack below is the same.
const json::RecordSpec<CanvasNode>& record_spec(const CanvasNode*) {
    return unit_spec<CanvasNode>("variant LayoutNodeKind::Canvas");
}
const json::RecordSpec<StackNode>& record_spec(const StackNode*) { return unit_spec<StackNode>("variant LayoutNodeKind::Stack"); }

// From here to the image node the tables describe the payload of one node kind each. Their fields
// do not carry the `defaulted` mark of the records above, so a missing key here does not fall
// under that rule. The tag is not listed among the fields: it belongs to the tagged spec of
// LayoutNodeKind.
const json::RecordSpec<RowNode>& record_spec(const RowNode*) {
    static const json::RecordSpec<RowNode> spec{"variant LayoutNodeKind::Row", {field<&RowNode::gap>("gap")}, kRecord};
    return spec;
}

const json::RecordSpec<ColumnNode>& record_spec(const ColumnNode*) {
    static const json::RecordSpec<ColumnNode> spec{"variant LayoutNodeKind::Column", {field<&ColumnNode::gap>("gap")}, kRecord};
    return spec;
}

const json::RecordSpec<GridNode>& record_spec(const GridNode*) {
    static const json::RecordSpec<GridNode> spec{"variant LayoutNodeKind::Grid",
                                                 {
                                                     field<&GridNode::columns>("columns"),
                                                     field<&GridNode::rows>("rows"),
                                                     field<&GridNode::gap>("gap"),
                                                 },
                                                 kRecord};
    return spec;
}

// The payload sits under one key that repeats the tag's word: "panel" is both the value of "type"
// and the key that holds the panel's data. Shape, progress, gauge and text nodes follow the same
// form.
const json::RecordSpec<PanelNode>& record_spec(const PanelNode*) {
    static const json::RecordSpec<PanelNode> spec{"variant LayoutNodeKind::Panel", {field<&PanelNode::panel>("panel")}, kRecord};
    return spec;
}

const json::RecordSpec<ShapeNode>& record_spec(const ShapeNode*) {
    static const json::RecordSpec<ShapeNode> spec{"variant LayoutNodeKind::Shape", {field<&ShapeNode::shape>("shape")}, kRecord};
    return spec;
}

const json::RecordSpec<ProgressNode>& record_spec(const ProgressNode*) {
    static const json::RecordSpec<ProgressNode> spec{
        "variant LayoutNodeKind::Progress", {field<&ProgressNode::progress>("progress")}, kRecord};
    return spec;
}

const json::RecordSpec<GaugeNode>& record_spec(const GaugeNode*) {
    static const json::RecordSpec<GaugeNode> spec{"variant LayoutNodeKind::Gauge", {field<&GaugeNode::gauge>("gauge")}, kRecord};
    return spec;
}

const json::RecordSpec<TextNode>& record_spec(const TextNode*) {
    static const json::RecordSpec<TextNode> spec{"variant LayoutNodeKind::Text", {field<&TextNode::text>("text")}, kRecord};
    return spec;
}

// The one single-key kind whose key differs from its tag: the type is "image", but the value is
// stored under "asset".
const json::RecordSpec<ImageNode>& record_spec(const ImageNode*) {
    static const json::RecordSpec<ImageNode> spec{"variant LayoutNodeKind::Image", {field<&ImageNode::asset>("asset")}, kRecord};
    return spec;
}

// The list holds names and no types, so nothing here but its order links a tag to its kind:
// "canvas" is entry 0, "row" entry 2 and "image" entry 10. The order is that of the record tables
// above. A new kind needs both a name in its proper place here and a record table of its own.
const json::TaggedSpec& tagged_spec(const LayoutNodeKind*) {
    // Static like the spec, so the names live at least as long as a spec that may refer to them
    // instead of copying them.
    static constexpr std::string_view names[] = {"canvas", "stack",    "row",   "column", "grid", "panel",
                                                 "shape",  "progress", "gauge", "text",   "image"};
    static const json::TaggedSpec spec{"LayoutNodeKind", "type", names};
    return spec;
}

const json::RecordSpec<FillBounds>& record_spec(const FillBounds*) { return unit_spec<FillBounds>("variant LayoutBounds::Fill"); }

// A rectangle given by one corner and its extent; none of its four numbers is marked `defaulted`,
// unlike the center and size of RectSpec.
const json::RecordSpec<RectBounds>& record_spec(const RectBounds*) {
    static const json::RecordSpec<RectBounds> spec{"variant LayoutBounds::Rect",
                                                   {
                                                       field<&RectBounds::x>("x"),
                                                       field<&RectBounds::y>("y"),
                                                       field<&RectBounds::width>("width"),
                                                       field<&RectBounds::height>("height"),
                                                   },
                                                   kRecord};
    return spec;
}

// Four separate members, two for the minimum side and two for the maximum. The table only maps
// them: it does not check that a minimum lies below its maximum.
const json::RecordSpec<AnchoredBounds>& record_spec(const AnchoredBounds*) {
    static const json::RecordSpec<AnchoredBounds> spec{"variant LayoutBounds::Anchored",
                                                       {
                                                           field<&AnchoredBounds::anchor_min>("anchor_min"),
                                                           field<&AnchoredBounds::anchor_max>("anchor_max"),
                                                           field<&AnchoredBounds::offset_min>("offset_min"),
                                                           field<&AnchoredBounds::offset_max>("offset_max"),
                                                       },
                                                       kRecord};
    return spec;
}

// The tag key is "type", as for node kinds, but the two do not meet: a frame keeps its bounds
// under a key of their own, so this tag is read inside that nested object. The order follows the
// three tables above.
const json::TaggedSpec& tagged_spec(const LayoutBounds*) {
    static constexpr std::string_view names[] = {"fill", "rect", "anchored"};
    static const json::TaggedSpec spec{"LayoutBounds", "type", names};
    return spec;
}

// The codec for bounds is named outright because the member is one of several alternatives and has
// to go through its tag; the other members use the codec that `field` picks for their type. As all
// seven fields are marked `defaulted`, a frame can name just what it changes, such as {"opacity":
// 0.5}.
const json::RecordSpec<LayoutFrame>& record_spec(const LayoutFrame*) {
    static const json::RecordSpec<LayoutFrame> spec{
        "LayoutFrame",
        {
            field<&LayoutFrame::bounds, TaggedCodec<LayoutBounds>>("bounds", defaulted),
            field<&LayoutFrame::anchor>("anchor", defaulted),
            field<&LayoutFrame::pivot>("pivot", defaulted),
            field<&LayoutFrame::offset>("offset", defaulted),
            field<&LayoutFrame::size>("size", defaulted),
            field<&LayoutFrame::rotation_degrees>("rotation_degrees", defaulted),
            field<&LayoutFrame::opacity>("opacity", defaulted),
        },
        kRecord};
    return spec;
}

// The kind is a merged field, under the same "type" key as its tagged spec: its tag and payload
// share the node's own object, as in {"id": "a", "type": "row", "gap": 8}, where "gap" belongs to
// the row. A payload key of a new kind must therefore differ from the node's own keys, such as
// "name", "frame" or "children"; none of the present ones clash. The id, like the kind, is not
// marked `defaulted`. This is also the one table here built with kMapRecord instead of kRecord.
const json::RecordSpec<LayoutNode>& record_spec(const LayoutNode*) {
    static const json::RecordSpec<LayoutNode> spec{"LayoutNode",
                                                   {
                                                       field<&LayoutNode::id>("id"),
                                                       field<&LayoutNode::name>("name", defaulted),
                                                       field<&LayoutNode::parent>("parent", defaulted),
                                                       field<&LayoutNode::children>("children", defaulted),
                                                       field<&LayoutNode::frame>("frame", defaulted),
                                                       field<&LayoutNode::visible>("visible", defaulted),
                                                       field<&LayoutNode::z_index>("z_index", defaulted),
                                                       json::merged_field<&LayoutNode::kind, TaggedCodec<LayoutNodeKind>>("type"),
                                                   },
                                                   kMapRecord};
    return spec;
}

// No field is marked `defaulted` here, although the layout's own "view_box" key is: the mark
// covers a box left out as a whole, not one with some of its four numbers missing.
const json::RecordSpec<ViewBox>& record_spec(const ViewBox*) {
    static const json::RecordSpec<ViewBox> spec{"ViewBox",
                                                {
                                                    field<&ViewBox::x>("x"),
                                                    field<&ViewBox::y>("y"),
                                                    field<&ViewBox::width>("width"),
                                                    field<&ViewBox::height>("height"),
                                                },
                                                kRecord};
    return spec;
}

// The root of the document, from which the other tables are reached. Its keys are all marked
// `defaulted`, so the rule for missing keys covers even "nodes". The table only maps keys to
// members: whether the nodes' "parent" and "children" agree with each other is not checked here.
const json::RecordSpec<KelvoLayoutSpec>& record_spec(const KelvoLayoutSpec*) {
    static const json::RecordSpec<KelvoLayoutSpec> spec{"KelvoLayoutSpec",
                                                        {
                                                            field<&KelvoLayoutSpec::view_box>("view_box", defaulted),
                                                            field<&KelvoLayoutSpec::fit>("fit", defaulted),
                                                            field<&KelvoLayoutSpec::origin>("origin", defaulted),
                                                            field<&KelvoLayoutSpec::safe_area>("safe_area", defaulted),
                                                            field<&KelvoLayoutSpec::tokens>("tokens", defaulted),
                                                            field<&KelvoLayoutSpec::nodes>("nodes", defaulted),
                                                        },
                                                        kRecord};
    return spec;
}

}  // namespace kelvo::layout
