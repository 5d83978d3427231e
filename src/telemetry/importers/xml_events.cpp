/*
 * Splits XML text into a flat run of events and decodes the raw text they carry. The reader moves
 * a position forward through the input, skips comments, declarations and broken tags, and leaves
 * names, attributes and text undecoded. Callers pass an event to the helpers here when they need
 * its value, so entities are decoded only on demand. It does not check that start and end tags
 * match.
 */
#include "telemetry/importers/xml_events.h"

#include <charconv>

#include "core/text_helpers.h"

namespace corvanta::telemetry::xml {

// Drops everything up to the last colon: "a:b" gives "b", and a name without a prefix comes back
// whole.
std::string_view local_name(std::string_view qualified) noexcept {
    const std::size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

namespace {

// Defined by what ends a name, so any other byte belongs to it, including those of multi-byte
// characters. The slash is among the ends, which lets "<a/>" give the name "a".
bool is_name_char(char c) {
    return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '<' || c == '=' || c == '"' ||
             c == '\'');
}

}  // namespace

// Works in one pass and does not scan its own output again, so "&amp;lt;" becomes "&lt;" and not
// "<". Anything it cannot decode is kept as written.
std::string decode_entities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t amp = s.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, amp - i));
        const std::size_t semi = s.find(';', amp);
        // With no semicolon within 12 characters the ampersand is taken as plain text, and
        // scanning resumes right after it so that a real entity further on is still found.
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view ent = s.substr(amp + 1, semi - amp - 1);
        bool done = true;
        if (ent == "amp")
            out += '&';
        else if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            std::uint32_t cp = 0;
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            const std::string_view digits = ent.substr(hex ? 2 : 1);
            const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The whole digit run must parse and name a valid character: zero, surrogates and
            // values above 0x10FFFF are refused. "&#65;" and "&#x41;" both give "A".
            if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() && cp <= 0x10FFFF &&
                !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0)
                append_utf8(out, cp);
            else
                done = false;
        } else {
            done = false;
        }
        if (!done) out.append(s.substr(amp, semi - amp + 1));
        i = semi + 1;
    }
    return out;
}

// Entities have no meaning inside CDATA, so its text is returned untouched. Line ends are left as
// they are; text_value is the variant that unifies them in ordinary text.
std::string event_text(const Event& e) { return e.kind == EventKind::Cdata ? std::string(e.raw) : decode_entities(e.raw); }

