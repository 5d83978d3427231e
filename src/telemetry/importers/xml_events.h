#pragma once
// A forgiving XML event reader: it yields start, end, empty-element and text events and skips
// what it cannot decode instead of stopping, so one bad tag loses one event, not the rest.
// It expands the five predefined entities and character references, nothing else (no DTD).
#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::telemetry::xml {

enum class EventKind { Start, End, Empty, Text, Cdata, Eof };

struct Event {
    EventKind kind = EventKind::Eof;
    std::string_view name;  // qualified name for Start, End, Empty
    std::string_view raw;   // Text as written (entities not expanded): decode_entities(raw)
};

class EventReader {
public:
    explicit EventReader(std::string_view xml) : xml_(xml) {}
    // The next event; Eof at the end or when no further progress is possible.
    Event next();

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

}  // namespace corvanta::telemetry::xml
