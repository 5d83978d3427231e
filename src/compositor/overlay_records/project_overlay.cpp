/*
 * Reads and writes the overlay section of a project. Both readers first fill an intermediate
 * record through section_spec, in which the two Kelvo lists are still plain values beside the text
 * of the entries the JSON parser refused. Once that record is complete, finish moves it into the
 * ProjectOverlay, reads the lists and adds the refused texts to their set-aside entries. To cut
 * such an entry out of the file, end_of_value finds where it ends without interpreting it. Writing
 * takes another path: the keys are put out by hand, and an empty Kelvo list gets no key.
 */
#include "compositor/overlay_records/project_overlay.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compositor/overlay_records/kelvo_raw_entry.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "compositor/style_records/value_codecs.h"
#include "core/json/json.h"
#include "core/log.h"

namespace corvanta::compositor::overlay_records {

namespace {

using project::AspectRatio;
using compositor::style::LenientF32;
using json::field;
using enum json::Missing;
using enum json::Written;

// The end of the JSON value at `at`, judged by the grammar alone: numbers of any size and escapes
// of any code unit pass (the entry's own reading judges those), any depth; none when the text is
// not a well-formed value.
std::optional<std::size_t> end_of_value(std::string_view t, std::size_t at) {
    // The lambdas below share this index and move it past what they accept. A string, number or
    // key that fails leaves it part way, which does no harm because the scan then ends with none.
    std::size_t i = at;
    const auto digit = [&] { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    const auto digits = [&] {
        if (!digit()) return false;
        while (digit()) ++i;
        return true;
    };
    const auto ws = [&] {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    };
    const auto string = [&] {  // at '"'
        for (++i; i < t.size(); ++i) {
            const auto c = static_cast<unsigned char>(t[i]);
            if (c == '"') return ++i, true;
            // A raw control character, such as a line feed inside the quotes, is refused; JSON
            // allows it only as an escape.
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (++i >= t.size()) return false;
            if (t[i] == 'u') {
                for (int k = 0; k < 4; ++k)
                    if (++i >= t.size() || std::string_view("0123456789abcdefABCDEF").find(t[i]) == std::string_view::npos)
                        return false;
            } else if (std::string_view("\"\\/bfnrt").find(t[i]) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    };
    const auto number = [&] {
        if (i < t.size() && t[i] == '-') ++i;
        // A leading zero stands alone. In [012] the number ends after the 0, and the 1 left over
        // is neither a comma nor the closing bracket, so the list is refused.
        if (i < t.size() && t[i] == '0')
            ++i;
        else if (!digits())
            return false;
        if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
            if (!digits()) return false;
        }
        return true;
    };
    // Moves the index only on a match, so the three words can be tried one after another at the
    // same place.
    const auto word = [&](std::string_view w) { return t.substr(i, w.size()) == w ? (i += w.size(), true) : false; };
    const auto key = [&] {  // a member's key and its ':'
        ws();
        if (i >= t.size() || t[i] != '"' || !string()) return false;
        ws();
        return i < t.size() && t[i] == ':' ? (++i, true) : false;
    };
    // A vector in place of recursion: nesting depth costs heap memory and cannot exhaust the call
    // stack.
    std::vector<char> open;  // the closing brackets still owed
    for (;;) {
        ws();
        if (i >= t.size()) return std::nullopt;
        const char c = t[i];
        if (c == '[' || c == '{') {
            const char close = c == '[' ? ']' : '}';
            ++i;
            ws();
            // An empty [] or {} is already a whole value and goes straight to the closing loop.
            // Otherwise its bracket is pushed and the scan starts again at the first element,
            // where a closing bracket is no longer accepted; this is also why [1,] gives none.
            if (i < t.size() && t[i] == close) {
                ++i;
            } else {
                if (c == '{' && !key()) return std::nullopt;
                open.push_back(close);
                continue;
            }
        } else if (c == '"') {
            if (!string()) return std::nullopt;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            if (!number()) return std::nullopt;
        } else if (!word("true") && !word("false") && !word("null")) {
            return std::nullopt;
        }
        // After a value: close what it ends, or go on to the next element or member.
        for (;;) {
            // With nothing left open the value is complete, and the index stands right behind it,
            // before any comma of a surrounding list. For [1,{"a":2}] scanned from 0, the } pops
            // once, the ] pops again, and the next pass returns 11.
            if (open.empty()) return i;
            ws();
            if (i < t.size() && t[i] == open.back()) {
                ++i;
                open.pop_back();
                continue;
            }
            if (i >= t.size() || t[i] != ',') return std::nullopt;
            ++i;
            // In an object the next key and its colon are taken here, so the outer loop finds a
            // value next in both kinds of container.
            if (open.back() == '}' && !key()) return std::nullopt;
            break;
        }
    }
}

// Past one value that does not parse: by its grammar, else the reader's own error.
bool skip_unparsed(json::Reader& r, std::size_t start) {
    // Back to the start of the value, so that skip_value goes over the same text and reports its
    // error when the grammar finds no end.
    r.skip_to(start);
    const auto end = end_of_value(r.text(), start);
    if (!end) return r.skip_value();
    r.skip_to(*end);
    return true;
}

// A Kelvo list as it stands in the file: the entries that parse, in a list value, and the text of
// each that does not (with the parser's reason), so that one bad entry never fails the project.
struct KelvoListText {
    json::Value value;
    std::vector<std::pair<std::string, std::string>> unparsed;  // (entry text, reason)
};

// Takes a JSON value of any kind, so a Kelvo key holding something other than a list does not fail
// the section; only malformed text can.
struct KelvoListCodec {
    static bool read(json::Reader& r, KelvoListText& out) {
        if (r.peek_ws() != '[') {
            // Not a list: read as a value (the list reader ignores it); one that does not parse
            // is skipped, and the list is empty.
            const std::size_t start = r.position();
            // The trial read runs on a branch: its failure stays in b, and r can still be moved on
            // from start.
            json::Reader b = r.branch(start);
            if (json::read_value(b, out.value)) {
                r.skip_to(b.position());
                return true;
            }
            // Drops whatever the failed read may have left in the value.
            out.value = json::Value();
            return skip_unparsed(r, start);
        }
        if (!r.enter()) return false;
        json::Value::Array items;
        bool first = true;
        for (;;) {
            // Negative is an error in the list itself, zero its end; otherwise another element
            // follows.
            const int k = r.next_element(first);
            if (k < 0) return false;
            if (k == 0) break;
            r.skip_ws();
            const std::size_t start = r.position();
            // Each entry is parsed on its own reader; the list itself only has to be well formed.
            json::Reader b = r.branch(start);
            json::Value v;
            if (json::read_value(b, v)) {
                items.push_back(std::move(v));
                r.skip_to(b.position());
                continue;
            }
            if (!skip_unparsed(r, start)) return false;
            // The reader now stands behind the entry, so the slice from start is its exact text
            // without leading whitespace. Given three entries of which the second is well formed
            // but refused by read_value, items holds the first and third, and unparsed the second.
            // The reason comes from b, the reader that met the error.
            out.unparsed.emplace_back(std::string(r.text().substr(start, r.position() - start)), b.error().to_string());
        }
        r.leave();
        out.value = json::Value(std::move(items));
        return true;
    }
    // A tree holds values that have already been parsed, so unparsed stays empty on this route.
    static bool read_tree(json::TreeReader&, const json::Value& v, KelvoListText& out) {
        out.value = v;
        return true;
    }
    static void write(json::Writer& w, const KelvoListText& v) { json::write_value(w, v.value); }
};

// Moves each refused text into the list as a raw entry, behind those already set aside. Its former
// place among the other entries is not kept, and the strings in unparsed are left moved from.
template <typename List>
void keep_unparsed(List& list, std::vector<std::pair<std::string, std::string>>& unparsed, std::string_view what) {
    for (auto& [text, reason] : unparsed) {
        log::warn("project", "{} left out: its value does not read: {}", what, reason);
        list.set_aside.push_back(raw_entry(std::move(text)));
    }
}

// The section as it stands in the file; the Kelvo lists are kept as values until the section is
// complete, then read leniently.
struct OverlaySectionFile {
    compositor::layout::OverlayLayout layout;
    std::map<AspectRatio, AspectLayout> aspect_layouts;
    AspectRatio active_aspect = AspectRatio::Original;
    compositor::style::OverlayStyles styles;
    KelvoListText kelvo_overlays;
    KelvoListText kelvo_timeline_clips;
};

const json::RecordSpec<OverlaySectionFile>& section_spec() {
    using S = OverlaySectionFile;
    // Built on the first call and shared by both readers. Each row is defaulted, so a section may
    // lack any of these keys.
    static const json::RecordSpec<S> spec{"ProjectOverlay",
                                          {
                                              always_field<&S::layout>("layout", defaulted),
                                              field<&S::aspect_layouts>("aspect_layouts", defaulted),
                                              field<&S::active_aspect>("active_aspect", defaulted),
                                              field<&S::styles>("styles", defaulted),
                                              field<&S::kelvo_overlays, KelvoListCodec>("kelvo_overlays", defaulted),
                                              field<&S::kelvo_timeline_clips, KelvoListCodec>("kelvo_timeline_clips", defaulted),
                                          }};
    return spec;
}

// For each list the order matters: the assignment replaces the whole list, so the refused texts
// have to be added after it or they would be lost.
void finish(OverlaySectionFile&& file, ProjectOverlay& out) {
    out.layout = std::move(file.layout);
    out.aspect_layouts = std::move(file.aspect_layouts);
    out.active_aspect = file.active_aspect;
    out.styles = std::move(file.styles);
    out.kelvo_overlays = read_kelvo_overlays(std::move(file.kelvo_overlays.value));
    keep_unparsed(out.kelvo_overlays, file.kelvo_overlays.unparsed, "Kelvo overlay");
    out.kelvo_timeline_clips = read_kelvo_timeline_clips(std::move(file.kelvo_timeline_clips.value));
    keep_unparsed(out.kelvo_timeline_clips, file.kelvo_timeline_clips.unparsed, "Kelvo timeline clip");
}

}  // namespace

const json::RecordSpec<CropRegion>& record_spec(const CropRegion*) {
    static const json::RecordSpec<CropRegion> spec{"CropRegion",
                                                   {
                                                       field<&CropRegion::offset_x, LenientF32>("offset_x"),
                                                       field<&CropRegion::offset_y, LenientF32>("offset_y"),
                                                   }};
    return spec;
}

// Unlike the layout of the section itself, the one here is required: an entry of the aspect map
// without it does not read.
const json::RecordSpec<AspectLayout>& record_spec(const AspectLayout*) {
    static const json::RecordSpec<AspectLayout> spec{"AspectLayout",
                                                     {
                                                         always_field<&AspectLayout::layout>("layout"),
                                                         field<&AspectLayout::crop_region>("crop_region"),
                                                     }};
    return spec;
}

// The record is read into a local first, so a failed read leaves out as it was.
bool ProjectOverlayCodec::read(json::Reader& r, ProjectOverlay& out) {
    OverlaySectionFile file;
    if (!json::read_record(r, section_spec(), file)) return false;
    finish(std::move(file), out);
    return true;
}

bool ProjectOverlayCodec::read_tree(json::TreeReader& t, const json::Value& v, ProjectOverlay& out) {
    OverlaySectionFile file;
    if (!json::read_record_tree(t, v, section_spec(), file)) return false;
    finish(std::move(file), out);
    return true;
}

// Does not go through section_spec, so a key added or renamed there has to be changed here as
// well, or saved sections will not read back.
void ProjectOverlayCodec::write(json::Writer& w, const ProjectOverlay& v) {
    w.begin_object();
    w.key("layout");
    json::Codec<compositor::layout::OverlayLayout>::write(w, v.layout);
    w.key("aspect_layouts");
    json::Codec<std::map<AspectRatio, AspectLayout>>::write(w, v.aspect_layouts);
    w.key("active_aspect");
    json::Codec<AspectRatio>::write(w, v.active_aspect);
    w.key("styles");
    json::Codec<compositor::style::OverlayStyles>::write(w, v.styles);
    // Leaving the key out loses nothing, as the reader takes a missing list as defaulted.
    if (!v.kelvo_overlays.empty()) {
        w.key("kelvo_overlays");
        write_kelvo_overlays(w, v.kelvo_overlays);
    }
    if (!v.kelvo_timeline_clips.empty()) {
        w.key("kelvo_timeline_clips");
        write_kelvo_timeline_clips(w, v.kelvo_timeline_clips);
    }
    w.end_object();
}

// Differs from a default-constructed ProjectOverlay in the layout alone.
ProjectOverlay default_project_overlay() {
    ProjectOverlay o;
    o.layout = compositor::layout::overlay_layout::cycling_default_layout();
    return o;
}

}  // namespace corvanta::compositor::overlay_records