// Empty text counts as blank too.
bool is_blank(std::string_view raw) noexcept { return raw.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Line ends and tabs become spaces before the entities are decoded. In this order a newline
// written as "&#10;" survives, while a literal one turns into a space.
std::string attribute_value(std::string_view raw) {
    std::string spaced;
    spaced.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;  // one space for a line end
        spaced += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    return decode_entities(spaced);
}

// Compares the full name, prefix included, and keeps the first match if the name is repeated. No
// value means the attribute is absent; an empty string means it is there but empty.
std::optional<std::string> attribute(const Event& e, std::string_view name) {
    std::optional<std::string> out;
    for_each_attribute(e.attributes, [&](std::string_view n, std::string_view raw) {
        if (!out && n == name) out = attribute_value(raw);
    });
    return out;
}

std::string text_value(const Event& e) {
    if (e.kind == EventKind::Cdata) return std::string(e.raw);
    // Without a carriage return there is nothing to unify, so the copy is avoided.
    if (e.raw.find('\r') == std::string_view::npos) return decode_entities(e.raw);
    std::string lines;
    lines.reserve(e.raw.size());
    for (std::size_t i = 0; i < e.raw.size(); ++i) {
        if (e.raw[i] != '\r') {
            lines += e.raw[i];
        } else {
            // CR LF and a lone CR both become one LF. This is done before decoding, so a carriage
            // return written as "&#13;" is kept.
            lines += '\n';
            if (i + 1 < e.raw.size() && e.raw[i + 1] == '\n') ++i;
        }
    }
    return decode_entities(lines);
}

// Reports no errors: text without digits or with a minus sign gives 0, reading stops at the first
// character that is not a digit ("12px" gives 12), and too large a value gives 0xFFFFFFFF. A 0x
// prefix selects base 16, so "0x1F" is 31.
std::uint32_t unsigned_value(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    if (i < s.size() && s[i] == '-') return 0;
    if (i < s.size() && s[i] == '+') ++i;
    int base = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d = -1;
        if (s[i] >= '0' && s[i] <= '9')
            d = s[i] - '0';
        else if (base == 16 && s[i] >= 'a' && s[i] <= 'f')
            d = s[i] - 'a' + 10;
        else if (base == 16 && s[i] >= 'A' && s[i] <= 'F')
            d = s[i] - 'A' + 10;
        if (d < 0) break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // Checked after each digit, so v is below 2^32 before the next multiplication and cannot
        // overflow its 64 bits.
        if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(v);
}

// Returns the next event, looping over markup that yields none. Each turn moves the position
// forward or leaves the loop, so the reader ends on any input.
Event EventReader::next() {
    while (pos_ < xml_.size()) {
        if (xml_[pos_] != '<') {
            const std::size_t lt = xml_.find('<', pos_);
            const std::size_t end = lt == std::string_view::npos ? xml_.size() : lt;
            Event e;
            e.kind = EventKind::Text;
            e.raw = xml_.substr(pos_, end - pos_);
            pos_ = end;
            return e;
        }
        const std::string_view rest = xml_.substr(pos_);
        // This test and the CDATA one must come before the general "<!" branch, which would match
        // both and end at the first '>' outside brackets.
        if (rest.starts_with("<!--")) {
            const std::size_t end = xml_.find("-->", pos_ + 4);
            // A construct that is never closed ends the reading: the break leads to the end state
            // below and the rest of the input is dropped.
            if (end == std::string_view::npos) break;
            pos_ = end + 3;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = xml_.find("]]>", pos_ + 9);
            if (end == std::string_view::npos) break;
            Event e;
            e.kind = EventKind::Cdata;
            e.raw = xml_.substr(pos_ + 9, end - pos_ - 9);
            pos_ = end + 3;
            return e;
        }
        if (rest.starts_with("<?")) {
            const std::size_t end = xml_.find("?>", pos_ + 2);
            if (end == std::string_view::npos) break;
            pos_ = end + 2;
            continue;
        }
        if (rest.starts_with("<!")) {  // DOCTYPE and the like: skipped, internal subset included
            std::size_t i = pos_ + 2;
            // Bracket depth, so that a '>' inside the internal subset does not end the
            // declaration.
            int depth = 0;
            while (i < xml_.size() && !(xml_[i] == '>' && depth == 0)) {
                if (xml_[i] == '[')
                    ++depth;
                else if (xml_[i] == ']' && depth > 0)
                    --depth;
                ++i;
            }
            if (i >= xml_.size()) break;
            pos_ = i + 1;
            continue;
        }
        // A tag: find its closing '>' outside quoted attribute values.
        std::size_t i = pos_ + 1;
        // Holds the quote character that is open, or 0. Only the same character closes it, so
        // "it's > 5" in double quotes is passed over whole.
        char quote = 0;
        while (i < xml_.size()) {
            const char c = xml_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<') {
                break;  // a stray '<': this tag is broken
            }
            ++i;
        }
        if (i >= xml_.size()) break;  // no end: nothing further can be read
        if (xml_[i] == '<') {         // skip the broken tag, resume at the next '<'
            pos_ = i;
            continue;
        }
        const std::string_view tag = xml_.substr(pos_ + 1, i - pos_ - 1);
        pos_ = i + 1;
        Event e;
        if (!tag.empty() && tag[0] == '/') {
            std::size_t n = 1;
            while (n < tag.size() && is_name_char(tag[n])) ++n;
            // A closing tag without a name is skipped, as is a tag below whose first character
            // cannot belong to a name.
            if (n == 1) continue;
            e.kind = EventKind::End;
            e.name = tag.substr(1, n - 1);
            return e;
        }
        std::size_t n = 0;
        while (n < tag.size() && is_name_char(tag[n])) ++n;
        if (n == 0) continue;
        e.name = tag.substr(0, n);
        // A self-closed tag gives one Empty event and no End after it, so callers that track depth
        // must not wait for one.
        e.kind = !tag.empty() && tag.back() == '/' ? EventKind::Empty : EventKind::Start;
        // What follows the name, less the closing slash of an empty tag. For "a/" that leaves 2 -
        // 1 - 1 = 0 characters.
        e.attributes = tag.substr(n, tag.size() - n - (e.kind == EventKind::Empty ? 1 : 0));
        return e;
    }
    // Puts the position at the end, so after unfinished markup further calls keep returning the
    // default event instead of trying again.
    pos_ = xml_.size();
    return Event{};
}

}  // namespace corvanta::telemetry::xml
