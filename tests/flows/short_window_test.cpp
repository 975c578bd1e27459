#include "flows/order_form_flow.h"

namespace zr_test {
namespace {

using zr_gui::Size;

/// What a 1280 by 820 screen holds at twice the scale, less a task bar: shorter than the pages are designed for.
constexpr Size twice_the_scale{640, 390};

class ShortWindow : public OrderFormFlow {
 protected:
  void SetUp() override { screen_room = twice_the_scale; }

  /// Tabs once round the page, or through its first hundred stops, and tells of each stop that is not wholly in sight.
  std::vector<std::string> stops_out_of_sight(const Size room) {
    std::vector<std::string> out;
    std::optional<std::string> first;
    for (int stop = 0; stop < 100; ++stop) {
      ui().key("Tab");
      const auto focused = ui().focused();
      if (!focused) continue;
      if (first == focused->name) break;
      if (!first) first = focused->name;
      const auto& place = focused->rect;
      // One larger than half the window, such as a wide table's row or a tall card, is in sight from its start on.
      const auto in_sight = [](float start, float length, float room) {
        return start >= 0 && (start + length <= room || (length > room / 2 && start < room / 2));
      };
      if (!in_sight(place.x, place.width, room.width) || !in_sight(place.y, place.height, room.height))
        out.push_back(fmt::format("{} at {},{} {}x{}", focused->name, place.x, place.y, place.width, place.height));
    }
    return out;
  }
};

TEST_F(ShortWindow, TakesAnOrderFromTheSignInToItsConfirmation) {
  start();
  sign_in();
  reach_products();
  take(mug, "3");
  take(plate, "2");
  next();
  send_from_items();
  EXPECT_EQ(office.received("orders.syncPush").size(), 1u);
}

TEST_F(ShortWindow, KeepsInSightEveryControlThatTheKeyboardReachesOnEachPage) {
  start_signed_in();
  for (const auto* section : {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6"}) {
    ui().key(section);
    EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << section;
  }
  begin_order();
  choose_payment(cash);
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's terms";
  next();
  take(mug, "3");
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's items";
  next();
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's review";
}

}  // namespace
}  // namespace zr_test
