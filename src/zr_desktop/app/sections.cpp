/*
 * Starts, loads, draws and closes the signed-in screens for the shell, picking the screen by
 * Section or by the kind of Command. start builds the shared Sections; enter then loads a section,
 * and open goes on from there to a single customer, product or order. view gives a screen a send
 * that wraps its messages, so that each comes back as a SectionMessage and updates the same
 * Sections. Outcomes are lifted to that one message type, which lets those of different screens be
 * added together.
 */
#include "zr_base/text.h"
#include "zr_desktop/app/section_states.h"
#include "zr_desktop/screens/customers/update.h"
#include "zr_desktop/screens/customers/view.h"
#include "zr_desktop/screens/dashboard/update.h"
#include "zr_desktop/screens/dashboard/view.h"
#include "zr_desktop/screens/orders/update.h"
#include "zr_desktop/screens/orders/view.h"
#include "zr_desktop/screens/reports/update.h"
#include "zr_desktop/screens/reports/view.h"

namespace zr_desktop::app::sections {
namespace {

using namespace screens;

Element dashboard_view(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send) {
  // An open announcement takes the whole place of the dashboard, so the banners are not even
  // built.
  if (sections.announcement.open_id)
    return announcement::view(sections.announcement, ctx,
                              send_to<&Sections::announcement, announcement::Message>(send));
  // The banners belong to the notices and send their messages there; the dashboard only receives
  // the finished element.
  const Element banners =
      notices::banners_view(sections.notices, ctx, send_to<&Sections::notices, notices::Message>(send));
  return dashboard::view(sections.dashboard, ctx, send_to<&Sections::dashboard, dashboard::Message>(send), banners);
}

}  // namespace

// Only the stock alerts, the notices and the orders start here, whichever section is shown; the
// other screens get their data through enter or open. Without folders, both paths of the kept
// marks are empty.
Started start(const Env& env, const std::optional<zr_session::paths::Folders>& folders) {
  Started started{std::make_shared<Sections>()};
  Sections& sections = *started.sections;
  const auto notice_marks = folders ? std::optional(zr_session::paths::notices_json(*folders)) : std::nullopt;
  const auto alert_marks = folders ? std::optional(zr_session::paths::stock_alerts_json(*folders)) : std::nullopt;
  // Must run before the notices start, since they are given marks.lines from the stock alerts'
  // state. Its outcome is held in a variable and added last.
  Outcome alerts = lift<&Sections::stock_alerts>(stock_alerts::start(sections.stock_alerts, alert_marks, env));
  started.outcome +=
      lift<&Sections::notices>(notices::start(sections.notices, notice_marks, sections.stock_alerts.marks.lines, env));
  started.outcome += lift<&Sections::orders>(orders::start(sections.orders, env));
  started.outcome += std::move(alerts);
  return started;
}

// Starts the orders alone, on the state they already have; the other screens are not touched.
Outcome store_opened(Sections& sections, const Env& env) {
  return lift<&Sections::orders>(orders::start(sections.orders, env));
}

std::shared_ptr<Sections> not_started() { return std::make_shared<Sections>(); }

// The notices and the settings are left as they are. The operands of + may be evaluated in any
// order, so no screen's closing may rely on another having closed before it.
Outcome close_all(Sections& sections, const Env& env) {
  return lift<&Sections::customers>(customers::update(sections.customers, CloseAll{}, env)) +
         lift<&Sections::products>(products::update(sections.products, CloseAll{}, env)) +
         lift<&Sections::stock_alerts>(stock_alerts::update(sections.stock_alerts, stock_alerts::Close{}, env)) +
         lift<&Sections::dashboard>(dashboard::update(sections.dashboard, CloseAll{}, env)) +
         lift<&Sections::announcement>(announcement::update(sections.announcement, CloseAll{}, env)) +
         lift<&Sections::orders>(orders::update(sections.orders, CloseAll{}, env)) +
         lift<&Sections::reports>(reports::update(sections.reports, CloseAll{}, env));
}

std::optional<Outcome> close_dialog(Sections& sections, const Env& env) {
  // From the innermost: one Escape closes one dialog.
  if (customers::has_open_dialog(sections.customers))
    return lift<&Sections::customers>(customers::update(sections.customers, CloseDialog{}, env));
  // Reached only if the customers have no dialog open. With one open in both, the first call goes
  // to the customers alone and the orders' dialog waits for a later call.
  if (orders::has_open_dialog(sections.orders))
    return lift<&Sections::orders>(orders::update(sections.orders, CloseDialog{}, env));
  if (products::has_open_dialog(sections.products))
    return lift<&Sections::products>(products::update(sections.products, CloseDialog{}, env));
  // Differs from an empty Outcome, which would still tell the caller that a dialog was closed.
  return std::nullopt;
}

Outcome enter(Sections& sections, Section section, const Env& env) {
  switch (section) {
    case Section::Customers: return lift<&Sections::customers>(customers::on_navigate(sections.customers, env));
    case Section::Products: return lift<&Sections::products>(products::on_navigate(sections.products, env));
    case Section::Dashboard:
      // The dashboard shows banners that the notices own, so entering it renews them as well as
      // the dashboard's own data.
      return lift<&Sections::notices>(update(sections.notices, notices::BannersRenewed{}, env)) +
             lift<&Sections::dashboard>(dashboard::enter(sections.dashboard, env));
    case Section::Orders: return lift<&Sections::orders>(orders::on_enter(sections.orders, env));
    case Section::Reports: return lift<&Sections::reports>(reports::enter(sections.reports, env));
    case Section::Settings: return lift<&Sections::settings>(settings::load(sections.settings, env));
    default: return {};
  }
}

// The caller enters the section first. Commands without a handler of their own fall to the last
// one, which does nothing.
Outcome open(Sections& sections, const Command& command, const Env& env) {
  return match(
      command,
      [&](const command::OpenCustomer& customer) {
        const auto code = zr_base::text::parse_integer(customer.code);
        // A code that is no number opens nothing and reports nothing: "42" opens customer 42,
        // "abc" gives an empty outcome.
        if (!code) return Outcome{};
        // Finished in its own statement, so that the detail is opened before SelectTab is sent to
        // it; within one sum the tab could be chosen first.
        Outcome opened = lift<&Sections::customers>(customers::open_detail(sections.customers, *code, env));
        if (!customer.purchases) return opened;
        return std::move(opened) +
               lift<&Sections::customers>(customers::update(
                   sections.customers,
                   customers::detail::Message{customers::detail::SelectTab{customers::detail::DetailTab::Purchases}},
                   env));
      },
      [&](const command::OpenProduct& product) {
        const auto code = zr_base::text::parse_integer(product.code);
        return code ? lift<&Sections::products>(products::open_detail(sections.products, *code, env)) : Outcome{};
      },
      [&](const command::OpenStockAlerts& alerts) {
        // Shown under Products: view draws the stock alerts there for as long as their filter is
        // set.
        return lift<&Sections::stock_alerts>(stock_alerts::open(sections.stock_alerts, {alerts.day, alerts.kind}, env));
      },
      [&](const command::OpenAnnouncement& wanted) {
        return lift<&Sections::announcement>(announcement::open(sections.announcement, wanted.id, env));
      },
      [&](const command::OpenOrder& order) {
        return lift<&Sections::orders>(orders::open_detail(sections.orders, order.id, env, order.back_to_customer));
      },
      [&](const command::OpenImportedOrder& order) {
        // An imported order opens in the same detail as any other, with nunota in the place of the
        // id.
        return lift<&Sections::orders>(orders::open_detail(sections.orders, order.nunota, env, order.back_to_customer));
      },
      [](const auto&) { return Outcome{}; });
}

Outcome refresh(Sections& sections, Section section, const Env& env) {
  switch (section) {
    case Section::Customers: return lift<&Sections::customers>(update(sections.customers, customers::Retry{}, env));
    case Section::Products: return lift<&Sections::products>(products::reload(sections.products, env));
    // Unlike enter, this leaves the banners alone and loads only the dashboard's own data.
    case Section::Dashboard: return lift<&Sections::dashboard>(dashboard::load(sections.dashboard, env));
    case Section::Orders: return lift<&Sections::orders>(orders::reload_rows(sections.orders, env));
    case Section::Reports: return lift<&Sections::reports>(reports::load(sections.reports, env));
    default: return {};
  }
}

bool is_ready(const Sections& sections, Section section) {
  switch (section) {
    case Section::Customers: return sections.customers.finder.list.page.has_value();
    case Section::Products: return sections.products.list.page.has_value();
    case Section::Dashboard: return sections.dashboard.overview.value.has_value();
    case Section::Orders: return orders::is_ready(sections.orders);
    case Section::Reports: return sections.reports.table.value.has_value();
    // Settings comes here too: it counts as ready at once, although enter loads it, so nobody
    // waits for it.
    default: return true;
  }
}

Element view(const Sections& sections, Section section, const ViewContext& ctx, const Send<SectionMessage>& send) {
  switch (section) {
    case Section::Customers:
      return customers::view(sections.customers, ctx, send_to<&Sections::customers, customers::Message>(send));
    case Section::Products:
      // The stock alerts have no case of their own: a set filter puts them in the place of the
      // product screen, whose state is kept meanwhile.
      if (sections.stock_alerts.filter)
        return stock_alerts::view(sections.stock_alerts, ctx,
                                  send_to<&Sections::stock_alerts, stock_alerts::Message>(send));
      return products::view(sections.products, ctx, send_to<&Sections::products, products::Message>(send));
    case Section::Dashboard: return dashboard_view(sections, ctx, send);
    case Section::Settings:
      return settings::view(sections.settings, ctx, send_to<&Sections::settings, settings::Message>(send));
    case Section::Orders: return orders::view(sections.orders, ctx, send_to<&Sections::orders, orders::Message>(send));
    case Section::Reports:
      return reports::view(sections.reports, ctx, send_to<&Sections::reports, reports::Message>(send));
    default: return {};
  }
}

}  // namespace zr_desktop::app::sections
