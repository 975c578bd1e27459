/*
 * Supplies the page of an order imported from the ERP: its fields are brought to the shapes that
 * the shared blocks take, and the blocks are put in the order of the page. The customer and the
 * payment type may be missing, and the code on the order then stands in for them. The items may
 * not have been read yet, which holds back the share buttons and puts a notice on the items card.
 * Everything is worked out from the order at each call, and no state is kept.
 */
#include "zr_core/dates.h"
#include "zr_desktop/screens/orders/detail_blocks.h"
#include "zr_desktop/screens/shared/orders/rows.h"
#include "zr_desktop/screens/shared/orders/texts.h"

namespace zr_desktop::screens::orders::detail {
namespace {

using zr_api::ImportedOrder;

bool is_bonus(const ImportedOrder& imported) { return imported.order.kind == "bonus"; }

// Both must hold: an empty list that has been read is simply an order without items, and items
// that are there count whatever the flag says.
bool are_items_pending(const ImportedOrder& imported) { return imported.items.empty() && !imported.order.items_read; }

// The status is the same for every imported order, so only the stage tells one legend from
// another.
zr_core::OrderLegend legend_of(const zr_api::ImportedHeader& order) {
  return zr_core::order_filters::status_legend("confirmed_by_sankhya", order.stage);
}

Elements actions(const DetailScreen& screen, const ImportedOrder& imported, const ViewContext& ctx,
                 const Send<Message>& send) {
  const auto& order = imported.order;
  const email::EmailPrefill prefill{order.nunota, std::to_string(order.nunota),
                                    imported.customer ? imported.customer->email : std::nullopt, is_bonus(imported)};
  // Held back while the items are pending, so that no file or e-mail is made of an order whose
  // lines are not there yet. Redo and Duplicate below do not wait for them.
  Elements all = share_buttons(screen, prefill, !are_items_pending(imported), ctx, send);
  // The status goes in front of the buttons and wraps along with them in the header.
  all.insert(all.begin(), rows::detail_status(ctx, legend_of(order), {}));
  all.push_back(action_button(ctx, "orders.detail.redo", send(Event::Redo)));
  all.push_back(action_button(ctx, "orders.duplicate.menuItem", send(Event::Duplicate)));
  return all;
}

zr_api::ContextCustomer customer_of(const ImportedOrder& imported) {
  // A missing customer becomes one with empty fields, so the copying below needs no checks. The
  // code comes from the order itself and is there either way.
  const auto known = imported.customer.value_or(zr_api::ImportedCustomer{});
  return {.code = imported.order.codigo_parceiro,
          .company_name = known.company_name,
          .trade_name = known.trade_name,
          .tax_id = known.tax_id,
          .email = known.email,
          .phone = known.phone,
          .city = known.city,
          .state = known.state};
}

std::string unknown_customer(const ImportedOrder& imported, const Translations& t) {
  return t("orders.customerFallback", {{"code", imported.order.codigo_parceiro}});
}

Element customer_card(const ImportedOrder& imported, const ViewContext& ctx, const Send<Message>& send) {
  const auto known = imported.customer.value_or(zr_api::ImportedCustomer{});
  // Only a customer that is known and not blocked can be opened. Without one, `known` is a default
  // whose code goes nowhere, because the condition fails.
  return customer_block(ctx, customer_of(imported), unknown_customer(imported, ctx.t),
                        when(imported.customer && !known.blocked, send(ViewCustomer{known.code})));
}

std::string payment_text(const ImportedOrder& imported, const Translations& t) {
  if (!imported.order.codigo_tipo_venda) return "";
  auto description = imported.payment_type ? imported.payment_type->description : std::nullopt;
  // Fills in only when the payment type brings no description, so one that is there wins even for
  // a bonus.
  if (!description && is_bonus(imported)) description = t("orders.kind.bonus");
  return code_and_name(description, std::to_string(*imported.order.codigo_tipo_venda));
}

Element data_card(const ImportedOrder& imported, const Translations& t) {
  const auto& order = imported.order;
  std::vector<DetailRow> rows{{t("orders.detail.orderNumber"), std::to_string(order.nunota)}};
  // An origin that is not among the names of OrderOrigin gets no row, since its key would be made
  // from a word the application does not know.
  if (zr_base::enum_named<zr_core::OrderOrigin>(order.origin))
    rows.push_back({t("orders.origin.label"), t("orders.origin." + order.origin)});
  if (is_bonus(imported)) rows.push_back({t("orders.kind.label"), t("orders.kind.bonus")});
  rows.push_back({t("orders.detail.branch"), order.branch.value_or("")});
  rows.push_back({t("orders.detail.paymentType"), payment_text(imported, t)});
  return section_card(t("orders.detail.orderData"), {}, detail_grid(rows));
}

Element totals(const ImportedOrder& imported, const Translations& t) {
  double gross = 0;
  double discount = 0;
  // Items of 100 and 50, the second with a discount of 5, give a gross of 150 and a discount of 5.
  // The total is not worked out from these: it is the order's own `valor_nota`.
  for (const auto& item : imported.items) {
    gross += item.valor_total;
    discount += item.valor_desconto;
  }
  // Without items the sums would be zeros that say nothing of the order, so the total stands
  // alone.
  return totals_card(t, imported.items.empty() ? std::vector<DetailRow>{} : subtotal_rows(t, gross, discount),
                     imported.order.valor_nota);
}

}  // namespace

Elements order_blocks(const DetailScreen& screen, const ImportedOrder& imported, const ViewContext& ctx,
                      const Send<Message>& send) {
  const auto& t = ctx.t;
  const auto& order = imported.order;
  // `data_negociacao` steps in only when there is no `data_movimento`.
  const std::string date =
      zr_core::dates::format_iso_text(order.data_movimento.value_or(order.data_negociacao), t.language());
  // The name is found as the customer's card finds it, with the same fallback, so what is heard
  // matches what is seen.
  const TitleWords words{rows::detail_status_words(t, legend_of(order), {}),
                         customer_name(customer_of(imported), unknown_customer(imported, t)),
                         std::to_string(order.nunota)};
  // A missing note leaves an empty element in its place, so the blocks keep their order and the
  // totals their half of a wide window.
  return {header(ctx, order.valor_nota, date, actions(screen, imported, ctx, send), words),
          two_columns(ctx, customer_card(imported, ctx, send), data_card(imported, t)),
          items_card(ctx, items_of(imported),
                     are_items_pending(imported) ? muted(t("orders.importedItemsPending")) : Element{}),
          two_columns(ctx, totals(imported, t),
                      order.observacao ? note_card(t("orders.detail.notes"), order.observacao) : Element{})};
}

}  // namespace zr_desktop::screens::orders::detail
