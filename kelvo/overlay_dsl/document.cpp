/*
 * Defines the document's special members, the JSON field tables of the document, its metadata and
 * its transition presets, and the removal of nulls from a value tree. The tables drive both
 * reading and writing, so a member without an entry is neither loaded nor saved. Their order is
 * also the order of keys in the compact text behind the preset fingerprint. drop_null_members
 * works on a finished tree and leaves that text alone.
 */
#include "kelvo/overlay_dsl/document.h"

#include "core/nothrow_movable.h"

namespace kelvo::overlay_dsl {

namespace {
// The moves stay what they were when the compiler declared them: noexcept because every member's are.
using D = OverlayDslDocument;
// The move operations are declared noexcept, so a member whose move threw would end the program;
// this stops the build instead. Only the members listed are checked, so a new one has to be added
// by hand.
static_assert(corvanta::core::nothrow_movable<decltype(D::schema_version), decltype(D::metadata), decltype(D::assets),
                                              decltype(D::parameters), decltype(D::transitions), decltype(D::layers),
                                              decltype(D::timelines), decltype(D::systems), decltype(D::layout)>);
}  // namespace

// Defaulted bodies still work member by member, so a new member is copied, moved and compared
// without an edit here. Its table entry and its place in the assertion above are not automatic.
OverlayDslDocument::OverlayDslDocument() = default;
OverlayDslDocument::OverlayDslDocument(const OverlayDslDocument&) = default;
OverlayDslDocument::OverlayDslDocument(OverlayDslDocument&&) noexcept = default;
OverlayDslDocument& OverlayDslDocument::operator=(const OverlayDslDocument&) = default;
OverlayDslDocument& OverlayDslDocument::operator=(OverlayDslDocument&&) noexcept = default;
OverlayDslDocument::~OverlayDslDocument() = default;
// Lists compare element by element in order, so two documents with the same layers in another
// order are unequal.
bool OverlayDslDocument::operator==(const OverlayDslDocument&) const = default;

using json::field;
using enum json::Missing;

const json::RecordSpec<OverlayMetadata>& record_spec(const OverlayMetadata*) {
    // Only name has no Missing marker. tags is a plain list, while the other defaulted members are
    // optionals that start empty.
    static const json::RecordSpec<OverlayMetadata> spec{"OverlayMetadata",
                                                        {
                                                            field<&OverlayMetadata::name>("name"),
                                                            field<&OverlayMetadata::description>("description", defaulted),
                                                            field<&OverlayMetadata::author>("author", defaulted),
                                                            field<&OverlayMetadata::created_with>("created_with", defaulted),
                                                            field<&OverlayMetadata::tags>("tags", defaulted),
                                                            field<&OverlayMetadata::thumbnail>("thumbnail", defaulted),
                                                            field<&OverlayMetadata::picker_group>("picker_group", defaulted),
                                                        },
                                                        kRecord};
    return spec;
}

const json::RecordSpec<TransitionPreset>& record_spec(const TransitionPreset*) {
    // easing has no marker, unlike name, and its own type supplies the form it takes in JSON.
    static const json::RecordSpec<TransitionPreset> spec{"TransitionPreset",
                                                         {
                                                             field<&TransitionPreset::id>("id"),
                                                             field<&TransitionPreset::name>("name", defaulted),
                                                             field<&TransitionPreset::easing>("easing"),
                                                         },
                                                         kRecord};
    return spec;
}

const json::RecordSpec<OverlayDslDocument>& record_spec(const OverlayDslDocument*) {
    // schema_version and metadata stand without a marker; the other members are defaulted, and in
    // a new document they are empty lists or an empty optional. Moving or inserting an entry
    // alters the compact text of every document, and with it the fingerprint.
    static const json::RecordSpec<OverlayDslDocument> spec{"OverlayDslDocument",
                                                           {
                                                               field<&OverlayDslDocument::schema_version>("schema_version"),
                                                               field<&OverlayDslDocument::metadata>("metadata"),
                                                               field<&OverlayDslDocument::assets>("assets", defaulted),
                                                               field<&OverlayDslDocument::parameters>("parameters", defaulted),
                                                               field<&OverlayDslDocument::transitions>("transitions", defaulted),
                                                               field<&OverlayDslDocument::layers>("layers", defaulted),
                                                               field<&OverlayDslDocument::timelines>("timelines", defaulted),
                                                               field<&OverlayDslDocument::systems>("systems", defaulted),
                                                               field<&OverlayDslDocument::layout>("layout", defaulted),
                                                           },
                                                           kRecord};
    return spec;
}

// Walks the tree in place and recurses once per nesting level. A null passed in as the root stays
// null, since only an object's members are removed.
void drop_null_members(json::Value& v) {
    if (v.is_array()) {
        // Array items are visited but not removed, because that would shift the positions of those
        // after them: [null, {"x":null}] becomes [null, {}].
        for (auto& item : v.as_array()) drop_null_members(item);
    } else if (v.is_object()) {
        auto& members = v.as_object();
        // Nulls go first, in a pass of their own, so the loop below runs over a list that no
        // longer changes. An object emptied this way stays: {"a":{"b":null}} becomes {"a":{}}.
        members.erase_if([](const json::Member& m) { return m.value.is_null(); });
        for (auto& m : members) drop_null_members(m.value);
    }
}

}  // namespace kelvo::overlay_dsl
