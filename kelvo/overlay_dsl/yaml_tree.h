#pragma once
// A YAML text as a JSON value tree, so YAML documents go through the same checks and readers as
// JSON ones. Plain scalars are typed by the YAML 1.2 core schema; quoted scalars stay texts.
#include <string>
#include <string_view>

#include "core/json/value.h"
#include "core/result.h"

namespace kelvo::overlay_dsl {

struct YamlTreeError {
    enum class Stage { Parse, Normalize };
    Stage stage = Stage::Parse;
    std::string message;
};

// Limits of the conversion: aliases are expanded, so a small text can stand for a huge tree.
inline constexpr std::size_t kYamlMaxDepth = 128;
inline constexpr std::size_t kYamlMaxNodes = 1'000'000;
// Text of scalars, keys and tags once every alias is repeated: no more than the largest document
// file could spell out, so a small file of anchors of anchors cannot stand for gigabytes.
inline constexpr std::size_t kYamlMaxExpandedBytes = 16u * 1024u * 1024u;

// "document expands to more than 16 MB of text once its aliases are repeated": a text past
// kYamlMaxExpandedBytes, refused by the conversion below or by whoever measured it first.
std::string expanded_too_far_text();

// What the first document of a YAML text stands for, read from its events without building
// anything: the aliases it names and the text of its scalars and tags once every alias is
// repeated (saturating), as the conversion below counts them.
struct YamlMeasure {
    std::size_t aliases = 0;
    std::size_t expanded_bytes = 0;
};
// The parse error of a text the YAML library cannot read.
tl::expected<YamlMeasure, YamlTreeError> measure_yaml(std::string_view text);

// One YAML document (a text with several is refused) converted to a value tree.
tl::expected<corvanta::json::Value, YamlTreeError> yaml_to_tree(std::string_view text);

}  // namespace kelvo::overlay_dsl
