// Starts a program as a user's shell would, and tells how long it took to draw its first frame: from just before the
// program is asked for to the moment its performance log reports that frame. It is small and starts nothing else, so
// that what it measures is the program's own start. With --page it goes on to the first frame that shows the program's
// page (a frame may show the window alone while the program still learns who is signed in), and tells both spans.
// Usage: launch [--page] PROGRAM [ARGUMENT...]; the environment is handed on as it is.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

double milliseconds_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int count, char** arguments) {
  const bool to_the_page = count > 1 && std::strcmp(arguments[1], "--page") == 0;
  if (to_the_page) --count, ++arguments;
  if (count < 2) return std::fputs("usage: launch [--page] PROGRAM [ARGUMENT...]\n", stderr), 2;
  int ends[2];
  if (pipe(ends) != 0) return std::perror("launch"), 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);

  const double asked_at = milliseconds_now();
  pid_t child = 0;
  if (const int error = posix_spawn(&child, arguments[1], &actions, nullptr, arguments + 1, environ); error != 0)
    return std::fprintf(stderr, "launch: %s\n", std::strerror(error)), 1;
  close(ends[1]);

  std::FILE* output = fdopen(ends[0], "r");
  char line[4096];
  bool drawn = false;
  while (!drawn && std::fgets(line, sizeof line, output))
    drawn = std::strncmp(line, "{\"mark\":\"first_frame\"", 21) == 0;
  const double drawn_at = milliseconds_now();
  bool paged = !to_the_page;
  while (drawn && !paged && std::fgets(line, sizeof line, output))
    paged = std::strncmp(line, "{\"mark\":\"first_page\"", 20) == 0;
  const double paged_at = milliseconds_now();

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!drawn) return std::fputs("launch: the program ended before its first frame\n", stderr), 1;
  if (!paged) return std::fputs("launch: the program ended before its page showed\n", stderr), 1;
  std::printf("%.1f\n", drawn_at - asked_at);
  if (to_the_page) std::printf("%.1f\n", paged_at - asked_at);
  return 0;
}
