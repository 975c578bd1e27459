#pragma once

#include <span>
#include <string>

namespace zr_core::places {

struct State {
  std::string_view code;
  std::string_view name;
};

/// By their codes.
std::span<const State> states();
/// An unknown code stays, in upper case.
std::string state_name(std::string_view code);

}  // namespace zr_core::places
