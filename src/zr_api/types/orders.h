/*
 * Holds the order data that travels as JSON: pages of rows with their requests, and one order in
 * full detail. The structs carry values only, and the describe overload beside a struct ties JSON
 * keys to its members, so a member can be renamed freely while a key text is part of the exchange.
 * An overload is chosen by the Tag of its type and belongs in that type's namespace, where
 * argument-dependent lookup finds it. A detail joins an order, its items and a context whose
 * products the items point into. Dates stay texts and are not parsed here.
 */
#pragma once

#include <map>
#include <vector>

#include "zr_api/types/account.h"
#include "zr_core/order_filters.h"

namespace zr_api {

/// The total is a plain number here, and the kind and branch are the server's texts.
struct OrderRow {
  std::string key;
  std::string kind;
  std::optional<std::string> origin;
  std::optional<std::string> customer_name;
  std::optional<std::string> customer_code;
  std::string status;
  std::optional<std::string> sankhya_stage;
  // Described without amount(), unlike the total of Order, so the two keys follow different rules.
  double total = 0;
  std::string created_at;
  std::optional<std::string> branch;
  std::optional<std::string> sankhya_order_number;
  std::optional<SubRepName> seller;
  std::optional<std::string> price_review;
};

constexpr auto describe(Tag<OrderRow>) {
  using R = OrderRow;
  return record("OrderRow", required("key", &R::key), required("kind", &R::kind), defaulted("origin", &R::origin),
                defaulted("customerName", &R::customer_name), defaulted("customerCode", &R::customer_code),
                required("status", &R::status), defaulted("sankhyaStage", &R::sankhya_stage),
                required("total", &R::total), required("createdAt", &R::created_at), defaulted("branch", &R::branch),
                defaulted("sankhyaOrderNumber", &R::sankhya_order_number), defaulted("seller", &R::seller),
                defaulted("priceReview", &R::price_review));
}

// Has one count for each RowsTab value, so a new tab needs a counter here as well.
struct TabCounts {
  std::uint32_t orders = 0;
  std::uint32_t imported = 0;
};

constexpr auto describe(Tag<TabCounts>) {
  return record("TabCounts", required("orders", &TabCounts::orders), required("imported", &TabCounts::imported));
}

struct RowsPage {
  std::vector<OrderRow> items;
  // Kept apart from the items because the request carries limit and offset: a page may hold 20
  // rows out of a total of 57.
  std::uint32_t total = 0;
  TabCounts tab_counts;
};

constexpr auto describe(Tag<RowsPage>) {
  using R = RowsPage;
  return record("RowsPage", required("items", &R::items), required("total", &R::total),
                required("tabCounts", &R::tab_counts));
}

struct CustomerRowsPage {
  std::vector<OrderRow> items;
  std::uint32_t total = 0;
  // Takes the place of the tab counts in RowsPage, as a customer's request has no tab.
  std::uint32_t all = 0;
};

constexpr auto describe(Tag<CustomerRowsPage>) {
  using R = CustomerRowsPage;
  return record("CustomerRowsPage", required("items", &R::items), required("total", &R::total),
                required("all", &R::all));
}

enum class RowsTab { Orders, Imported };
// Texts pair with enumerators by position, so "orders" is Orders and "imported" is Imported. An
// enumerator added without its text in the same place would shift the later ones.
constexpr auto describe(Tag<RowsTab>) { return enumeration("orders", "imported"); }

struct RowsRequest {
  zr_core::OrderFilters filters;
  // The caller names the day, and its key is required; nothing here reads a clock.
  std::string today;
  std::optional<std::string> search;
  // Zero is only the starting value. The key is required, so set a page size before the request is
  // used.
  std::uint32_t limit = 0;
  std::uint32_t offset = 0;
  RowsTab tab = RowsTab::Orders;
};

constexpr auto describe(Tag<RowsRequest>) {
  using R = RowsRequest;
  return record("RowsRequest", required("filters", &R::filters), required("today", &R::today),
                defaulted("search", &R::search).omit_none(), required("limit", &R::limit),
                required("offset", &R::offset), defaulted("tab", &R::tab));
}

struct CustomerRowsRequest {
  std::int64_t sankhya_customer_code = 0;
  zr_core::OrderFilters filters;
  std::string today;
  std::optional<std::string> search;
  std::uint32_t limit = 0;
  std::uint32_t offset = 0;
};

constexpr auto describe(Tag<CustomerRowsRequest>) {
  using R = CustomerRowsRequest;
  // Apart from the customer code and the absent tab, these keys match those of RowsRequest, so a
  // change to paging or filters belongs in both.
  return record("CustomerRowsRequest", required("sankhyaCustomerCode", &R::sankhya_customer_code),
                required("filters", &R::filters), required("today", &R::today),
                defaulted("search", &R::search).omit_none(), required("limit", &R::limit),
                required("offset", &R::offset));
}

// Holds one side of an office change. Its numbers are described without amount(), unlike the
// quantity and unit price of OrderItem.
struct OfficeLineValues {
  double quantity = 0;
  double unit_price = 0;
};

constexpr auto describe(Tag<OfficeLineValues>) {
  return record("OfficeLineValues", required("quantity", &OfficeLineValues::quantity),
                required("unitPrice", &OfficeLineValues::unit_price));
}

/// What the office changed on one line: "price", "quantity", "added" or "removed".
struct OfficeChange {
  std::int64_t product_code = 0;
  std::string name;
  // Kept as a text, so the type does not catch an unknown kind, and code that branches on it needs
  // a path for the rest.
  std::string kind;
  // Before and after are optional separately, so check the one you read even when the other is
  // there.
  std::optional<OfficeLineValues> before;
  std::optional<OfficeLineValues> after;
};

constexpr auto describe(Tag<OfficeChange>) {
  using R = OfficeChange;
  return record("OfficeChange", required("productCode", &R::product_code), required("name", &R::name),
                required("kind", &R::kind), defaulted("before", &R::before), defaulted("after", &R::after));
}

struct Order {
  std::string id;
  // Optional here but required in OrderRow, so do not rely on a detail having one.
  std::optional<std::string> kind;
  std::string status;
  std::optional<std::string> sankhya_stage;
  double subtotal = 0;
  double shipping_cost = 0;
  // Carried as its own value; nothing here recomputes it from the subtotal and the shipping cost.
  double total = 0;
  std::string created_at;
  std::optional<std::string> confirmed_at;
  std::optional<std::string> sankhya_order_number;
  std::optional<std::string> branch;
  std::optional<std::string> notes;
  std::optional<std::string> customer_copy_email;
  std::optional<std::string> customer_copy_sent_at;
  std::optional<std::string> price_review;
  // None and an empty list are two states: no list was given, or a list was given without changes.
  std::optional<std::vector<OfficeChange>> office_changes;
};

constexpr auto describe(Tag<Order>) {
  using R = Order;
  // The three money keys carry amount(). Keep it when copying a key from OrderRow, whose total is
  // described as a plain number.
  return record("Order", required("id", &R::id), defaulted("kind", &R::kind), required("status", &R::status),
                defaulted("sankhyaStage", &R::sankhya_stage), required("subtotal", &R::subtotal).amount(),
                required("shippingCost", &R::shipping_cost).amount(), required("total", &R::total).amount(),
                required("createdAt", &R::created_at), defaulted("confirmedAt", &R::confirmed_at),
                defaulted("sankhyaOrderNumber", &R::sankhya_order_number), defaulted("branch", &R::branch),
                defaulted("notes", &R::notes), defaulted("customerCopyEmail", &R::customer_copy_email),
                defaulted("customerCopySentAt", &R::customer_copy_sent_at), defaulted("priceReview", &R::price_review),
                defaulted("officeChanges", &R::office_changes));
}

struct OrderItem {
  std::string id;
  // Links the item to its entry in OrderContext::products. Look it up with find, because
  // operator[] on the map would insert an empty product with code 0.
  std::string product_sk_id;
  // Kept as free JSON because it may be an object or a text holding one; json_name reads the name
  // from both.
  zr_base::FreeJson product_snapshot;
  double quantity = 0;
  double unit_price = 0;
  double discount = 0;
  // Carried as its own value and not checked here against quantity, unit price and discount.
  double line_total = 0;
};

constexpr auto describe(Tag<OrderItem>) {
  using R = OrderItem;
  return record("OrderItem", required("id", &R::id), required("productSkId", &R::product_sk_id),
                defaulted("productSnapshot", &R::product_snapshot), required("quantity", &R::quantity).amount(),
                required("unitPrice", &R::unit_price).amount(), required("discount", &R::discount).amount(),
                required("lineTotal", &R::line_total).amount());
}

/// The product's name in an item's snapshot, which may itself be a text of JSON.
std::optional<std::string> json_name(const zr_base::Json& snapshot);

struct ContextRep {
  // A number, while ContextTable::code is a text, so the two kinds of code cannot share a lookup.
  std::int64_t code = 0;
  std::optional<std::string> name;
};

constexpr auto describe(Tag<ContextRep>) {
  return record("ContextRep", required("code", &ContextRep::code), defaulted("name", &ContextRep::name));
}

struct ContextTable {
  std::string code;
  std::optional<std::string> name;
};

constexpr auto describe(Tag<ContextTable>) {
  return record("ContextTable", required("code", &ContextTable::code), defaulted("name", &ContextTable::name));
}

struct ContextPayment {
  std::int64_t code = 0;
  std::optional<std::string> description;
  std::optional<std::int64_t> average_term_days;
  // None means that no minimum was given, which is not the same as a minimum of 0.
  std::optional<double> minimum;
};

constexpr auto describe(Tag<ContextPayment>) {
  using R = ContextPayment;
  return record("ContextPayment", required("code", &R::code), defaulted("description", &R::description),
                defaulted("averageTermDays", &R::average_term_days), defaulted("minimum", &R::minimum));
}

// Apart from blocked, every member is optional, so even the code needs a check before use.
struct ContextCustomer {
  std::optional<std::int64_t> code;
  std::optional<std::string> company_name;
  std::optional<std::string> trade_name;
  std::optional<std::string> tax_id;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> city;
  std::optional<std::string> state;
  // Not optional: a customer of whom nothing is said counts as not blocked.
  bool blocked = false;
};

constexpr auto describe(Tag<ContextCustomer>) {
  using R = ContextCustomer;
  return record("ContextCustomer", defaulted("code", &R::code), defaulted("companyName", &R::company_name),
                defaulted("tradeName", &R::trade_name), defaulted("taxId", &R::tax_id), defaulted("email", &R::email),
                defaulted("phone", &R::phone), defaulted("city", &R::city), defaulted("state", &R::state),
                defaulted("blocked", &R::blocked));
}

struct ContextProduct {
  std::int64_t code = 0;
  std::optional<std::string> unit;
  std::optional<std::string> image_hash;
};

constexpr auto describe(Tag<ContextProduct>) {
  using R = ContextProduct;
  return record("ContextProduct", required("code", &R::code), defaulted("unit", &R::unit),
                defaulted("imageHash", &R::image_hash));
}

/// Its products are keyed by the items' `product_sk_id`.
struct OrderContext {
  std::string reference;
  ContextCustomer customer;
  std::optional<ContextTable> price_table;
  std::optional<ContextPayment> payment_type;
  std::optional<ContextRep> sales_rep;
  // The map keeps one entry per key, so two items with the same product share it.
  std::map<std::string, ContextProduct> products;
  // The key is rejectionReason here, while Proposal uses rejectedReason.
  std::optional<std::string> rejection_reason;
};

constexpr auto describe(Tag<OrderContext>) {
  using R = OrderContext;
  // The customer is required although its own keys are all defaulted: the object has to be there
  // even when it says nothing.
  return record("OrderContext", required("reference", &R::reference), required("customer", &R::customer),
                defaulted("priceTable", &R::price_table), defaulted("paymentType", &R::payment_type),
                defaulted("salesRep", &R::sales_rep), defaulted("products", &R::products),
                defaulted("rejectionReason", &R::rejection_reason));
}

struct OrderDetail {
  Order order;
  std::vector<OrderItem> items;
  OrderContext context;
  std::optional<SubRepName> seller;
  // Both flags start false, so a detail that leaves them unset offers neither action.
  bool changeable = false;
  bool correctable = false;
};

constexpr auto describe(Tag<OrderDetail>) {
  using R = OrderDetail;
  return record("OrderDetail", required("order", &R::order), required("items", &R::items),
                required("context", &R::context), defaulted("seller", &R::seller),
                defaulted("changeable", &R::changeable), defaulted("correctable", &R::correctable));
}

struct Changed {
  std::string id;
};

constexpr auto describe(Tag<Changed>) { return record("Changed", required("id", &Changed::id)); }

}  // namespace zr_api
