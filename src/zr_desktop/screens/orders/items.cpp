/*
 * Turns the lines of both kinds of order into the same Item, so that one items card can show
 * either, and works out the totals of an order made here. Each line is looked up among the
 * products that came with its order, and stays in the list when its product isn't found.
 */
#include "zr_desktop/screens/orders/items.h"

namespace zr_desktop::screens::orders::detail {

std::vector<Item> items_of(const zr_api::OrderDetail& order) {
  std::vector<Item> items;
  for (const auto& line : order.items) {
    // The name comes from the line's own snapshot, so it is there even for a product that the
    // lookup below misses. The reference holds only until the next emplace_back.
    Item& item = items.emplace_back(Item{.name = zr_api::json_name(*line.product_snapshot).value_or("—"),
                                         .quantity = line.quantity,
                                         .unit_price = line.unit_price,
                                         .discount = line.discount,
                                         .total = line.line_total});
    const auto found = order.context.products.find(line.product_sk_id);
    if (found == order.context.products.end()) continue;
    const auto& product = found->second;
    item.product_known = true;
    item.code = product.code;
    item.unit = product.unit;
    item.picture = image_key(product.code, product.image_hash, ImageSize::Small);
  }
  return items;
}

zr_core::order_money::Totals totals_of(const zr_api::OrderDetail& order) {
  namespace money = zr_core::order_money;
  money::ExactSum gross;
  for (const auto& line : order.items) gross.add(line.quantity, line.unit_price);
  // The discount isn't read but derived: lines worth 100.00 with a subtotal of 90.00 give 10000 -
  // 9000 = 1000 cents. The total is taken from the order as it stands.
  const money::Cents after_discounts = money::cents(order.order.subtotal);
  return {
      .gross = gross.cents(), .discount = gross.cents() - after_discounts, .total = money::cents(order.order.total)};
}

std::vector<Item> items_of(const zr_api::ImportedOrder& order) {
  std::vector<Item> items;
  for (const auto& line : order.items) {
    const std::string code = std::to_string(line.codigo_produto);
    const auto found = order.products.find(code);
    const bool known = found != order.products.end();
    // An unknown product becomes a default one, so the fallbacks below serve both cases: "#" and
    // the code for the name, the line's own unit for the unit.
    const auto product = known ? found->second : zr_api::ImportedProduct{};
    // valor_total is the amount before the discount: 200 with a valor_desconto of 30 gives a
    // fraction of 0.15 and a total of 170. The test for zero keeps the division out of lines
    // without value.
    items.push_back({.name = product.description.value_or("#" + code),
                     .code = line.codigo_produto,
                     .unit = product.unit ? product.unit : line.unidade,
                     .picture = image_key(line.codigo_produto, product.image_hash, ImageSize::Small),
                     .product_known = known,
                     .quantity = line.quantidade,
                     .unit_price = line.valor_unitario,
                     .discount = line.valor_total > 0 ? line.valor_desconto / line.valor_total : 0,
                     .total = line.valor_total - line.valor_desconto});
  }
  return items;
}

}  // namespace zr_desktop::screens::orders::detail
