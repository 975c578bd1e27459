#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zr_base/result.h"

/// Other programs. No shell reads a command, and none gets a console window.
namespace zr_platform {

struct Command {
  /// A bare name is looked for on the search path, never in the working folder.
  std::filesystem::path program;
  std::vector<std::string> arguments;
  /// Laid over this process's own.
  std::map<std::string, std::string> environment;
};

/// Waits for the program's end, and gives its exit code.
zr_base::Result<int> run_process(const Command& command);

/// Waits for the program's end as long as `patience`, and gives its exit code; none when it still runs by then, and
/// it then goes its own way.
zr_base::Result<std::optional<int>> run_process_for(const Command& command, std::chrono::milliseconds patience);

/// The program goes its own way, and outlives this one.
zr_base::Result<> start_process(const Command& command);

/// A running program whose standard output is read. It is killed with this value. Its standard input stays open and
/// silent, so by the end of that it can tell that this process has crashed.
class Child {
 public:
  static zr_base::Result<Child> start(const Command& command);

  Child(Child&&) noexcept;
  ~Child();

  /// Waits for the next line, and gives it without its ending. None once the output has ended.
  std::optional<std::string> read_line();
  /// Waits for the program's end, and gives its exit code.
  int wait();
  /// Ends the program at once, if it still runs. What it wrote until then can still be read.
  void kill();

 private:
  struct Handles;
  explicit Child(std::unique_ptr<Handles> handles);
  std::optional<char> read_byte();

  std::unique_ptr<Handles> handles_;
};

}  // namespace zr_platform
