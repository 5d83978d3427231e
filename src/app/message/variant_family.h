#pragma once
// Builds a message family from its table file (one CV_VARIANT(Name, fields...) line per variant):
// the payload structs, the variant type deriving from std::variant with each alternative also
// reachable as Family::Name, and the variant names in declaration order.
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

// The copy, move and destruction of a family, declared here and defined once in the message
// folder's family_members files: defined inline, every file that copies, moves or destroys a
// family instantiated the variant's visitors over all of its alternatives again, about 10 MB of
// compiler memory per family and file.
#define CV_FAMILY_SPECIAL_MEMBERS(F)      \
    F(const F&);                          \
    F(F&&) noexcept;                      \
    F& operator=(const F&);               \
    F& operator=(F&&) noexcept;           \
    ~F();

#define CV_FAMILY_DEFINE_COPY(F)             \
    F::F(const F&) = default;                \
    F& F::operator=(const F&) = default;

#define CV_FAMILY_DEFINE_MOVE(F)                                              \
    static_assert(std::is_nothrow_move_constructible_v<F::variant> &&        \
                  std::is_nothrow_move_assignable_v<F::variant>);             \
    F::F(F&&) noexcept = default;                                             \
    F& F::operator=(F&&) noexcept = default;                                  \
    F::~F() = default;

#define CV_FAMILY_DEFINE_SPECIAL_MEMBERS(F) CV_FAMILY_DEFINE_COPY(F) CV_FAMILY_DEFINE_MOVE(F)

namespace corvanta::app::detail {

template <class... Ts>
struct TypeList {
    static constexpr std::size_t size = sizeof...(Ts);
    template <std::size_t I>
    using at = std::tuple_element_t<I, std::tuple<Ts...>>;
};

template <class V>
struct TypeListOf;
template <class... Ts>
struct TypeListOf<std::variant<Ts...>> {
    using type = TypeList<Ts...>;
};

template <class... Ts>
struct DropFirst;
template <class First, class... Ts>
struct DropFirst<First, Ts...> {
    using variant = std::variant<Ts...>;
    using list = TypeList<Ts...>;
};

// Position of T in a type list (its size when absent). The compiler's own __is_same: with
// std::is_same_v every lookup instantiated one variable per alternative, and the 358-way Message
// is looked up once per alternative built.
template <class T, class L>
struct IndexOf;
template <class T, class... Ts>
struct IndexOf<T, TypeList<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {__is_same(T, Ts)...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (same[i]) return i;
        return sizeof...(Ts);
    }();
};

template <class T, class V>
inline constexpr bool is_alternative_v = IndexOf<T, typename TypeListOf<V>::type>::value < std::variant_size_v<V>;

}  // namespace corvanta::app::detail

