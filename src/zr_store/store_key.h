#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zr_base/text.h"

namespace zr_store {

/// A user's database key. It can hold only hexadecimal digits, and so is safe inside SQL text.
class StoreKey {
 public:
  /// From 64 hexadecimal digits in either case.
  static std::optional<StoreKey> parse(std::string_view digits) {
    auto lower = zr_base::text::ascii_lower(digits);
    if (lower.size() != 64 || lower.find_first_not_of("0123456789abcdef") != lower.npos) return std::nullopt;
    return StoreKey(std::move(lower));
  }

  /// The form in which SQLCipher takes the key as it is, rather than as a passphrase.
  std::string raw_form() const { return "x'" + digits_ + "'"; }
  /// The key's 32 bytes, as 64 lowercase hexadecimal digits.
  std::string_view digits() const { return digits_; }

 private:
  explicit StoreKey(std::string digits) : digits_(std::move(digits)) {}

  std::string digits_;
};

}  // namespace zr_store
