#pragma once
// Pretty writer of the record files: two-space indent, "key": value members, empty containers as
// {} and [], no line feed after the document. The whole document is built in memory; a path that
// is not valid UTF-8 makes the whole write fail (the error is sticky and reported by take()).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"
#include "core/result.h"

namespace corvanta::json {

class Writer {
public:
    Writer() = default;
    // A writer for a value that will stand `depth` containers deep in a larger document: its
    // lines are indented as they will be there.
    explicit Writer(std::size_t depth) : Writer() { base_depth_ = depth; }

    // Compact form: no line breaks, no indent, "key":value (secrets in credential stores, request
    // bodies).
    static Writer compact() {
        Writer w;
        w.compact_ = true;
        return w;
    }

    // Value-tree form: the same calls build a value tree instead of text (take_tree()). Floats
    // become 64-bit float numbers (a 32-bit float widened), non-finite ones null.
    static Writer tree() {
        Writer w;
        w.tree_ = true;
        return w;
    }
    // The tree built by a tree writer.
    Value take_tree();

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // Member key; the next value written is its value.
    void key(std::string_view k);
    // The same for a key known to need no escapes (see is_plain_key): the names of field tables.
    void plain_key(std::string_view k);
    static bool is_plain_key(std::string_view k);

    void null();
    void boolean(bool v);
    void i64(std::int64_t v);
    void u64(std::uint64_t v);
    void f64(double v);  // non-finite: null
    void f32(float v);   // non-finite: null
    // Each byte that is not part of well-formed UTF-8 is written as \udc80-\udcff, a lone
    // surrogate no other writer produces, which the reader turns back into that byte.
    void string(std::string_view s);
    // A file path as its text (bytes that are not UTF-8 escaped like any string's).
    void path(const std::filesystem::path& p);
    // Raw, already valid JSON text for one value (used by the value tree for numbers kept as text).
    void raw_value(std::string_view json_text);
    // A large, already valid JSON value kept as a piece of its own rather than copied into the
    // text: take() joins the pieces, take_pieces() hands them over in order.
    void raw_piece(std::string json_text);

    // Elements of the array this writer has open, written later (on any thread) by `make` into
    // a writer of their own that stands where they do: the text is the one of writing them here.
    // `make` writes at least one element and must stay callable until the text is taken; the
    // array counts as holding members from here on. A tree writer, or one told not to keep them
    // (keep_deferred(false)), runs `make` on itself at once.
    using ElementsJob = std::function<void(Writer&)>;
    void deferred_elements(ElementsJob make);
    void keep_deferred(bool keep) { keep_deferred_ = keep; }

    // One piece of the document: its text, or (when `make` is set) the job that gives it.
    struct Part {
        std::string text;
        std::function<Result<std::string>()> make;
    };

    bool failed() const { return failed_; }

    // The document text, or the first write error (deferred elements made here, in order).
    Result<std::string> take();
    // The document text as consecutive pieces (for writing without one joined copy).
    Result<std::vector<std::string>> take_pieces();
    // The pieces with the deferred elements not made yet, for the caller to make where it likes.
    Result<std::vector<Part>> take_parts();
    // How many containers deep the next line stands (the writer's own depth included).
    std::size_t depth() const { return base_depth_ + has_member_.size(); }

private:
    void before_value();
    void open(char bracket);
    void close(char bracket);
    // The separator before a member or element: a comma when one came before, then in the pretty
    // form a line break and the indentation.
    void separator();
    void escaped(std::string_view s);
    static char* escape_chunk(char* p, std::string_view s, std::size_t& at, std::size_t end);
    void line_break(bool comma);
    void slow_line_break(bool comma, std::size_t spaces);
    // The text goes into out_ up to used_; past it is room already allocated.
    char* room(std::size_t n) {
        if (out_.size() - used_ < n) grow(n);
        return out_.data() + used_;
    }
    void grow(std::size_t n);
    void reserve_piece();
    void append(std::string_view s) {
        std::memcpy(room(s.size()), s.data(), s.size());
        used_ += s.size();
    }
    void append_char(char c) {
        *room(1) = c;
        ++used_;
    }
    void end_piece();
    void spill_if_large();

    std::string out_;
    std::size_t used_ = 0;
    std::vector<Part> pieces_;              // the text before out_
    std::vector<std::uint8_t> has_member_;  // one per open container: 1 once it holds a member
    std::size_t base_depth_ = 0;
    bool key_pending_ = false;
    bool failed_ = false;
    bool compact_ = false;
    bool keep_deferred_ = true;
    std::string error_;
    // Tree form: the open containers, each with the key it will stand under in its parent.
    bool tree_ = false;
    std::vector<std::pair<std::string, Value>> open_;
    std::string tree_key_;
    Value tree_root_;
    void put(Value v);
};

// True when s is well-formed UTF-8.
bool is_valid_utf8(std::string_view s);

}  // namespace corvanta::json
