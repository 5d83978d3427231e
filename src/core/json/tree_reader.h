#pragma once
// Error state and reading context of the readers that work on an already parsed value tree.
// Their errors carry no position; the first one wins.
//
// Inside an attempt (an untagged value trying its alternatives) errors are kept as their kind and
// parts and composed only when asked for, so a failed alternative is dropped without building its
// text; the parts are views into the tree being read and the static tables, which outlive the
// attempt. Outside attempts the text is composed at once, so an error never refers to a value
// that a caller may have read from a temporary.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/json/error.h"

namespace corvanta::json {

class Value;

class TreeReader {
public:
    // Tree: read straight from the value tree. Buffered: under a tagged, flattened or untagged
    // value, where integer tags select by position, an over-long list is counted "N elements in
    // sequence" and a unit member may be given an empty map.
    enum class Mode : std::uint8_t { Tree, Buffered };
    // The same allowance as the text reader, so hand-built or converted trees of any depth fail
    // cleanly instead of exhausting the stack.
    static constexpr int kDepthAllowance = 128;

    Mode mode() const { return mode_; }
    bool buffered() const { return mode_ == Mode::Buffered; }

    // Switches to buffered reading for the life of the scope.
    class BufferedScope {
    public:
        explicit BufferedScope(TreeReader& t) : t_(t), saved_(t.mode_) { t.mode_ = Mode::Buffered; }
        ~BufferedScope() { t_.mode_ = saved_; }
        BufferedScope(const BufferedScope&) = delete;
        BufferedScope& operator=(const BufferedScope&) = delete;

    private:
        TreeReader& t_;
        Mode saved_;
    };

    // Takes one level from the nesting allowance; fails with "recursion limit exceeded" when it is
    // used up. Pair every successful enter() with leave().
    bool enter() {
        if (depth_ == 0) return fail("recursion limit exceeded");
        --depth_;
        return true;
    }
    void leave() { ++depth_; }

    bool failed() const { return failed_; }

    bool fail(std::string message) {
        if (!failed_) {
            failed_ = true;
            pending_ = Pending{};
            error_.message = std::move(message);
        }
        return false;
    }
    // A fixed message that outlives the reader (a no-match text).
    bool fail_text(std::string_view message) { return lazy(Kind::Text, nullptr, message, {}) || settle(); }
    // "invalid type: <found>, expected <expected>"
    bool fail_type(const Value& found, std::string_view expected) { return lazy(Kind::Type, &found, {}, expected) || settle(); }
    // "invalid value: <found>, expected <expected>"
    bool fail_value(const Value& found, std::string_view expected) { return lazy(Kind::Value, &found, {}, expected) || settle(); }
    // The same with the found value given in words ("map").
    bool fail_value_words(std::string_view found, std::string_view expected) {
        return lazy(Kind::ValueWords, nullptr, found, expected) || settle();
    }
    bool fail_length(std::size_t n, std::string_view expected) {
        if (!failed_) {
            lazy(Kind::Length, nullptr, {}, expected);
            pending_.n = n;
        }
        return settle();
    }
    bool fail_missing(std::string_view key) { return lazy(Kind::Missing, nullptr, key, {}) || settle(); }
    bool fail_duplicate(std::string_view key) { return lazy(Kind::Duplicate, nullptr, key, {}) || settle(); }
    bool fail_unknown_field(std::string_view key, std::span<const std::string_view> names) {
        if (!failed_) {
            lazy(Kind::UnknownField, nullptr, key, {});
            pending_.names = names;
        }
        return settle();
    }
    bool fail_unknown_variant(std::string_view name, std::span<const std::string_view> names) {
        if (!failed_) {
            lazy(Kind::UnknownVariant, nullptr, name, {});
            pending_.names = names;
        }
        return settle();
    }

    // An attempt: end_attempt() with ok false drops the attempt's error and restores the
    // allowance, so the next alternative starts clean. See attempt() in tagged.h.
    struct Mark {
        int depth;
    };
    Mark begin_attempt() {
        ++attempts_;
        return Mark{depth_};
    }
    void end_attempt(Mark m, bool ok) {
        --attempts_;
        if (ok) return;
        failed_ = false;
        pending_ = Pending{};
        error_ = ReadError{};
        depth_ = m.depth;
    }

    const ReadError& error() const {
        compose();
        return error_;
    }
    ReadError take_error() {
        compose();
        return std::move(error_);
    }

private:
    enum class Kind : std::uint8_t {
        None,
        Text,
        Type,
        Value,
        ValueWords,
        Length,
        Missing,
        Duplicate,
        UnknownField,
        UnknownVariant
    };
    struct Pending {
        Kind kind = Kind::None;
        const Value* found = nullptr;
        std::string_view text;
        std::string_view expected;
        std::span<const std::string_view> names;
        std::size_t n = 0;
    };

    bool lazy(Kind kind, const Value* found, std::string_view text, std::string_view expected) {
        if (!failed_) {
            failed_ = true;
            pending_ = Pending{kind, found, text, expected, {}, 0};
        }
        return false;
    }
    // The parts are complete: compose now unless inside an attempt.
    bool settle() {
        if (attempts_ == 0) compose();
        return false;
    }
    void compose() const;

    bool failed_ = false;
    Mode mode_ = Mode::Tree;
    int depth_ = kDepthAllowance;
    int attempts_ = 0;
    mutable Pending pending_;
    mutable ReadError error_;
};

}  // namespace corvanta::json
