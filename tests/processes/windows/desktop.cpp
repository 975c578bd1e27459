/*
 * Makes Screen by default and answers no to both loopback questions.
 */
#include "processes/desktop.h"

namespace zr_test {

Screen::Screen() = default;

bool has_private_loopbacks() { return false; }

bool take_own_loopback() { return false; }

}  // namespace zr_test
