#include <gmock/gmock.h>

#include "zr_desktop/screens/order_form/rules.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_core::OrderKind;

constexpr std::int64_t with_minimum = 10, without_minimum = 20;

/// A form whose payment types are loaded, with one line worth `total` reais.
OrderForm form_of(OrderKind kind, std::string payment_type_code, double total, bool types_loaded = true) {
  OrderForm form;
  form.order.kind = kind;
  form.order.customer = zr_api::Chosen{.code = 1, .company_name = "José da Silva"};
  form.order.branch = zr_core::Branch::Sadik;
  form.order.payment_type_code = std::move(payment_type_code);
  form.order.lines.push_back({.sankhya_product_code = 7, .name = "Caneca", .quantity = 1, .unit_price = total});
  if (types_loaded)
    form.payment_types.value = std::vector<zr_api::PaymentType>{
        {.codigo_tipo_venda = with_minimum, .descricao = "Boleto 30 dias", .venda_min = 500.0},
        {.codigo_tipo_venda = without_minimum, .descricao = "À vista"},
    };
  return form;
}

// A bonus order is never held to a minimum, even with a payment type that has one: a redo, a kept draft or a workbook
// may bring a bonus in with the sale's payment type still set.
TEST(OrderFormRules, HoldOnlyASaleToItsPaymentTypesMinimum) {
  struct Case {
    const char* name;
    OrderForm form;
    std::optional<double> minimum;
    zr_core::order_money::Cents missing;
    bool items_complete;
  };
  const Case cases[] = {
      {"a sale under the minimum", form_of(OrderKind::Sale, "10", 100), 500.0, 40000, false},
      {"a sale that reaches it", form_of(OrderKind::Sale, "10", 500), 500.0, 0, true},
      {"a sale whose type has none", form_of(OrderKind::Sale, "20", 100), std::nullopt, 0, true},
      {"a sale before the types are loaded", form_of(OrderKind::Sale, "10", 100, false), std::nullopt, 0, true},
      {"a bonus with the type of a minimum", form_of(OrderKind::Bonus, "10", 100), std::nullopt, 0, true},
      {"a bonus without a type", form_of(OrderKind::Bonus, "", 100), std::nullopt, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(minimum_order(c.form), c.minimum) << c.name;
    EXPECT_EQ(missing_to_minimum(c.form), c.missing) << c.name;
    EXPECT_EQ(is_complete(c.form, FormStep::Items), c.items_complete) << c.name;
    EXPECT_EQ(can_reach(c.form, FormStep::Review), c.items_complete) << c.name;
  }
}

}  // namespace
}  // namespace zr_desktop::screens::order_form
