/*
 * Pulls relationships, sheet entries and date flags out of workbook XML in one forward pass over
 * parser events. The readers share no state; they follow the element depth, so a tag counts only
 * at its expected level, and names are compared by their local part. A SheetEntry's relationship
 * is meant as a key into the map from read_relationships, whose target part_of_target turns into
 * an archive entry name. RunText does no parsing: its caller feeds it tags and text with their
 * depths and then takes value().
 */
#include "telemetry/importers/spreadsheet/xml_parts.h"

#include "telemetry/importers/spreadsheet/workbook.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

using xml::EventKind;

// Calls `element(event, depth)` for every start or empty tag, `depth` counting open elements with
// the tag's own (the root is 1).
template <class F>
void each_element(std::string_view text, F&& element) {
    xml::EventReader reader(text);
    int depth = 0;
    // The callback returns false to stop the walk early. An empty tag is reported one level down
    // but leaves `depth` alone, as no end tag follows to undo it.
    for (xml::Event e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
        if (e.kind == EventKind::Start) {
            ++depth;
            if (!element(e, depth)) return;
        } else if (e.kind == EventKind::Empty) {
            if (!element(e, depth + 1)) return;
        } else if (e.kind == EventKind::End && depth > 0) {
            --depth;
        }
    }
}

}  // namespace

std::map<std::string, std::string> read_relationships(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t seen = 0;
    each_element(text, [&](const xml::Event& e, int depth) {
        if (depth != 2 || xml::local_name(e.name) != "Relationship") return true;
        // A repeated Id overwrites the earlier target. `seen` counts elements rather than map
        // keys, so duplicates use up the limit too.
        out[xml::attribute(e, "Id").value_or("")] = xml::attribute(e, "Target").value_or("");
        return ++seen < kMaxPartEntries;
    });
    return out;
}

std::string part_of_target(std::string_view target) {
    // Both "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" become
    // "xl/worksheets/sheet1.xml".
    return target.starts_with("/") ? std::string(target.substr(1)) : "xl/" + std::string(target);
}

std::vector<SheetEntry> read_sheet_entries(std::string_view text) {
    std::vector<SheetEntry> out;
    // Only the first <sheets> of the root counts.
    enum class In { Before, Sheets, After } in = In::Before;
    int sheets_depth = 0;
    xml::EventReader reader(text);
    int depth = 0;
    for (xml::Event e = reader.next(); e.kind != EventKind::Eof && in != In::After; e = reader.next()) {
        const bool start = e.kind == EventKind::Start, empty = e.kind == EventKind::Empty;
        if (e.kind == EventKind::End) {
            // At an end tag `depth` still includes the closing element, so this comparison must
            // come before the decrement.
            if (in == In::Sheets && depth == sheets_depth) in = In::After;
            if (depth > 0) --depth;
            continue;
        }
        if (!start && !empty) continue;
        const int at = depth + 1;
        if (start) ++depth;
        const std::string_view name = xml::local_name(e.name);
        if (in == In::Before && at == 2 && name == "sheets") {
            // An empty first <sheets/> settles the answer: no sheets, even if another <sheets>
            // follows.
            if (empty) break;
            in = In::Sheets;
            sheets_depth = at;
        } else if (in == In::Sheets && at == sheets_depth + 1 && name == "sheet") {
            SheetEntry s;
            s.name = xml::attribute(e, "name").value_or("");
            xml::for_each_attribute(e.attributes, [&](std::string_view n, std::string_view raw) {
                // Matched by local name, so the prefix bound to the relationships namespace does
                // not matter; "sheetId" is a different local name and does not match.
                if (xml::local_name(n) == "id") s.relationship = xml::attribute_value(raw);
            });
            out.push_back(std::move(s));
            if (out.size() >= kMaxPartEntries) break;
        }
    }
    return out;
}

std::vector<bool> read_date_styles(std::string_view text) {
    std::map<std::uint32_t, bool> custom;
    std::vector<bool> out;
    // The first <numFmts> and the first <cellXfs> of the root count, as elements of depth 2.
    bool formats_done = false, styles_done = false;
    int in_formats = 0, in_styles = 0;  // the depth of the open one, or 0
    xml::EventReader reader(text);
    int depth = 0;
    // Format ids in <xf> order; they are resolved after the loop, and entry i of the result
    // belongs to the i-th <xf>.
    std::vector<std::uint32_t> style_formats;
    for (xml::Event e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
        if (e.kind == EventKind::End) {
            // Closing the section also marks it done, so a second <numFmts> or <cellXfs> is passed
            // over.
            if (in_formats && depth == in_formats) in_formats = 0, formats_done = true;
            if (in_styles && depth == in_styles) in_styles = 0, styles_done = true;
            if (depth > 0) --depth;
            continue;
        }
        if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
        const int at = depth + 1;
        const bool open = e.kind == EventKind::Start;
        if (open) ++depth;
        const std::string_view name = xml::local_name(e.name);
        if (at == 2 && name == "numFmts" && !formats_done && !in_formats) {
            if (open)
                in_formats = at;
            else
                formats_done = true;
        } else if (at == 2 && name == "cellXfs" && !styles_done && !in_styles) {
            if (open)
                in_styles = at;
            else
                styles_done = true;
        } else if (in_formats && at == in_formats + 1 && name == "numFmt" && custom.size() < kMaxPartEntries) {
            custom[xml::unsigned_value(xml::attribute(e, "numFmtId").value_or(""))] =
                is_date_format_code(xml::attribute(e, "formatCode").value_or(""));
        } else if (in_styles && at == in_styles + 1 && name == "xf" && style_formats.size() < kMaxPartEntries) {
            style_formats.push_back(xml::unsigned_value(xml::attribute(e, "numFmtId").value_or("")));
        }
    }
    // Number formats may follow the styles that use them.
    out.reserve(style_formats.size());
    for (const std::uint32_t id : style_formats) {
        const auto it = custom.find(id);
        // A format the workbook defines itself wins over the built-in meaning of the same id.
        out.push_back(it != custom.end() ? it->second : is_date_format_id(id));
    }
    return out;
}

void RunText::start(const xml::Event& e, int depth) {
    // Only direct children of the chain matter. With the top at 3, <r> at 4 moves the chain to 4
    // and its <t> at 5 is taken; a phonetic run at 4 leaves the chain at 3, so its <t> at 5 is
    // ignored.
    if (depth != chain_ + 1) return;
    const std::string_view name = xml::local_name(e.name);
    if (name == "r") {
        chain_ = depth;
    } else if (name == "t") {
        in_t_ = depth;
        took_ = false;
    }
}

void RunText::end(int depth) {
    if (in_t_ == depth) in_t_ = -1;
    // Leaving a run hands the chain back to its parent; the `top_` test keeps it from rising above
    // the element the caller started from.
    if (chain_ == depth && depth > top_) chain_ = depth - 1;
}

void RunText::text(const xml::Event& e, int depth) {
    // Text inside a child of <t> has a greater depth and is skipped, as is a second piece of text
    // in the same <t>.
    if (in_t_ != depth || took_) return;
    // Returns before `took_` is set, so a later non-blank piece of this <t> can still be taken.
    // Blank CDATA is kept.
    if (e.kind != EventKind::Cdata && xml::is_blank(e.raw)) return;  // a document tree drops blank text
    out_ += xml::text_value(e);
    took_ = true;
}

}  // namespace corvanta::telemetry::spreadsheet
