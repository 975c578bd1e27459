#pragma once

#include <utility>
#include <variant>

namespace zr_base {

template <class... Arms>
struct Overloaded : Arms... {
  using Arms::operator()...;
};

/// Calls the arm that takes the variant's alternative. A missing arm does not compile.
template <class Variant, class... Arms>
decltype(auto) match(Variant&& variant, Arms... arms) {
  return std::visit(Overloaded<Arms...>{std::move(arms)...}, std::forward<Variant>(variant));
}

}  // namespace zr_base
