/*
 * Wraps a file descriptor so that its last owner closes it, and turns errno values into text.
 */
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace zr_platform {

/// Owns a file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int number = -1) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  ~Descriptor() { close(); }

  void close() {
    if (*this) ::close(std::exchange(number_, -1));
  }
  explicit operator bool() const { return number_ >= 0; }
  int get() const { return number_; }

 private:
  int number_;
};

// The default is evaluated at the call, so call this before anything else can change errno.
inline std::string error_text(int code = errno) { return std::generic_category().message(code); }

}  // namespace zr_platform
