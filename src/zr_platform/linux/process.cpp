/*
 * Runs other programs: to their end, for a limited time, unattended, or as a Child whose input and
 * output are pipes. All of these start through spawn. A started child is then waited for by the
 * caller, by a detached thread or by its Child, because an ended process that nobody waits for
 * stays in the process table.
 */
#include "zr_platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>

#include "zr_platform/linux/posix.h"

namespace zr_platform {
namespace {

using zr_base::Result;

// The command's entries win: an inherited PATH=/bin is left out if the command sets PATH itself.
std::vector<std::string> child_environment(const Command& command) {
  std::vector<std::string> entries;
  for (const auto& [name, value] : command.environment) entries.push_back(name + '=' + value);
  for (char** inherited = environ; *inherited; ++inherited) {
    std::string entry = *inherited;
    if (!command.environment.contains(entry.substr(0, entry.find('=')))) entries.push_back(std::move(entry));
  }
  return entries;
}

// The pointers lead into texts, which must outlive them unchanged; the closing null ends the list
// for posix_spawnp.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

Result<pid_t> spawn(const Command& command, const posix_spawn_file_actions_t* actions = nullptr) {
  auto arguments = command.arguments;
  arguments.insert(arguments.begin(), command.program.native());
  auto environment = child_environment(command);
  pid_t id = 0;
  const int error = posix_spawnp(&id, command.program.c_str(), actions, nullptr, pointers_to(arguments).data(),
                                 pointers_to(environment).data());
  // posix_spawnp returns its error number, so errno is not consulted.
  if (error) return zr_base::fail(error_text(error));
  return id;
}

// Exit status 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137, as shells report it.
int exit_code_of(int status) {
  constexpr int ended_by_signal = 128;
  return WIFEXITED(status) ? WEXITSTATUS(status) : ended_by_signal + WTERMSIG(status);
}

int wait_for(pid_t id) {
  int status = 0;
  TEMP_FAILURE_RETRY(waitpid(id, &status, 0));
  return exit_code_of(status);
}

}  // namespace

Result<int> run_process(const Command& command) { return spawn(command).map(wait_for); }

Result<std::optional<int>> run_process_for(const Command& command, std::chrono::milliseconds patience) {
  constexpr std::chrono::milliseconds poll{10};
  const pid_t id = ZR_TRY(spawn(command));
  // The child is asked before the clock, so even zero patience gets one look. With 25 ms the looks
  // fall at about 0, 10, 20 and 30 ms.
  for (const auto deadline = std::chrono::steady_clock::now() + patience;;) {
    int status = 0;
    const pid_t ended = TEMP_FAILURE_RETRY(waitpid(id, &status, WNOHANG));
    if (ended == id) return exit_code_of(status);
    if (ended < 0) return zr_base::fail(error_text());
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(poll);
  }
  // The child runs on past its deadline; this thread only collects it when it ends.
  std::thread(wait_for, id).detach();
  return std::nullopt;
}

Result<> start_process(const Command& command) {
  std::thread(wait_for, ZR_TRY(spawn(command))).detach();
  return {};
}

struct Child::Handles {
  pid_t id;
  Descriptor output;
  Descriptor input;
  // Set once the child has been waited for. From then on the system may give its id to another
  // process, so kill must not signal it.
  std::optional<int> exit_code;
};

Result<Child> Child::start(const Command& command) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return zr_base::fail(error_text());
  Descriptor output(ends[0]), childs_output(ends[1]);
  if (pipe2(ends, O_CLOEXEC) != 0) return zr_base::fail(error_text());
  Descriptor childs_input(ends[0]), input(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childs_input.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childs_output.get(), STDOUT_FILENO);
  auto id = spawn(command, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (!id) return zr_base::fail(id.error());
  // The child's ends close here on return. Were its output end kept open, read_byte would never
  // see the end of the output.
  return Child(std::unique_ptr<Handles>(new Handles{*id, std::move(output), std::move(input)}));
}

Child::Child(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
Child::Child(Child&&) noexcept = default;

Child::~Child() { kill(); }

void Child::kill() {
  if (!handles_ || handles_->exit_code) return;
  ::kill(handles_->id, SIGKILL);
  wait();
}

std::optional<char> Child::read_byte() {
  char byte = 0;
  if (TEMP_FAILURE_RETRY(read(handles_->output.get(), &byte, 1)) != 1) return std::nullopt;
  return byte;
}

int Child::wait() {
  if (!handles_->exit_code) handles_->exit_code = wait_for(handles_->id);
  return *handles_->exit_code;
}

}  // namespace zr_platform
