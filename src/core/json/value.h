#pragma once
// Order-keeping JSON value tree for free-form values (documents kept as they are, lists that are
// filtered before reading). Objects keep their members in document order; a key given twice in
// the text keeps its last value at the place of its first occurrence (or is refused, when the
// caller asks). Parsing counts toward the nesting allowance, so trees are never deeper than 128
// levels and recursion over them is bounded.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/error.h"

namespace corvanta::json {

class Reader;
class Writer;
class Value;
struct Member;

// The members of an object in document order, with a hash index of their keys once there are more
// than a few, so looking a key up (and so building an object key by key) does not walk the list.
// Mutable access to the members (non-const iteration, operator[]) drops the index, since a key may
// be changed through it; lookups are then linear until the next insertion builds it again.
class ObjectMembers {
public:
    using iterator = std::vector<Member>::iterator;
    using const_iterator = std::vector<Member>::const_iterator;
    // Objects with fewer members are searched in order.
    static constexpr std::size_t kIndexFrom = 8;

    ObjectMembers() = default;
    ObjectMembers(std::initializer_list<Member> members);

    // Defined after Member, which must be complete before the vector's members are used.
    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const;
    iterator begin();
    iterator end();
    const Member& operator[](std::size_t i) const;
    Member& operator[](std::size_t i);
    const Member& front() const;
    const Member& back() const;
    Member& back();
    void reserve(std::size_t n);

    // Appends (a repeated key is kept; lookups find its first occurrence).
    void push_back(Member m);
    // The same, giving the new member's value (its key stays as given).
    Value& append(std::string key, Value v);
    iterator erase(const_iterator at);
    // Removes every member for which pred(member) holds; returns how many.
    template <typename Pred>
    std::size_t erase_if(Pred pred);
    void clear();

    // The member of the first occurrence of `key`, or nullptr.
    const Member* find(std::string_view key) const;
    Member* find(std::string_view key);

    bool operator==(const ObjectMembers& other) const;

private:
    void drop_index() { slots_.clear(); }
    void build_index();
    void index_last();

    std::vector<Member> items_;
    // Open addressing over items_: 0 is empty, otherwise the member's position + 1.
    std::vector<std::uint32_t> slots_;
};

class Value {
public:
    enum class Kind : std::uint8_t { Null, Bool, UInt, Int, Float, String, Array, Object };
    using Array = std::vector<Value>;
    using Object = ObjectMembers;

    // Defined after Member, which must be complete before the variant is built or destroyed.
    Value();
    Value(std::nullptr_t);
    Value(bool b);
    Value(int v);
    Value(std::int64_t v);
    Value(std::uint64_t v);
    Value(double v);
    Value(std::string s);
    Value(const char* s);
    Value(Array a);
    Value(Object o);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    static Value object();
    static Value array();

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_number() const { return kind() == Kind::UInt || kind() == Kind::Int || kind() == Kind::Float; }
    bool is_integer() const { return kind() == Kind::UInt || kind() == Kind::Int; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    bool as_bool() const { return std::get<bool>(data_); }
    std::uint64_t as_uint() const { return std::get<std::uint64_t>(data_); }
    std::int64_t as_int() const { return std::get<std::int64_t>(data_); }  // negative integers only
    double as_double() const;
    const std::string& as_string() const { return std::get<std::string>(data_); }
    std::string& as_string() { return std::get<std::string>(data_); }
    const Array& as_array() const { return std::get<Array>(data_); }
    Array& as_array() { return std::get<Array>(data_); }
    const Object& as_object() const { return std::get<Object>(data_); }
    Object& as_object() { return std::get<Object>(data_); }

    // Object access; find returns nullptr when the key is absent or this is not an object.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Sets a member: replaces the value of an existing key in place, else appends.
    Value& set(std::string key, Value v);
    bool erase(std::string_view key);

    // What was found, in the words of the type errors (null, boolean `true`, map, ...).
    std::string describe() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

struct Member {
    std::string key;
    Value value;
    bool operator==(const Member&) const = default;
};

inline std::size_t ObjectMembers::size() const { return items_.size(); }
inline bool ObjectMembers::empty() const { return items_.empty(); }
inline ObjectMembers::const_iterator ObjectMembers::begin() const { return items_.begin(); }
inline ObjectMembers::const_iterator ObjectMembers::end() const { return items_.end(); }
inline ObjectMembers::const_iterator ObjectMembers::cbegin() const { return items_.cbegin(); }
inline ObjectMembers::iterator ObjectMembers::begin() { return drop_index(), items_.begin(); }
inline ObjectMembers::iterator ObjectMembers::end() { return drop_index(), items_.end(); }
inline const Member& ObjectMembers::operator[](std::size_t i) const { return items_[i]; }
inline Member& ObjectMembers::operator[](std::size_t i) { return drop_index(), items_[i]; }
inline const Member& ObjectMembers::front() const { return items_.front(); }
inline const Member& ObjectMembers::back() const { return items_.back(); }
inline Member& ObjectMembers::back() { return drop_index(), items_.back(); }
inline void ObjectMembers::reserve(std::size_t n) { items_.reserve(n); }
inline bool ObjectMembers::operator==(const ObjectMembers& other) const { return items_ == other.items_; }

template <typename Pred>
std::size_t ObjectMembers::erase_if(Pred pred) {
    const std::size_t removed = std::erase_if(items_, pred);
    if (removed > 0) {
        slots_.clear();
        if (items_.size() >= kIndexFrom) build_index();
    }
    return removed;
}

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(int v) : Value(static_cast<std::int64_t>(v)) {}
inline Value::Value(std::int64_t v) {
    if (v >= 0)
        data_ = static_cast<std::uint64_t>(v);
    else
        data_ = v;
}
inline Value::Value(std::uint64_t v) : data_(v) {}
inline Value::Value(double v) : data_(v) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(const char* s) : data_(std::string(s)) {}
inline Value::Value(Array a) : data_(std::move(a)) {}
inline Value::Value(Object o) : data_(std::move(o)) {}
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;
inline Value Value::object() { return Value(Object{}); }
inline Value Value::array() { return Value(Array{}); }

// What a key given twice in one object does: keep the last value (at the first key's place), or
// fail with "duplicate field `k`" at the repeated key.
enum class DuplicateKeys : std::uint8_t { KeepLast, Refuse };

// Reads one value at the reader's position (nesting allowance applies).
bool read_value(Reader& r, Value& out, DuplicateKeys duplicates = DuplicateKeys::KeepLast);
// Whole document: one value and only whitespace after it.
ReadResult<Value> parse(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::KeepLast);
// Writes the tree at the writer's position in the pretty form.
void write_value(Writer& w, const Value& v);
// Whole document text of a tree.
std::string to_text(const Value& v);

}  // namespace corvanta::json
