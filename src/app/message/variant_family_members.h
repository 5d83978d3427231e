#pragma once
// The copy, move and destruction of a family's storage, read only by the family_members files
// that define each family's special members once.
#include <memory>
#include <type_traits>
#include <utility>

#include "app/message/variant_family.h"

namespace corvanta::app::detail {

// Constructs at `where` a copy of the alternative `from` holds, or moves it there when `from` is
// an rvalue.
template <class U, std::size_t... I>
void construct_held(void* where, U&& from, std::index_sequence<I...>) {
    using Alternatives = typename std::remove_cvref_t<U>::alternatives;
    ((from.index() == I
          ? (void)::new (where) typename Alternatives::template at<I>(
                static_cast<std::conditional_t<std::is_lvalue_reference_v<U>, const typename Alternatives::template at<I>&,
                                               typename Alternatives::template at<I>&&>>(*from.template get_if<I>()))
          : void()),
     ...);
}

template <class... Ts>
FamilyUnion<Ts...>::FamilyUnion(copy_tag, const FamilyUnion& other) : index_(other.index_) {
    construct_held(storage_, other, std::index_sequence_for<Ts...>{});
}

template <class... Ts>
FamilyUnion<Ts...>::FamilyUnion(copy_tag, FamilyUnion&& other) noexcept : index_(other.index_) {
    static_assert((std::is_nothrow_move_constructible_v<Ts> && ...) && (std::is_nothrow_move_assignable_v<Ts> && ...),
                  "a family's moves never throw");
    construct_held(storage_, std::move(other), std::index_sequence_for<Ts...>{});
}

template <class... Ts>
void FamilyUnion<Ts...>::destroy() noexcept {
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((index_ == I ? std::destroy_at(get_if<I>()) : void()), ...); }
    (std::index_sequence_for<Ts...>{});
}

template <class... Ts>
void FamilyUnion<Ts...>::assign(FamilyUnion&& other) noexcept {
    if (this == &other) return;
    if (index_ == other.index_) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((index_ == I ? (void)(*get_if<I>() = std::move(*other.template get_if<I>())) : void()), ...);
        }
        (std::index_sequence_for<Ts...>{});
        return;
    }
    destroy();
    index_ = other.index_;
    construct_held(storage_, std::move(other), std::index_sequence_for<Ts...>{});
}

template <class... Ts>
void FamilyUnion<Ts...>::assign(const FamilyUnion& other) {
    if (this == &other) return;
    if (index_ == other.index_) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((index_ == I ? (void)(*get_if<I>() = *other.template get_if<I>()) : void()), ...);
        }
        (std::index_sequence_for<Ts...>{});
        return;
    }
    // Copied aside first, so a copy that throws leaves this one as it was.
    FamilyUnion copy(copy_tag{}, other);
    assign(std::move(copy));
    copy.destroy();
}

}  // namespace corvanta::app::detail
