// The lists of names: who and what sold most, and who stopped buying.

#include "zr_base/numbers.h"
#include "zr_desktop/screens/dashboard/figures.h"
#include "zr_desktop/screens/dashboard/panels.h"

namespace zr_desktop::screens::dashboard {
namespace {

using zr_api::RankingRow;

/// What tells one ranking's rows from the other's.
struct RankingKind {
  // Plain function pointers keep a kind `constexpr` and cheap to pass by value, so the lambdas
  // given to them can't capture anything.
  std::string (*subtitle)(const RankingRow&, const Translations&);
  // Called just for rows that have a key; the command it returns is what pressing the name sends.
  Command (*open)(const std::string& key);
};

// A row without a detail shows the number of orders alone, as after() adds the dot only when there
// is a lead.
constexpr RankingKind of_customers{[](const RankingRow& line, const Translations& t) {
                                     return after(line.detail, t.plural("reports.ordersCount", line.orders));
                                   },
                                   [](const std::string& key) -> Command { return command::OpenCustomer{key}; }};

constexpr RankingKind of_products{[](const RankingRow& line, const Translations& t) {
                                    // The quantity is a double, so it is rounded before it is
                                    // counted: 2.5 becomes 3 and 2.4 becomes 2. A plain cast of a
                                    // double beyond the range of 64 bits would be undefined
                                    // behaviour.
                                    return counted(t, "reports.unitsCount",
                                                   zr_base::saturating_cast<std::int64_t>(std::round(line.quantity)));
                                  },
                                  [](const std::string& key) -> Command { return command::OpenProduct{key}; }};

// Any class but A and B, an empty one included, gets the muted look.
Element abc_pill(const std::string& abc) {
  const Look look = abc == "A"   ? style::chip(color::success, color::success_soft)
                    : abc == "B" ? style::chip(color::warning, color::warning_soft)
                                 : style::chip(color::muted_text, color::subtle);
  return heading(abc, 10).padding(2, 6).look(look);
}

// Two spaces share the track by weight: 250 of a top of 1000 gives 0.25 filled and 0.75 left. The
// clamp keeps both weights above zero, so the top row itself is drawn at 0.999, and a tiny or
// negative value at 0.02.
Element proportion_bar(double value, double top) {
  constexpr double least = 0.02, most = 0.999;
  Element track = row().width(fill).height(6).background(color::muted, pill);
  // Stands before the division: with no positive top there is nothing to measure against, and the
  // track stays empty.
  if (top <= 0) return track;
  const auto filled = static_cast<float>(std::clamp(value / top, least, most));
  return track.push(space(portion(filled), 6).background(color::primary, pill)).push(space(portion(1 - filled)));
}

// Counts on the lines coming with the greatest value first, because the bars are measured against
// the first line and not against a maximum that is looked for here. A greater value further down
// would be drawn as a full bar.
Element ranking_rows(const std::vector<RankingRow>& lines, RankingKind kind, const Translations& t,
                     const Send<Message>& send) {
  // The use of `lines.front()` below depends on this return.
  if (lines.empty()) return no_sales(t, 192);
  Element rows = column().spacing(12);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const RankingRow& line = lines[index];
    // The key is tested before it is read; without one the name leads nowhere.
    const Element name = name_link(line.label, t, line.key ? send(kind.open(*line.key)) : Action{});
    const Element figures =
        row({container(name).width(fill), abc_pill(line.abc), heading(format_money(line.value), 14)}).spacing(8);
    // The bar and the percentage measure different things. With 1000 in the first line and 400 in
    // this one the bar is filled to 0.4, while the percentage is the share that came with the row.
    // Its fixed width keeps the bars equally long from row to row.
    const Element share = row({proportion_bar(line.value, lines.front().value),
                               muted(format_percent(line.share, t.language()), 12).width(48).align_x(Align::End)})
                              .spacing(8)
                              .center_y();
    rows.push(
        row({rank(index).padding({.top = 2}), column({figures, muted(kind.subtitle(line, t), 12), share}).spacing(2)})
            .spacing(4));
  }
  return rows;
}

// The same spacing as in ranking_rows(), so that the list keeps its rhythm when the figures come.
Element ranking_placeholder() { return loading_rows(6, 36, 8).spacing(12); }

// Keeps the order of the answer. Unlike in a ranking, each name here is a link.
Element lapsed_rows(const std::vector<zr_api::LapsedCustomer>& customers, const Translations& t,
                    const Send<Message>& send) {
  Element rows = column().spacing(12);
  for (const auto& customer : customers) {
    const std::string idle = t.plural("reports.lapsed.lastPurchase", customer.days_idle);
    const Element name = name_link(customer.name, t, send(command::OpenCustomer{customer.key}));
    // An amount of zero or less is shown as a dash.
    const Element value = heading(customer.value > 0 ? format_money(customer.value) : "—", 14);
    rows.push(column({row({container(name).width(fill), value}).spacing(8), muted(after(customer.place, idle), 12)})
                  .spacing(2));
  }
  return rows;
}

}  // namespace

// The card has its title and hint from the start, and only the rows wait for the answer. Both
// rankings are read from the same one, so they fill together.
Element customers_ranking(const std::optional<zr_api::Rankings>& rankings, const Translations& t,
                          const Send<Message>& send) {
  return section_card(t("reports.rankings.customers"), t("reports.rankings.abcHint"),
                      rankings ? ranking_rows(rankings->customers, of_customers, t, send) : ranking_placeholder());
}

Element products_ranking(const std::optional<zr_api::Rankings>& rankings, const Translations& t,
                         const Send<Message>& send) {
  return section_card(t("reports.rankings.products"), t("reports.rankings.productsHint"),
                      rankings ? ranking_rows(rankings->products, of_products, t, send) : ranking_placeholder());
}

// The answer holds both lists, so the tab only picks one of them and a change of tab needs no
// request.
Element lapsed_panel(const std::optional<zr_api::LapsedCustomers>& lapsed, LapsedTab tab, const Translations& t,
                     const Send<Message>& send) {
  if (!lapsed) return chart_placeholder(224);
  const bool quarter = tab == LapsedTab::Quarter;
  // Both halves have the same type, so this binds to the chosen one by reference and copies no
  // list. The total is the answer's own figure, not the length of the list.
  const auto& [total, customers] = quarter ? lapsed->quarter : lapsed->semester;
  const Element tabs = tab_bar(t, {{t("reports.lapsed.quarter"), quarter, send(LapsedTab::Quarter)},
                                   {t("reports.lapsed.semester"), !quarter, send(LapsedTab::Semester)}})
                           .width(fill);
  const Element count = total > 0 ? muted(counted(t, "reports.lapsed.count", total), 12) : Element{};
  // Built in either case, but placed only when the chosen list is empty.
  const Element nobody = muted(t(quarter ? "reports.lapsed.emptyQuarter" : "reports.lapsed.emptySemester"))
                             .width(fill)
                             .center_x()
                             .padding(32, 0);
  return section_card(
      t("reports.lapsed.title"), t(quarter ? "reports.lapsed.hintQuarter" : "reports.lapsed.hintSemester"),
      column({row({tabs, count}).spacing(8).center_y(), customers.empty() ? nobody : lapsed_rows(customers, t, send)})
          .spacing(16));
}

}  // namespace zr_desktop::screens::dashboard
