#pragma once
// Error state and reading context of the readers that work on an already parsed value tree.
// Their errors carry no position; the first one wins.
//
// Errors are kept as their kind and parts and composed only when asked for, so a reader that
// tries alternatives (an untagged value) can drop a failed attempt's error without having built
// its text. The parts are views: the found value, keys and expectation texts must outlive the
// reader's error (the tree being read and the static tables do).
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
    bool fail_text(std::string_view message) { return lazy(Kind::Text, nullptr, message, {}); }
    // "invalid type: <found>, expected <expected>"
    bool fail_type(const Value& found, std::string_view expected) { return lazy(Kind::Type, &found, {}, expected); }
    // "invalid value: <found>, expected <expected>"
    bool fail_value(const Value& found, std::string_view expected) { return lazy(Kind::Value, &found, {}, expected); }
    // The same with the found value given in words ("map").
    bool fail_value_words(std::string_view found, std::string_view expected) {
        return lazy(Kind::ValueWords, nullptr, found, expected);
    }
    bool fail_length(std::size_t n, std::string_view expected) {
        if (!failed_) {
            lazy(Kind::Length, nullptr, {}, expected);
            pending_.n = n;
        }
        return false;
    }
    bool fail_missing(std::string_view key) { return lazy(Kind::Missing, nullptr, key, {}); }
    bool fail_duplicate(std::string_view key) { return lazy(Kind::Duplicate, nullptr, key, {}); }
    bool fail_unknown_field(std::string_view key, std::span<const std::string_view> names) {
        if (!failed_) {
            lazy(Kind::UnknownField, nullptr, key, {});
            pending_.names = names;
        }
        return false;
    }
    bool fail_unknown_variant(std::string_view name, std::span<const std::string_view> names) {
        if (!failed_) {
            lazy(Kind::UnknownVariant, nullptr, name, {});
            pending_.names = names;
        }
        return false;
    }

    // Where an attempt starts; rewind() drops the attempt's error and restores the allowance, so
    // the next alternative starts clean.
    struct Mark {
        int depth;
    };
    Mark mark() const { return Mark{depth_}; }
    void rewind(Mark m) {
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
        None, Text, Type, Value, ValueWords, Length, Missing, Duplicate, UnknownField, UnknownVariant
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
    void compose() const;

    bool failed_ = false;
    Mode mode_ = Mode::Tree;
    int depth_ = kDepthAllowance;
    mutable Pending pending_;
    mutable ReadError error_;
};

}  // namespace corvanta::json
