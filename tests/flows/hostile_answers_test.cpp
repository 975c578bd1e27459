#include "flows/orders_flow.h"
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

/// Every call, the sign-in among them, answered with a body longer than any answer.
TEST_F(HostileAnswers, ASignInWhoseAnswerCouldNotBeReadSaysSo) {
  start();
  office.fault("*", {.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true}, always);
  sign_in();
  EXPECT_SHOWS(t("desktop.unreadable"));
  EXPECT_NOT_SHOWS(t("login.errors.server"));
  office.heal();
  sign_in();
  EXPECT_SHOWS(t("chrome.signOut"));
}

class HostileOrderAnswers : public OrdersFlow {};

/// An export or a redo whose answer is longer than any that is read says so, rather than blame the server or the order.
TEST_F(HostileOrderAnswers, AnExportOrARedoWhoseAnswerCouldNotBeReadSaysSo) {
  const Fault flood{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true};
  const std::string unreadable = t("desktop.unreadable");
  search("9001");
  office.fault("/api/orders/order-invoiced/export", flood);
  ui().press(t("orders.export.pdfLabel", {{"number", 9001}}));
  EXPECT_SHOWS(unreadable);
  EXPECT_NOT_SHOWS(t("orders.export.failed.server"));

  ui().advance(10s);
  open_order("9001");
  office.fault("orders.redo", flood);
  ui().press(t("orders.detail.redo"));
  EXPECT_SHOWS(unreadable);
  EXPECT_NOT_SHOWS(t("orders.redo.notEditable"));
}

}  // namespace
}  // namespace zr_test
