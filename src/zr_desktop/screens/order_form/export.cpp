/*
 * Turns the draft order into a document and sends it out as an exported file or through the email
 * dialog. An export runs in two stages: start_export builds the document and fetches the file,
 * then take_file hands it to save_file, whose result returns as FileSaved. Both stages use
 * export_request and its tokens, and form.exporting names the format in progress until the save
 * ends or the fetch fails. Both routes build on export_document and are refused unless can_export
 * agrees.
 */
#include <algorithm>
#include <cmath>

#include "zr_base/text.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::order_form {
namespace {

using OptionalText = std::optional<std::string>;

// Missing and whitespace-only text both become nullopt, and other text is trimmed, so the document
// carries no blank fields.
OptionalText unless_blank(const OptionalText& text) {
  if (!text || zr_base::text::is_blank(*text)) return std::nullopt;
  return std::string(zr_base::text::trim(*text));
}

// City and state give "City / State", a city alone stands by itself, and a state without a city
// gives nothing.
OptionalText place_of(const zr_api::Customer& record) {
  const auto city = unless_blank(record.city), state = unless_blank(record.state);
  return city && state ? *city + " / " + *state : city;
}

// Needs a customer on the order, as it dereferences it unchecked. The company name falls back to
// the trade name, then to a dash. The city comes from the full record, which the form may not
// hold.
zr_api::OrderDocumentCustomer document_customer(const OrderForm& form) {
  const auto& customer = *form.order.customer;
  const auto trade_name = unless_blank(customer.trade_name);
  return {.code = customer.code,
          .company_name = unless_blank(customer.company_name).value_or(trade_name.value_or("—")),
          .trade_name = trade_name,
          .tax_id = unless_blank(customer.tax_id),
          .email = unless_blank(customer.email),
          .city = form.customer_record ? place_of(*form.customer_record) : std::nullopt};
}

zr_api::OrderDocumentItem document_item(const OrderForm& form, const Line& line) {
  const ProductCode code = line.sankhya_product_code;
  // Null when the product is not among the loaded ones; the item then goes without a unit, while
  // the rest comes from the line itself. A line with a blank name and code 42 is described as
  // "#42".
  const auto* row = loaded_product(form, code);
  return {.code = code,
          .description = unless_blank(line.name).value_or("#" + std::to_string(code)),
          .unit = row ? unless_blank(row->product.unit) : std::nullopt,
          .quantity = static_cast<double>(line.quantity),
          .unit_price = line.unit_price,
          .discount = line.discount,
          .line_total = zr_core::order_money::reais(zr_core::order_money::line_total(line))};
}

Outcome start_export(OrderForm& form, zr_api::ExportFormat format, const Env& env) {
  if (!can_export(form)) return {};
  form.exporting = format;
  // The document is built now, on the form as it stands, so edits made while the export runs do
  // not reach the file.
  return fetch<Exported>(env, form.export_request,
                         [document = export_document(form, env.user.name), table = form.order.customer->price_table,
                          format, language = env.language()](const Backend& backend) {
                           // The captured document is const inside this lambda, so the price
                           // table's name is set on a copy. If no name is found, the "#" code
                           // written by export_document stays.
                           auto named = document;
                           if (auto name = table ? zr_offline::price_table_name(backend, *table) : std::nullopt)
                             named.price_table = std::move(name);
                           return zr_api::files::export_draft(backend.api, named, format, language);
                         });
}

Outcome take_file(OrderForm& form, Exported answer, const Env& env) {
  // Answers that the request no longer recognises are dropped before they can touch the state of a
  // newer export.
  if (!form.export_request.finish(answer.token)) return {};
  if (answer.result)
    return save_file(std::move(*answer.result), "Pedido." + std::string(zr_base::enum_name(*form.exporting)))
        .map<FileSaved>([token = form.export_request.start()](SaveResult result) {
          return FileSaved{token, result};
        });
  // From here on the fetch has failed, so the spinner's state is cleared before the error is told.
  // A lost session asks for a sign-out rather than a toast.
  form.exporting.reset();
  if (is_signed_out(answer.result)) return ask::SignOut{};
  switch (answer.result.error()) {
    case ApiErrorClass::Unavailable: return ask::Toast{env.t("orders.export.failed.offline"), true};
    case ApiErrorClass::Unreadable: return ask::Toast{env.t("desktop.unreadable"), true};
    default: return ask::Toast{env.t("orders.export.failed.server"), true};
  }
}

Outcome update_email(OrderForm& form, orders::email::Message message, const Env& env) {
  return orders::email::update(form.email, std::move(message), env).map<Message>(wrap_in<Email>);
}

Outcome open_email(OrderForm& form, const Env& env) {
  if (!can_export(form)) return {};
  return update_email(form, orders::email::Open{orders::email::prefill_of(export_document(form, env.user.name))}, env);
}

}  // namespace

// Requires a customer on the order. Money is summed in cents by totals and turned into reais just
// for the document.
zr_api::OrderDocument export_document(const OrderForm& form, const std::string& seller) {
  const auto& order = form.order;
  using zr_core::order_money::reais;
  const auto figures = totals(form);
  zr_api::OrderDocument document{.kind = order.kind,
                                 .created_at = zr_base::clock::iso_timestamp(zr_base::clock::now()),
                                 .status = "draft",
                                 .customer = document_customer(form),
                                 .branch = order.branch,
                                 .sales_rep = unless_blank(seller),
                                 .subtotal = reais(figures.gross),
                                 .discount = reais(std::max<Cents>(0, figures.discount)),
                                 .total = reais(figures.total),
                                 .notes = unless_blank(order.notes)};
  // The code serves as a stand-by name: table 7 reads "#7" until start_export finds the real one.
  // The email route keeps it as it is.
  if (const auto table = unless_blank(order.customer->price_table)) document.price_table = "#" + *table;
  // A bonus order names no payment type, even if one is still chosen on the form.
  if (const auto* type = chosen_payment_type(form); type && !form.bonus())
    document.payment_type = unless_blank(type->descricao);
  for (const Line& line : order.lines) document.items.push_back(document_item(form, line));
  return document;
}

Outcome update_export(OrderForm& form, ExportMessage message, const Env& env) {
  return match(
      std::move(message), [&](Export&& wanted) { return start_export(form, wanted.format, env); },
      [&](Exported&& answer) { return take_file(form, std::move(answer), env); },
      [&](OpenEmail&&) { return open_email(form, env); },
      [&](Email&& inner) { return update_email(form, std::move(inner.message), env); },
      [&](FileSaved&& saved) -> Outcome {
        // The format is cleared just for the current token, so a late save does not stop the sign
        // of a newer export; its result is reported either way.
        if (form.export_request.finish(saved.token)) form.exporting.reset();
        return ask::FileSaved{saved.result};
      });
}

}  // namespace zr_desktop::screens::order_form
