/*
 * Starts programs without a console window and waits for them, for a limited time, not at all, or
 * through a Child whose input and output are pipes. Each way goes through spawn, which finds the
 * program, quotes the arguments into one command line and merges the environment. The process
 * handle it gives is what the callers wait on; closing that handle does not end the process.
 */
#include "zr_platform/process.h"

#include "zr_platform/environment.h"
#include "zr_platform/windows/win32.h"

namespace zr_platform {
namespace {

using zr_base::fail;
using zr_base::Result;

/// Windows' own search would begin with the working folder, where anyone may have left a program of that name.
Result<std::wstring> locate(const std::filesystem::path& program) {
  // A program given with a folder is taken as it stands and not searched for.
  if (program.has_parent_path()) return program.native();
  wchar_t system[MAX_PATH], found[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  // The system folder comes last, so it serves when PATH is unset or lacks the program.
  const auto folders = environment_path("PATH").value_or("").native() + L';' + system;
  const auto size = SearchPathW(folders.c_str(), program.c_str(), L".exe", MAX_PATH, found, nullptr);
  // Zero means not found; a size of MAX_PATH or more means that the path did not fit and `found`
  // holds nothing usable.
  if (size == 0 || size >= MAX_PATH) return fail(error_text(ERROR_FILE_NOT_FOUND));
  return std::wstring(found);
}

/// So that the child's C library reads back exactly this argument.
std::wstring quote(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == argument.npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    // Backslashes are special only before a quote, where each must be doubled and one more escapes
    // the quote. For a\"b the count is 1 at the quote, so two are added to the one already copied,
    // giving a\\\"b.
    if (c == L'"') quoted.append(backslashes + 1, L'\\');
    backslashes = c == L'\\' ? backslashes + 1 : 0;
    quoted += c;
  }
  // Backslashes at the end are doubled too, or the last would escape the closing quote.
  return quoted.append(backslashes, L'\\') + L'"';
}

std::wstring environment_block(const Command& command) {
  // Windows ignores case in variable names and expects the block sorted that way.
  const auto before = [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; };
  std::map<std::wstring, std::wstring, decltype(before)> variables;
  // The command's own variables go in first: emplace keeps an entry that exists, so an inherited
  // Path cannot displace a given PATH.
  for (const auto& [name, value] : command.environment) variables.emplace(widen(name), widen(value));
  const std::unique_ptr<wchar_t, Releaser<FreeEnvironmentStringsW>> inherited(GetEnvironmentStringsW());
  for (const wchar_t* next = inherited.get(); *next; next += wcslen(next) + 1) {
    const std::wstring entry = next;
    // The names of the drives' working folders begin with the sign.
    const auto equals = entry.find(L'=', 1);
    variables.emplace(entry.substr(0, equals), entry.substr(equals + 1));
  }
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L'=' + value + L'\0';
  // Each entry ends with a zero, and one more zero ends the block.
  return block + L'\0';
}

Result<Handle> spawn(const Command& command, STARTUPINFOW startup = {}) {
  const auto program = ZR_TRY(locate(command.program));
  // By convention the command line begins with the program itself, which the child sees as its
  // argument zero.
  auto line = quote(program);
  for (const auto& argument : command.arguments) line += L' ' + quote(widen(argument));
  auto environment = environment_block(command);
  startup.cb = sizeof startup;
  // Handles are inherited only when the caller has set the standard ones.
  const bool inherit_handles = startup.dwFlags & STARTF_USESTDHANDLES;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, inherit_handles,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &started))
    return fail(error_text());
  CloseHandle(started.hThread);
  return own(started.hProcess);
}

int wait_for(const Handle& process) {
  // Stays 1, a failure, if the exit code cannot be read.
  DWORD code = 1;
  WaitForSingleObject(process.get(), INFINITE);
  GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}

struct Pipe {
  Handle reading;
  Handle writing;
};

// Both ends start out not inheritable, and only the child's is then marked. A child that inherited
// the writing end of its own input would never see that input end.
Result<Pipe> pipe_to_child(Handle Pipe::*childs_end) {
  HANDLE reading = nullptr, writing = nullptr;
  if (!CreatePipe(&reading, &writing, nullptr, 0)) return fail(error_text());
  Pipe pipe{own(reading), own(writing)};
  SetHandleInformation((pipe.*childs_end).get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return pipe;
}

}  // namespace

Result<int> run_process(const Command& command) { return wait_for(ZR_TRY(spawn(command))); }

// Nothing means that time ran out; the process is left running.
Result<std::optional<int>> run_process_for(const Command& command, std::chrono::milliseconds patience) {
  const Handle process = ZR_TRY(spawn(command));
  if (WaitForSingleObject(process.get(), static_cast<DWORD>(patience.count())) == WAIT_TIMEOUT) return std::nullopt;
  return wait_for(process);
}

Result<> start_process(const Command& command) {
  ZR_TRY(spawn(command));
  return {};
}

struct Child::Handles {
  Handle process;
  Handle output;
  Handle input;
};

Result<Child> Child::start(const Command& command) {
  auto input = ZR_TRY(pipe_to_child(&Pipe::reading));
  auto output = ZR_TRY(pipe_to_child(&Pipe::writing));
  STARTUPINFOW startup{};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.reading.get();
  startup.hStdOutput = output.writing.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  auto process = ZR_TRY(spawn(command, startup));
  // The child's ends close in this process on return. Were the output's writing end kept open,
  // read_byte would not see the end of the output after the child has gone.
  return Child(
      std::unique_ptr<Handles>(new Handles{std::move(process), std::move(output.reading), std::move(input.writing)}));
}

Child::Child(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
Child::Child(Child&&) noexcept = default;

Child::~Child() { kill(); }

void Child::kill() {
  // A moved-from Child has no handles. Termination is only requested by the call, so a successful
  // one is followed by a wait.
  if (handles_ && TerminateProcess(handles_->process.get(), 1)) wait();
}

std::optional<char> Child::read_byte() {
  char byte = 0;
  // A read may succeed with no bytes when the child writes none, so it is tried again; a failed
  // read, as at the end of the output, ends the loop.
  for (DWORD count = 0; ReadFile(handles_->output.get(), &byte, 1, &count, nullptr);)
    if (count == 1) return byte;
  return std::nullopt;
}

int Child::wait() { return wait_for(handles_->process); }

}  // namespace zr_platform
