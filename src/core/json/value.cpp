#include "core/json/value.h"

#include "core/json/number_format.h"
#include "core/json/reader.h"
#include "core/json/writer.h"

namespace corvanta::json {

double Value::as_double() const {
    switch (kind()) {
        case Kind::UInt: return static_cast<double>(as_uint());
        case Kind::Int: return static_cast<double>(as_int());
        default: return std::get<double>(data_);
    }
}

const Value* Value::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (const auto& m : as_object()) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

Value* Value::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

Value& Value::set(std::string key, Value v) {
    if (Value* existing = find(key)) {
        *existing = std::move(v);
        return *existing;
    }
    auto& obj = as_object();
    obj.push_back(Member{std::move(key), std::move(v)});
    return obj.back().value;
}

bool Value::erase(std::string_view key) {
    if (!is_object()) return false;
    auto& obj = as_object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it->key == key) {
            obj.erase(it);
            return true;
        }
    }
    return false;
}

std::string Value::describe() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return as_bool() ? "boolean `true`" : "boolean `false`";
        case Kind::UInt: {
            std::string s = "integer `";
            append_u64(s, as_uint());
            return s + "`";
        }
        case Kind::Int: {
            std::string s = "integer `";
            append_i64(s, as_int());
            return s + "`";
        }
        case Kind::Float: return "floating point `" + format_f64(as_double()) + "`";
        case Kind::String: return describe_string(as_string());
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    return "value";
}

bool Value::operator==(const Value& other) const { return data_ == other.data_; }

bool read_value(Reader& r, Value& out) {
    Scalar s;
    if (!r.read_scalar(s)) return false;
    switch (s.kind) {
        case Scalar::Kind::Null: out = Value(); return true;
        case Scalar::Kind::Bool: out = Value(s.b); return true;
        case Scalar::Kind::UInt: out = Value(s.u); return true;
        case Scalar::Kind::Int: out = Value(s.i); return true;
        case Scalar::Kind::Float: out = Value(s.f); return true;
        case Scalar::Kind::String: out = Value(std::string(s.s)); return true;
        case Scalar::Kind::Array: {
            if (!r.enter()) return false;
            Value::Array items;
            bool first = true;
            for (;;) {
                int k = r.next_element(first);
                if (k < 0) return false;
                if (k == 0) break;
                items.emplace_back();
                if (!read_value(r, items.back())) return false;
            }
            r.leave();
            out = Value(std::move(items));
            return true;
        }
        case Scalar::Kind::Object: {
            if (!r.enter()) return false;
            out = Value::object();
            bool first = true;
            std::string_view key;
            for (;;) {
                int k = r.next_key(first, key);
                if (k < 0) return false;
                if (k == 0) break;
                std::string owned(key);
                if (!r.colon()) return false;
                Value v;
                if (!read_value(r, v)) return false;
                out.set(std::move(owned), std::move(v));
            }
            r.leave();
            return true;
        }
    }
    return false;
}

ReadResult<Value> parse(std::string_view text) {
    Reader r(text);
    Value v;
    if (!read_value(r, v) || !r.finish()) return tl::unexpected(r.take_error());
    return v;
}

void write_value(Writer& w, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: w.null(); break;
        case Value::Kind::Bool: w.boolean(v.as_bool()); break;
        case Value::Kind::UInt: w.u64(v.as_uint()); break;
        case Value::Kind::Int: w.i64(v.as_int()); break;
        case Value::Kind::Float: w.f64(v.as_double()); break;
        case Value::Kind::String: w.string(v.as_string()); break;
        case Value::Kind::Array:
            w.begin_array();
            for (const auto& e : v.as_array()) write_value(w, e);
            w.end_array();
            break;
        case Value::Kind::Object:
            w.begin_object();
            for (const auto& m : v.as_object()) {
                w.key(m.key);
                write_value(w, m.value);
            }
            w.end_object();
            break;
    }
}

std::string to_text(const Value& v) {
    Writer w;
    write_value(w, v);
    auto text = w.take();
    return text ? std::move(*text) : std::string();
}

}  // namespace corvanta::json
