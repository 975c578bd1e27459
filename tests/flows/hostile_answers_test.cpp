#include "flows/flow.h"
#include "zr_base/memory_claim.h"

namespace zr_test {
namespace {

class HostileAnswers : public Flow {};

/// While the answers being read hold all the memory that they share, the next one is not read: the office answered,
/// so the window says that its answer could not be read, never that there is no connection, and goes on once there is
/// room again.
TEST_F(HostileAnswers, AnAnswerThatFindsNoRoomIsSaidAsNotReadRatherThanAsALostConnection) {
  start_signed_in();
  const std::string unreadable = t("desktop.unreadable");
  {
    zr_base::MemoryClaim others;
    ASSERT_TRUE(others.hold(zr_base::most_outside_memory));
    ui().key("F5");
    EXPECT_SHOWS(unreadable);
    ui().press(t("nav.orders"));
    EXPECT_SHOWS(unreadable);
    EXPECT_NOT_SHOWS(t("login.errors.offline"));
    ui().advance(600s);
    EXPECT_SHOWS(unreadable);
    EXPECT_NOT_SHOWS(t("desktop.offline.noConnection"));
  }
  ui().advance(4s);
  ui().press(t("globalError.retry"));
  EXPECT_NOT_SHOWS(unreadable);
  EXPECT_SHOWS(t("orders.count", {{"total", ""}}));
}

}  // namespace
}  // namespace zr_test
