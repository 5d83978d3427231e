/*
 * Turns parameter values into display text and writes the values in force back into a copy of a
 * document. Both text functions visit a variant and send each floating-point number through the
 * same formatter, so a number reads alike whether it comes from a resolved or a stored value. The
 * snapshot function first has the runtime configuration resolve the overrides, then matches each
 * resolved parameter to its place in the copy by system id and parameter id.
 */
#include "kelvo/overlay_dsl/value_text.h"

#include <cmath>

#include "core/text_helpers.h"

namespace kelvo::overlay_dsl {
namespace {

// Puts the separator before every part but the first, so an empty list gives an empty string and a
// single part stands alone.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ", ";
        out += parts[i];
    }
    return out;
}

}  // namespace

std::string format_parameter_number(double x) {
    // NaN and infinity are handled first because the whole-number test below has no meaning for
    // them.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string text;
    // Measures the distance to the truncated value, so 2.0000001 takes this branch while 2.9999999
    // does not; the latter is formatted as "3.000" below and still ends as "3".
    if (std::fabs(x - std::trunc(x)) < 1e-6) {
        text = corvanta::fixed(x, 0);
    } else {
        // Zeros go before the point: 2.5 becomes "2.500", then "2.5"; 0.0001 becomes "0.000", then
        // "0.", then "0".
        text = corvanta::fixed(x, 3);
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") return "0";  // a value that rounds to zero has no sign
    return text;
}

std::string resolved_value_text(const RuntimeParameterValue& value) {
    struct Text {
        std::string operator()(double d) const { return format_parameter_number(d); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const std::vector<double>& v) const {
            std::vector<std::string> parts;
            for (double d : v) parts.push_back(format_parameter_number(d));
            return join(parts);
        }
    };
    return std::visit(Text{}, value.value);
}

std::string parameter_value_text(const ParameterValue& value) {
    struct Text {
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return format_parameter_number(d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const ParameterValue::List& list) const {
            std::vector<std::string> parts;
            // Nested lists recurse and are joined without brackets, so [1, [2, 3]] reads "1, 2,
            // 3".
            for (const auto& item : list) parts.push_back(parameter_value_text(item));
            return join(parts);
        }
        std::string operator()(const ParameterValue::Map& map) const {
            return compact_json(ParameterValue{map});  // empty when the writer fails
        }
    };
    return std::visit(Text{}, value.value);
}

tl::expected<OverlayDslDocument, OverlayDslValidationError> document_with_current_values(const OverlayDslDocument& document,
                                                                                         const ParameterOverrides& overrides) {
    auto config = build_runtime_config(document, {}, overrides);
    // A failed resolution is handed to the caller with its error, before the document is copied.
    if (!config) return tl::unexpected(std::move(config.error()));
    OverlayDslDocument copy = document;
    for (const auto& resolved : config->parameters) {
        // A parameter without a system id belongs to the document's own list. With one, only that
        // system's list is searched, because the same parameter id may occur in several places.
        std::vector<OverlayParameter>* list = &copy.parameters;
        if (resolved.system_id) {
            list = nullptr;
            for (auto& s : copy.systems) {
                if (s.id == *resolved.system_id) {
                    list = &s.parameters;
                    break;
                }
            }
        }
        // No system in the copy has this id, so there is nothing to write to.
        if (!list) continue;
        for (auto& p : *list) {
            if (p.id == resolved.id) {
                // Only the default changes, and only on the first parameter with this id.
                p.default_value = resolved.value.to_parameter_value();
                break;
            }
        }
    }
    return copy;
}

}  // namespace kelvo::overlay_dsl
