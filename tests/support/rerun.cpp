/*
 * Lets a running test start its own program again, filtered to that one test, and read what the
 * child prints.
 */
#include "support/rerun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zr_platform/environment.h"

namespace zr_test {

zr_platform::Command this_test_again(std::map<std::string, std::string> environment) {
  // Null while no test runs, so this may only be called from within one.
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  return {zr_platform::executable_path().value(),
          {fmt::format("--gtest_filter={}.{}", test->test_suite_name(), test->name())},
          std::move(environment)};
}

std::vector<std::string> pass_on_output(zr_platform::Child& child) {
  std::vector<std::string> lines;
  while (auto line = child.read_line()) {
    fmt::print(stderr, "  | {}\n", *line);
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace zr_test
