/*
 * Lets the test program act as the child processes that its tests start. When ZR_TEST_ROLE is set,
 * the initializer of a static variable plays that role and exits before main. in_role builds a
 * command that sets the variable, while StandIn puts a copy of the program under another name
 * first on PATH and reads back the record that the copy writes.
 */
#include "zr_platform/stand_in.h"

#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "zr_base/json.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_platform/files.h"
#include "zr_platform/instance_channel.h"
#include "zr_platform/secrets.h"

namespace zr_test {
namespace {

using namespace zr_platform;
using zr_base::Json;
using zr_base::to_utf8;

// Output to a pipe is held in a buffer and _Exit need not write it out, so each line is flushed
// for the test that waits for it.
void say(const std::string& line) {
  std::puts(line.c_str());
  std::fflush(stdout);
}

void insist(bool succeeded) {
  if (!succeeded) std::abort();
}

// The file is replaced as a whole, so started() can take its existence as the sign that it is
// complete.
void record(const std::vector<std::string>& given) {
  auto variables = Json::object();
  for (const char* name : {"ZR_PRINT_FILE", "ZR_TOAST_IDENTITY", "ZR_TOAST_XML"})
    if (const auto value = environment(name)) variables[name] = *value;
  insist(replace_file(*environment_path("ZR_TEST_RECORD"), zr_base::json_text(Json::array({given, variables})))
             .has_value());
}

/// "read", "write TEXT" or "remove"
void use_secret(const std::vector<std::string>& given) {
  const SecretName name{"Serviço de teste", given.at(0)};
  if (given.at(1) == "write") insist(write_secret(name, given.at(2)).has_value());
  if (given.at(1) == "remove") insist(remove_secret(name).has_value());
  const auto found = read_secret(name);
  say(found ? found->value_or("(none)") : "(failed)");
}

int play(const std::string& role) {
  auto given = arguments();
  given.erase(given.begin());
  if (role == "echo") std::ranges::for_each(given, say);
  if (role == "record") record(given);
  if (role == "secret") use_secret(given);
  // An empty stop token can never ask for a stop, so this role listens until its process is
  // killed.
  if (role == "listen") insist(listen_on_channel(given.at(0), {}, say).has_value());
  return std::stoi(environment("ZR_TEST_EXIT").value_or("0"));
}

/// On Windows a copy of this program also finds its DLLs by it.
std::string search_path_from(const std::filesystem::path& folder) {
  return zr_base::text::join({to_utf8(folder), to_utf8(executable_path()->parent_path()), *environment("PATH")},
                             system_name() == "Windows" ? ";" : ":");
}

// Before main, so that the test runner never sees a stand-in's arguments.
const bool plays_no_role = [] {
  if (const auto role = environment("ZR_TEST_ROLE")) std::_Exit(play(*role));
  return true;
}();

}  // namespace

Command in_role(const std::string& role, std::vector<std::string> arguments) {
  return {executable_path().value(), std::move(arguments), {{"ZR_TEST_ROLE", role}}};
}

// The folder is declared first in the class, because the values of PATH and ZR_TEST_RECORD are
// built from it.
StandIn::StandIn(std::string_view name)
    : search_path_("PATH", search_path_from(folder_.path())), record_("ZR_TEST_RECORD", to_utf8(folder_ / "record")) {
  std::filesystem::copy_file(executable_path().value(), folder_ / name);
}

StandIn::Start StandIn::started() const {
  const auto file = folder_ / "record";
  for (int tries = 0; tries < 3000 && !exists(file); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto start = zr_base::parse_json(zr_test::read_file(file)).value();
  // Without this, the next call would return at once with the old start.
  remove(file);
  return {start.at(0), start.at(1)};
}

}  // namespace zr_test
