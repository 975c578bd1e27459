#pragma once

#include "support/files.h"
#include "support/scoped_environment.h"
#include "zr_platform/process.h"

namespace zr_test {

/// This test program again, in one of the roles of stand_in.cpp.
zr_platform::Command in_role(const std::string& role, std::vector<std::string> arguments = {});

/// While it lives, the program of this name is a stand-in that writes down how it was started.
class StandIn {
 public:
  explicit StandIn(std::string_view name);

  struct Start {
    std::vector<std::string> arguments;
    /// Those of the program's own variables that were set.
    std::map<std::string, std::string> variables;
  };
  /// Waits for the start, and forgets it.
  Start started() const;

 private:
  TempDir folder_;
  ScopedVariable search_path_;
  ScopedVariable record_;
  ScopedVariable role_{"ZR_TEST_ROLE", "record"};
};

}  // namespace zr_test
