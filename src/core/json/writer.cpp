#include "core/json/writer.h"

#include <cmath>
#include <cstring>

#include "core/json/number_format.h"
#include "core/text_helpers.h"

namespace corvanta::json {

void Writer::indent() {
    if (!compact_) out_.append(2 * (base_depth_ + has_member_.size()), ' ');
}

void Writer::before_value() {
    if (key_pending_) {
        key_pending_ = false;
        return;
    }
    if (!has_member_.empty()) {
        // Array element.
        if (compact_) {
            if (has_member_.back()) out_.push_back(',');
        } else {
            out_.append(has_member_.back() ? ",\n" : "\n");
        }
        has_member_.back() = true;
        indent();
    }
}

void Writer::put(Value v) {
    if (open_.empty()) {
        tree_root_ = std::move(v);
        return;
    }
    Value& parent = open_.back().second;
    if (parent.is_array()) parent.as_array().push_back(std::move(v));
    else parent.as_object().push_back(Member{std::move(tree_key_), std::move(v)});
    tree_key_.clear();
}

Value Writer::take_tree() { return std::move(tree_root_); }

void Writer::key(std::string_view k) {
    if (tree_) {
        tree_key_.assign(k);
        return;
    }
    if (compact_) {
        if (has_member_.back()) out_.push_back(',');
    } else {
        out_.append(has_member_.back() ? ",\n" : "\n");
    }
    has_member_.back() = true;
    indent();
    escaped(k);
    out_.append(compact_ ? ":" : ": ");
    key_pending_ = true;
}

void Writer::open(char bracket) {
    if (tree_) {
        open_.emplace_back(std::move(tree_key_), bracket == '{' ? Value::object() : Value::array());
        tree_key_.clear();
        return;
    }
    before_value();
    out_.push_back(bracket);
    has_member_.push_back(false);
}

void Writer::close(char bracket) {
    if (tree_) {
        auto [k, v] = std::move(open_.back());
        open_.pop_back();
        tree_key_ = std::move(k);
        put(std::move(v));
        return;
    }
    bool had = has_member_.back();
    has_member_.pop_back();
    if (had && !compact_) {
        out_.push_back('\n');
        indent();
    }
    out_.push_back(bracket);
}

void Writer::null() {
    if (tree_) {
        put(Value());
        return;
    }
    before_value();
    out_.append("null");
}

void Writer::boolean(bool v) {
    if (tree_) {
        put(Value(v));
        return;
    }
    before_value();
    out_.append(v ? "true" : "false");
}

void Writer::i64(std::int64_t v) {
    if (tree_) {
        put(Value(v));
        return;
    }
    before_value();
    append_i64(out_, v);
}

void Writer::u64(std::uint64_t v) {
    if (tree_) {
        put(Value(v));
        return;
    }
    before_value();
    append_u64(out_, v);
}

void Writer::f64(double v) {
    if (tree_) {
        put(std::isfinite(v) ? Value(v) : Value());
        return;
    }
    before_value();
    if (!append_f64(out_, v)) out_.append("null");
}

void Writer::f32(float v) {
    if (tree_) {
        put(std::isfinite(v) ? Value(static_cast<double>(v)) : Value());
        return;
    }
    before_value();
    if (!append_f32(out_, v)) out_.append("null");
}

void Writer::string(std::string_view s) {
    if (tree_) {
        put(Value(std::string(s)));
        return;
    }
    before_value();
    escaped(s);
}

void Writer::path(const std::filesystem::path& p) {
    const std::string& native = p.native();
    if (!is_valid_utf8(native)) {
        set_error("path contains invalid UTF-8 characters");
        null();
        return;
    }
    string(native);
}

void Writer::raw_value(std::string_view json_text) {
    if (tree_) {
        auto v = parse(json_text);
        put(v ? std::move(*v) : Value());
        return;
    }
    before_value();
    out_.append(json_text);
}

void Writer::set_error(std::string message) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(message);
}

void Writer::raw_piece(std::string json_text) {
    if (tree_) {
        raw_value(json_text);
        return;
    }
    before_value();
    pieces_.push_back(std::move(out_));
    pieces_.push_back(std::move(json_text));
    out_ = std::string();
    out_.reserve(4096);
}

Result<std::string> Writer::take() {
    if (failed_) return fail(error_);
    if (pieces_.empty()) return std::move(out_);
    std::size_t size = out_.size();
    for (const auto& p : pieces_) size += p.size();
    std::string text;
    text.reserve(size);
    for (const auto& p : pieces_) text += p;
    text += out_;
    return text;
}

Result<std::vector<std::string>> Writer::take_pieces() {
    if (failed_) return fail(error_);
    std::vector<std::string> pieces = std::move(pieces_);
    pieces.push_back(std::move(out_));
    return pieces;
}

void Writer::escaped(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out_.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out_.append("\\\""); break;
            case '\\': out_.append("\\\\"); break;
            case '\b': out_.append("\\b"); break;
            case '\t': out_.append("\\t"); break;
            case '\n': out_.append("\\n"); break;
            case '\f': out_.append("\\f"); break;
            case '\r': out_.append("\\r"); break;
            default:
                out_.append("\\u00");
                out_.push_back(kHex[c >> 4]);
                out_.push_back(kHex[c & 0xF]);
        }
    }
    out_.append(s.data() + run, s.size() - run);
    out_.push_back('"');
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // Project and record files are almost all ASCII: step over it eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        if (i == s.size()) break;
        const std::size_t len = utf8_sequence_length(s, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace corvanta::json
