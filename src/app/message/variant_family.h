#pragma once
// Builds a message family from its table file (one CV_VARIANT(Name, fields...) line per variant):
// the payload structs, the family type (a tagged union of them, each alternative also reachable as
// Family::Name) and the variant names in declaration order.
//
// A family is our own tagged union, not a std::variant: the library's variant instantiates some
// sixty type traits per alternative, and with the families' 370 alternatives in the app's
// precompiled header that alone made a quarter of its memory. Visit a family with visit(f, family)
// and read it with holds<V>(family) and get_if<V>(&family) (found by argument-dependent lookup).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

// The copy, move and destruction of a family, declared here and defined once in the message
// folder's family_members files (with variant_family_members.h): defined inline, every file that
// copies, moves or destroys a family would instantiate them over all of its alternatives again.
#define CV_FAMILY_SPECIAL_MEMBERS(F) \
    F(const F&);                     \
    F(F&&) noexcept;                 \
    F& operator=(const F&);          \
    F& operator=(F&&) noexcept;      \
    ~F();

#define CV_FAMILY_DEFINE_COPY_CONSTRUCTOR(F) \
    F::F(const F& other) : variant(variant::copy_tag{}, other) {}
#define CV_FAMILY_DEFINE_COPY_ASSIGNMENT(F) \
    F& F::operator=(const F& other) {       \
        assign(other);                      \
        return *this;                       \
    }
#define CV_FAMILY_DEFINE_COPY(F) CV_FAMILY_DEFINE_COPY_CONSTRUCTOR(F) CV_FAMILY_DEFINE_COPY_ASSIGNMENT(F)

#define CV_FAMILY_DEFINE_MOVE(F)                                                 \
    F::F(F&& other) noexcept : variant(variant::copy_tag{}, std::move(other)) {} \
    F& F::operator=(F&& other) noexcept {                                        \
        assign(std::move(other));                                                \
        return *this;                                                            \
    }                                                                            \
    F::~F() { destroy(); }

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

inline constexpr std::size_t largest(std::initializer_list<std::size_t> values) {
    std::size_t m = 1;
    for (std::size_t v : values) m = v > m ? v : m;
    return m;
}

// The storage of a family: the alternative it holds, constructed in place, and its index. Its
// own copy, move and destruction are the family's (out of line, see CV_FAMILY_DEFINE_*).
template <class... Ts>
class FamilyUnion {
public:
    using variant = FamilyUnion;
    using alternatives = TypeList<Ts...>;

    FamilyUnion() { ::new (static_cast<void*>(storage_)) typename alternatives::template at<0>(); }
    template <std::size_t I, class... Args>
    explicit FamilyUnion(std::in_place_index_t<I>, Args&&... args) : index_(I) {
        ::new (static_cast<void*>(storage_)) typename alternatives::template at<I>(std::forward<Args>(args)...);
    }
    FamilyUnion(const FamilyUnion&) = delete;
    FamilyUnion& operator=(const FamilyUnion&) = delete;
    ~FamilyUnion() = default;

    [[nodiscard]] std::size_t index() const noexcept { return index_; }

    template <std::size_t I>
    [[nodiscard]] typename alternatives::template at<I>* get_if() noexcept {
        return index_ == I ? std::launder(reinterpret_cast<typename alternatives::template at<I>*>(storage_)) : nullptr;
    }
    template <std::size_t I>
    [[nodiscard]] const typename alternatives::template at<I>* get_if() const noexcept {
        return index_ == I ? std::launder(reinterpret_cast<const typename alternatives::template at<I>*>(storage_)) : nullptr;
    }

