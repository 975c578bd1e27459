/*
 * Runs the page of one order: each message changes the DetailScreen, asks for work through an
 * Outcome, or both. Acting and printing take the same path: a fetch starts under a Request of the
 * screen, its answer comes back as a message, and the handler stops if `finish` does not accept
 * the token. After a successful release or discard the order is loaded again and the section hears
 * that it changed. Exports and e-mails go to updates of their own, with their state kept in the
 * screen.
 */
#include "zr_desktop/screens/orders/detail.h"

#include "zr_api/procedures.h"
#include "zr_desktop/screens/orders/items.h"

namespace zr_desktop::screens::orders::detail {
namespace {

using Change = zr_api::Answer<zr_api::Changed> (*)(const zr_api::ApiClient&, const std::string&);

Outcome show(DetailScreen& screen, Loaded& loaded) {
  Outcome outcome = receive<Message>(screen.order, loaded);
  if (!screen.order.value) return outcome;
  ask::Pictures pictures;
  // One visit serves both kinds of order because `items_of` returns the same type for each, as
  // std::visit requires.
  for (const auto& item : std::visit([](const auto& order) { return items_of(order); }, *screen.order.value))
    if (item.picture) pictures.keys.push_back(*item.picture);
  return std::move(outcome) + std::move(pictures);
}

Outcome act(DetailScreen& screen, Change change, const Env& env) {
  // The source holds a text for an order of the application and a number for an imported one, so
  // an imported order ends here without a request.
  const auto* id = std::get_if<std::string>(&screen.source);
  if (!id) return {};
  return fetch<Acted>(env, screen.acting,
                      [change, id = *id](const Backend& backend) { return change(backend.api, id); });
}

Updated finish_acting(DetailScreen& screen, const Acted& acted, const Env& env) {
  if (!screen.acting.finish(acted.token)) return {};
  // Done before the result is looked at, so the dialog closes after a failure too.
  screen.confirm_discard = false;
  if (!acted.result) return {ask::Failed{acted.result.error()}};
  return {load(screen, env), Event::OrderChanged};
}

Outcome start_printing(DetailScreen& screen, const Env& env) {
  const auto* id = std::get_if<std::string>(&screen.source);
  if (!id || screen.printing.pending()) return {};
  // The id and the language are copied in, so the work needs neither the screen nor `env`.
  // Printing happens inside it, so the answer tells how the printing went and not just the
  // download.
  return fetch<Printed>(env, screen.printing, [id = *id, language = env.language()](const Backend& backend) {
    return zr_api::files::export_order(backend.api, id, zr_api::ExportFormat::Pdf, language)
        .map([](const zr_api::DownloadedFile& file) {
          return print::print_pdf(file.bytes, file.file_name.value_or("Pedido.pdf"));
        });
  });
}

Outcome finish_printing(DetailScreen& screen, const Printed& printed, const Translations& t) {
  if (!screen.printing.finish(printed.token)) return {};
  // Must come before `value_or`, which would turn a lost session into an ordinary printing
  // failure.
  if (is_signed_out(printed.result)) return ask::SignOut{};
  // Any other error counts as Failed and ends in the same toast.
  switch (printed.result.value_or(print::Printed::Failed)) {
    case print::Printed::Sent: return ask::Toast{t("orders.print.sent")};
    case print::Printed::Opened: return ask::Toast{t("orders.print.opened")};
    default: return ask::Toast{t("orders.print.failed"), true};
  }
}

}  // namespace

Outcome load(DetailScreen& screen, const Env& env) {
  // The kind of the source picks the procedure, and both answers are brought to AnyOrder, so one
  // message type takes either.
  return fetch<Loaded>(env, screen.order.request, [source = screen.source](const Backend& backend) {
    return match(
        source, [&](const std::string& id) -> zr_api::Answer<AnyOrder> { return zr_api::orders_get(backend.api, id); },
        [&](std::int64_t nunota) -> zr_api::Answer<AnyOrder> { return zr_api::orders_imported(backend.api, nunota); });
  });
}

// An Event changes nothing on the screen and is handed up for the section to carry out.
Updated update(DetailScreen& screen, Message message, const Env& env) {
  return match(
      std::move(message), [&](Loaded&& loaded) { return Updated{show(screen, loaded)}; },
      // The offline notice stays until the answer, which replaces it.
      [&](Retry&&) { return Updated{load(screen, env)}; },
      [&](Release&&) { return Updated{act(screen, zr_api::orders_release, env)}; },
      [&](ConfirmDiscard&& confirmation) {
        screen.confirm_discard = confirmation.shown;
        return Updated{};
      },
      [&](Discard&&) { return Updated{act(screen, zr_api::orders_discard, env)}; },
      [&](Acted&& acted) { return finish_acting(screen, acted, env); },
      [](ViewCustomer&& customer) { return Updated{ask::Go{command::OpenCustomer{std::to_string(customer.code)}}}; },
      [&](Print&&) { return Updated{start_printing(screen, env)}; },
      [&](Printed&& printed) { return Updated{finish_printing(screen, printed, env.t)}; },
      [](Event event) { return Updated{.event = event}; },
      [&](exports::Message&& inner) { return Updated{exports::update(screen.exporting, std::move(inner), env)}; },
      [&](email::Message&& inner) { return Updated{email::update(screen.email, std::move(inner), env)}; });
}

}  // namespace zr_desktop::screens::orders::detail
