#pragma once

#include "zr_api/types/customers.h"
#include "zr_desktop/screens/customers/detail/bills.h"
#include "zr_desktop/screens/customers/detail/purchases.h"

namespace zr_desktop::screens::customers::detail {

enum class DetailTab { Data, Addresses, Contacts, Bills, Purchases };

struct CustomerDetail {
  std::int64_t code = 0;
  Loadable<zr_api::CustomerRecord> record;
  DetailTab tab = DetailTab::Data;
  bool legend_open = false;
  bills::BillsTab bills{.customer_code = code};
  purchases::PurchasesTab purchases{.customer_code = code};
};

struct Loaded : Reply<zr_api::CustomerRecord> {};
struct Reload {};
/// Loads again what is in sight: the record, and the bills or the purchases on their tab.
struct Refresh {};
struct Back {};
struct SelectTab {
  DetailTab tab;
};
struct SetLegendMenu {
  bool open;
};

using Message =
    std::variant<Loaded, Reload, Refresh, Back, SelectTab, SetLegendMenu, bills::Message, purchases::Message>;
using Outcome = OutcomeOf<Message>;

}  // namespace zr_desktop::screens::customers::detail
