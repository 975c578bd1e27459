#include "processes/desktop.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace zr_test {

Screen::Screen() {
  // It takes a free display number and, without a socket file, leaves nothing behind when it is killed.
  auto server = zr_platform::Child::start(
      {"Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-nolisten", "unix", "-screen", "0", "1440x900x24"}});
  if (!server) throw std::runtime_error("Xvfb did not start: " + server.error());
  const auto display = server->read_line();
  if (!display) throw std::runtime_error("Xvfb ended without a display");
  server_.emplace(std::move(*server));
  environment_ = {{"DISPLAY", ":" + *display}, {"QT_QPA_PLATFORM", "xcb"}};
}

bool has_private_loopbacks() { return true; }

bool take_own_loopback() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  // A new network has its loopback down.
  const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  const bool up = control >= 0 && ioctl(control, SIOCGIFFLAGS, &loopback) == 0 &&
                  (loopback.ifr_flags |= IFF_UP, ioctl(control, SIOCSIFFLAGS, &loopback) == 0);
  if (control >= 0) close(control);
  return up;
}

}  // namespace zr_test
