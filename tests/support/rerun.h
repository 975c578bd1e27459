#pragma once

#include <map>
#include <string>
#include <vector>

#include "zr_platform/process.h"

namespace zr_test {

/// The running test alone, in another process of this test program, with these variables laid over.
zr_platform::Command this_test_again(std::map<std::string, std::string> environment);

/// Passes the child's output on, marked as its own, until it ends, and gives its lines.
std::vector<std::string> pass_on_output(zr_platform::Child& child);

}  // namespace zr_test
