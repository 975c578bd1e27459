/*
 * Describes receivable titles, their totals, and the request that asks for a filtered and sorted
 * list of them. A ReceivablesRequest carries the customer, the filters and the day; CustomerBills
 * holds the titles together with their summary and types. The structs only hold data: no total is
 * computed or checked here. Both the filters and the request can be compared, which lets a caller
 * tell whether two requests are the same.
 */
#pragma once

#include <vector>

#include "zr_api/types/common.h"

namespace zr_api {

/// A receivable title of the ERP.
struct Bill {
  std::int64_t nufin = 0;
  std::optional<std::int64_t> numero_nota;
  std::optional<std::string> parcela;
  std::optional<std::string> emissao;
  std::optional<std::string> vencimento;
  // Amounts are binary doubles, so sums of them are not exact: 0.1 + 0.2 does not equal 0.3. Round
  // before comparing.
  double valor = 0;
  std::optional<std::int64_t> tipo_titulo;
  std::optional<std::string> tipo_titulo_descricao;
};

constexpr auto describe(Tag<Bill>) {
  using R = Bill;
  return record("Bill", required("nufin", &R::nufin), defaulted("numeroNota", &R::numero_nota),
                defaulted("parcela", &R::parcela), defaulted("emissao", &R::emissao),
                defaulted("vencimento", &R::vencimento), required("valor", &R::valor),
                defaulted("tipoTitulo", &R::tipo_titulo), defaulted("tipoTituloDescricao", &R::tipo_titulo_descricao));
}

struct BillTotal {
  std::int64_t count = 0;
  double total = 0;
};

constexpr auto describe(Tag<BillTotal>) {
  return record("BillTotal", required("count", &BillTotal::count), required("total", &BillTotal::total));
}

struct BillSummary {
  // Three independent pairs of count and sum. Nothing here derives one from another, so code that
  // changes a bill has to bring each affected pair up to date itself.
  BillTotal open;
  BillTotal overdue;
  BillTotal due_soon;
};

constexpr auto describe(Tag<BillSummary>) {
  using R = BillSummary;
  return record("BillSummary", required("open", &R::open), required("overdue", &R::overdue),
                required("dueSoon", &R::due_soon));
}

struct BillType {
  std::int64_t code = 0;
  std::string name;
};

constexpr auto describe(Tag<BillType>) {
  return record("BillType", required("code", &BillType::code), required("name", &BillType::name));
}

struct CustomerBills {
  std::vector<Bill> items;
  BillSummary summary;
  std::vector<BillType> types;
  std::string today;
};

constexpr auto describe(Tag<CustomerBills>) {
  using R = CustomerBills;
  return record("CustomerBills", required("items", &R::items), required("summary", &R::summary),
                required("types", &R::types), required("today", &R::today));
}

// The names below follow the order of the enumerators, here and in the next two enums; DueSoon is
// second and so is "dueSoon".
enum class BillState { Overdue, DueSoon, Due };
constexpr auto describe(Tag<BillState>) { return enumeration("overdue", "dueSoon", "due"); }

enum class BillPeriod { All, ThisMonth, NextMonth, Next30 };
constexpr auto describe(Tag<BillPeriod>) { return enumeration("all", "thisMonth", "nextMonth", "next30"); }

enum class BillSort { DueAsc, DueDesc, ValueDesc, ValueAsc };
constexpr auto describe(Tag<BillSort>) { return enumeration("dueAsc", "dueDesc", "valueDesc", "valueAsc"); }

struct ReceivablesFilters {
  std::vector<BillState> states;
  BillPeriod period = BillPeriod::All;
  std::vector<std::int64_t> types;
  BillSort sort = BillSort::DueAsc;

  // Compares member by member, and the vectors in order: states {Overdue, Due} and {Due, Overdue}
  // count as different filters although they hold the same choices.
  bool operator==(const ReceivablesFilters&) const = default;
};

constexpr auto describe(Tag<ReceivablesFilters>) {
  using R = ReceivablesFilters;
  return record("ReceivablesFilters", required("states", &R::states), defaulted("period", &R::period),
                required("types", &R::types), defaulted("sort", &R::sort));
}

struct ReceivablesRequest {
  std::int64_t sankhya_customer_code = 0;
  std::optional<std::string> search;
  ReceivablesFilters filters;
  std::string today;

  // The day takes part in the comparison, so an otherwise equal request made on another day is a
  // different one. An unset search also differs from an empty string.
  bool operator==(const ReceivablesRequest&) const = default;
};

constexpr auto describe(Tag<ReceivablesRequest>) {
  using R = ReceivablesRequest;
  // omit_none leaves the "search" key out when there is no search, rather than writing an empty
  // value for it.
  return record("ReceivablesRequest", required("sankhyaCustomerCode", &R::sankhya_customer_code),
                defaulted("search", &R::search).omit_none(), required("filters", &R::filters),
                required("today", &R::today));
}

}  // namespace zr_api
