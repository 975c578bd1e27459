#pragma once

#include "support/files.h"
#include "zr_base/path.h"
#include "zr_platform/environment.h"

namespace zr_test {

/// Sets or removes an environment variable for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)), before_(zr_platform::environment(name_)) {
    zr_platform::set_environment(name_, value);
  }
  ~ScopedVariable() { zr_platform::set_environment(name_, before_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

/// While it lives, it is the system's temporary folder.
class ScopedTempFolder : public TempDir {
  ScopedVariable on_linux_{"TMPDIR", zr_base::to_utf8(path())};
  ScopedVariable on_windows_{"TMP", zr_base::to_utf8(path())};
};

}  // namespace zr_test
