#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

namespace zr_base {

/// A value, or why there is none. A plain failure is a short lower-case sentence.
template <class T = void, class Error = std::string>
using Result = tl::expected<T, Error>;

template <class Error>
auto fail(Error&& error) {
  return tl::unexpected<std::decay_t<Error>>(std::forward<Error>(error));
}

inline tl::unexpected<std::string> fail(const char* error) { return tl::unexpected<std::string>(error); }

template <class T, class Error>
T take_value(tl::expected<T, Error>&& result) {
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace zr_base

/// The value of a Result; when it has none, the enclosing function returns its failure.
#define ZR_TRY(...)                                                     \
  ({                                                                    \
    auto zr_tried = (__VA_ARGS__);                                      \
    if (!zr_tried) return ::zr_base::fail(std::move(zr_tried).error()); \
    ::zr_base::take_value(std::move(zr_tried));                         \
  })
