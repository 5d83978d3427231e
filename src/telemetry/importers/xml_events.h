#pragma once
// A forgiving XML event reader: it yields start, end, empty-element and text events and skips
// what it cannot decode instead of stopping, so one bad tag loses one event, not the rest.
// It expands the five predefined entities and character references, nothing else (no DTD).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::telemetry::xml {

enum class EventKind { Start, End, Empty, Text, Cdata, Eof };

struct Event {
    EventKind kind = EventKind::Eof;
    std::string_view name;        // qualified name for Start, End, Empty
    std::string_view raw;         // Text as written (entities not expanded): decode_entities(raw)
    std::string_view attributes;  // Start, Empty: the tag after its name, as written
};

class EventReader {
public:
    explicit EventReader(std::string_view xml) : xml_(xml) {}
    // The next event; Eof at the end or when no further progress is possible.
    Event next();
    // Where the next event starts in the text.
    [[nodiscard]] std::size_t offset() const { return pos_; }

private:
    std::string_view xml_;
    std::size_t pos_ = 0;
};

// The part after the last ':' of a qualified name.
[[nodiscard]] std::string_view local_name(std::string_view qualified) noexcept;

// Text of a Text or Cdata event.
[[nodiscard]] std::string event_text(const Event& e);

// Expands &amp; &lt; &gt; &quot; &apos; and &#...; references; unknown ones stay as written.
[[nodiscard]] std::string decode_entities(std::string_view s);

// The attributes of a Start or Empty event, in order, as (qualified name, raw value); the walk
// stops at the first one that is not well formed.
template <class F>
void for_each_attribute(std::string_view attributes, F&& each);

// The value of the attribute of that qualified name, as a document tree reads it (whitespace as
// spaces, entities expanded); none when absent.
[[nodiscard]] std::optional<std::string> attribute(const Event& e, std::string_view name);
// A raw attribute value as a document tree reads it.
[[nodiscard]] std::string attribute_value(std::string_view raw);
// Text as a document tree holds it: line ends as "\n", entities expanded.
[[nodiscard]] std::string text_value(const Event& e);
// Text made of XML whitespace only, which a document tree leaves out.
[[nodiscard]] bool is_blank(std::string_view raw) noexcept;
// An unsigned attribute read as a document tree reads it: leading decimal (or 0x hexadecimal)
// digits, the largest value on overflow, 0 when there are none or the value is negative.
[[nodiscard]] std::uint32_t unsigned_value(std::string_view text) noexcept;

template <class F>
void for_each_attribute(std::string_view a, F&& each) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t i = 0;
    for (;;) {
        while (i < a.size() && space(a[i])) ++i;
        const std::size_t name_start = i;
        while (i < a.size() && !space(a[i]) && a[i] != '=' && a[i] != '/') ++i;
        if (i == name_start) return;
        const std::string_view name = a.substr(name_start, i - name_start);
        while (i < a.size() && space(a[i])) ++i;
        if (i >= a.size() || a[i] != '=') return;
        ++i;
        while (i < a.size() && space(a[i])) ++i;
        if (i >= a.size() || (a[i] != '"' && a[i] != '\'')) return;
        const char quote = a[i++];
        const std::size_t end = a.find(quote, i);
        if (end == std::string_view::npos) return;
        each(name, a.substr(i, end - i));
        i = end + 1;
    }
}

}  // namespace corvanta::telemetry::xml
