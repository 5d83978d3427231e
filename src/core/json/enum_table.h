#pragma once
// One text table per persisted enumeration, used by the writer and by all three readers (from
// JSON text, from a parsed value, from a buffered value). Declare it beside the enumeration:
//
//   enum class ShotCurve : std::uint8_t { Smooth, Late, Linear, Cut, Glide };
//   inline constexpr std::string_view kShotCurveTexts[] = {"smooth", "late", "linear", "cut", "glide"};
//   constexpr json::EnumTable<ShotCurve> enum_table(ShotCurve) { return {"ShotCurve", kShotCurveTexts}; }
//
// The enumeration's values must be 0..N-1 in table order. Aliases name an extra accepted text and
// the value it reads as; the writer never emits them.
#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvanta::json {

struct EnumAlias {
    std::string_view text;
    unsigned index;
};

enum class EnumForm {
    StringOrObject,  // "text" or {"text": null}
    StringOnly,      // only "text"; an object is a value of the wrong kind
};

template <typename E>
struct EnumTable {
    std::string_view name;
    std::span<const std::string_view> texts;
    std::span<const EnumAlias> aliases = {};
    EnumForm form = EnumForm::StringOrObject;
    // Whether aliases appear in the expected list of unknown-variant messages.
    bool list_aliases = true;

    constexpr std::size_t size() const { return texts.size(); }
    constexpr std::string_view text(E v) const { return texts[static_cast<std::size_t>(v)]; }

    constexpr std::optional<E> match(std::string_view t) const {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] == t) return static_cast<E>(i);
        }
        for (const auto& a : aliases) {
            if (a.text == t) return static_cast<E>(a.index);
        }
        return std::nullopt;
    }

    // Every accepted text, value by value in declared order; a value's own texts in byte order.
    std::vector<std::string_view> expected() const {
        std::vector<std::string_view> out;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::vector<std::string_view> own{texts[i]};
            if (list_aliases) {
                for (const auto& a : aliases) {
                    if (a.index == i) own.push_back(a.text);
                }
            }
            std::sort(own.begin(), own.end());
            out.insert(out.end(), own.begin(), own.end());
        }
        return out;
    }
};

template <typename E>
concept TextEnum = std::is_enum_v<E> && requires(E e) {
    enum_table(e);
};

template <TextEnum E>
constexpr std::string_view to_text(E v) {
    return enum_table(E{}).text(v);
}

template <TextEnum E>
constexpr std::optional<E> from_text(std::string_view t) {
    return enum_table(E{}).match(t);
}

}  // namespace corvanta::json
