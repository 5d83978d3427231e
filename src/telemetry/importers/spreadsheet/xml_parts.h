#pragma once
// The small XML parts of Office Open XML workbooks, read as a stream of events: a document tree
// of a part costs about 64 bytes a node, which a few kilobytes of archive could make millions of.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/importers/xml_events.h"

namespace corvanta::telemetry::spreadsheet {

// Parts list no more than this many sheets, relationships or styles; further ones are left out.
inline constexpr std::size_t kMaxPartEntries = 65'536;

// The Id -> Target map of a relationships part (targets as written).
[[nodiscard]] std::map<std::string, std::string> read_relationships(std::string_view xml);
// The archive's part a workbook relationship targets: "/x" is "x", anything else lies below "xl/".
[[nodiscard]] std::string part_of_target(std::string_view target);

struct SheetEntry {
    std::string name;
    std::string relationship;  // the r:id attribute; empty when absent
};
// The <sheet> elements of a workbook part's first <sheets>.
[[nodiscard]] std::vector<SheetEntry> read_sheet_entries(std::string_view xml);

// For each cell style (<xf> of the first <cellXfs>), whether its number format shows a date or a
// time.
[[nodiscard]] std::vector<bool> read_date_styles(std::string_view xml);

// The text of <t> elements reached from an element through <r> runs only (rich text; phonetic
// runs and anything else left out), fed the events inside that element. `depth` counts open
// elements, the top one's included.
class RunText {
public:
    explicit RunText(int top_depth) : top_(top_depth), chain_(top_depth) {}
    // A start tag (an empty tag holds no text and opens nothing).
    void start(const xml::Event& e, int depth);
    void end(int depth);
    void text(const xml::Event& e, int depth);
    [[nodiscard]] std::string& value() { return out_; }

private:
    int top_;
    int chain_;          // the deepest open element reached through runs only
    int in_t_ = -1;      // depth of the open <t> whose text is taken, or -1
    bool took_ = false;  // that <t> gave its first text
    std::string out_;
};

}  // namespace corvanta::telemetry::spreadsheet
