/*
 * Builds the message text of a tree-reading error from the parts recorded in pending_.
 */
#include "core/json/tree_reader.h"

#include "core/json/value.h"

namespace corvanta::json {

// Const because error() calls it; it changes only mutable state. Clearing pending_ makes a
// repeated call harmless: it meets None and keeps the message already there, including one set
// directly by fail().
void TreeReader::compose() const {
    const Pending p = pending_;
    pending_ = Pending{};
    switch (p.kind) {
        case Kind::None: return;
        case Kind::Text: error_.message = std::string(p.text); return;
        // The found value is described only now, so it must still be alive at this point.
        case Kind::Type: error_.message = invalid_type(p.found->describe(), p.expected); return;
        case Kind::Value: error_.message = invalid_value(p.found->describe(), p.expected); return;
        case Kind::ValueWords: error_.message = invalid_value(p.text, p.expected); return;
        case Kind::Length: error_.message = invalid_length(p.n, p.expected); return;
        case Kind::Missing: error_.message = missing_field(p.text); return;
        case Kind::Duplicate: error_.message = duplicate_field(p.text); return;
        case Kind::UnknownField: error_.message = unknown_field(p.text, p.names); return;
        case Kind::UnknownVariant: error_.message = unknown_variant(p.text, p.names); return;
    }
}

}  // namespace corvanta::json