    // Calls vis with the alternative held, as self's value category gives it (a table of one
    // function per alternative). Every alternative must be accepted and every arm return the same
    // type, or the visit does not compile.
    template <class Visitor, class Self>
    static decltype(auto) dispatch(Visitor&& vis, Self&& self) {
        return dispatch_over(std::forward<Visitor>(vis), std::forward<Self>(self), std::index_sequence_for<Ts...>{});
    }

protected:
    struct copy_tag {};
    // Defined in variant_family_members.h, which only the family_members files read.
    FamilyUnion(copy_tag, const FamilyUnion& other);
    FamilyUnion(copy_tag, FamilyUnion&& other) noexcept;
    void assign(const FamilyUnion& other);
    void assign(FamilyUnion&& other) noexcept;
    void destroy() noexcept;

private:
    template <std::size_t I, class Self>
    static decltype(auto) alternative(Self&& self) {
        using T = typename alternatives::template at<I>;
        if constexpr (std::is_const_v<std::remove_reference_t<Self>>) {
            const T& held = *std::launder(reinterpret_cast<const T*>(self.storage_));
            if constexpr (std::is_rvalue_reference_v<Self&&>)
                return std::move(held);
            else
                return held;
        } else {
            T& held = *std::launder(reinterpret_cast<T*>(self.storage_));
            if constexpr (std::is_rvalue_reference_v<Self&&>)
                return std::move(held);
            else
                return held;
        }
    }
    template <class Visitor, class Self, std::size_t... I>
    static decltype(auto) dispatch_over(Visitor&& vis, Self&& self, std::index_sequence<I...>) {
        static_assert((std::is_invocable_v<Visitor, decltype(alternative<I>(std::declval<Self>()))> && ...),
                      "a visit takes every alternative of the family");
        using R = std::invoke_result_t<Visitor, decltype(alternative<0>(std::declval<Self>()))>;
        // No arm's result is converted to the first one's: 1 and 2.5 from two arms is a mistake.
        static_assert((std::is_same_v<R, std::invoke_result_t<Visitor, decltype(alternative<I>(std::declval<Self>()))>> && ...),
                      "every arm of a visit returns the same type");
        using Arm = R (*)(Visitor&&, Self &&);
        static constexpr Arm arms[] = {&arm<I, R, Visitor, Self>...};
        return arms[self.index_](std::forward<Visitor>(vis), std::forward<Self>(self));
    }
    template <std::size_t I, class R, class Visitor, class Self>
    static R arm(Visitor&& vis, Self&& self) {
        return std::forward<Visitor>(vis)(alternative<I>(std::forward<Self>(self)));
    }

    std::uint16_t index_ = 0;
    alignas(Ts...) unsigned char storage_[largest({sizeof(Ts)...})];
};

template <class... Ts>
struct TypeListOf<FamilyUnion<Ts...>> {
    using type = TypeList<Ts...>;
};

template <class... Ts>
struct DropFirst;
template <class First, class... Ts>
struct DropFirst<First, Ts...> {
    using variant = FamilyUnion<Ts...>;
    using list = TypeList<Ts...>;
};

// Position of T in a type list (its size when absent). The compiler's own __is_same: with
// std::is_same_v every lookup instantiated one variable per alternative, and the 291-way StyleMessage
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
inline constexpr bool is_alternative_v = IndexOf<T, typename TypeListOf<V>::type>::value < TypeListOf<V>::type::size;

template <class U>
concept Family = requires {
    typename std::remove_cvref_t<U>::variant::alternatives;
}
&&std::is_base_of_v<typename std::remove_cvref_t<U>::variant, std::remove_cvref_t<U>>;

// The access functions of a family (found by argument-dependent lookup through the family's
// storage): visit calls the visitor with the alternative held, holds tells whether it holds T and
// get_if gives T's pointer, else nullptr.
template <class Visitor, Family F>
decltype(auto) visit(Visitor&& vis, F&& family) {
    using U = typename std::remove_cvref_t<F>::variant;
    using Base = std::conditional_t<std::is_const_v<std::remove_reference_t<F>>, const U, U>;
    if constexpr (std::is_lvalue_reference_v<F>)
        return U::dispatch(std::forward<Visitor>(vis), static_cast<Base&>(family));
    else
        return U::dispatch(std::forward<Visitor>(vis), static_cast<Base&&>(family));
}

template <class T, Family F>
[[nodiscard]] bool holds(const F& family) noexcept {
    constexpr std::size_t i = IndexOf<T, typename F::alternatives>::value;
    static_assert(i < F::alternatives::size, "not an alternative of this family");
    return family.index() == i;
}

template <class T, Family F>
[[nodiscard]] auto* get_if(F* family) noexcept {
    constexpr std::size_t i = IndexOf<T, typename std::remove_const_t<F>::alternatives>::value;
    static_assert(i < std::remove_const_t<F>::alternatives::size, "not an alternative of this family");
    return family ? family->template get_if<i>() : nullptr;
}

}  // namespace corvanta::app::detail
