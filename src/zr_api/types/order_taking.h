/*
 * Describes what passes through the taking of an order: the payment types on offer, the payload
 * that submits an order, the document that exports one, the draft that redoes one, and the checked
 * spreadsheet that fills one. The types hold data and do no arithmetic, so whoever fills them must
 * make lines, subtotals and totals agree. RedoCustomer serves both the redone draft and the
 * checked sheet, and RedoLine shares its description with the lines of drafts through line_record.
 */
#pragma once

#include <vector>

#include "zr_api/types/common.h"
#include "zr_api/types/drafts.h"

namespace zr_api {

struct PaymentType {
  std::int64_t codigo_tipo_venda = 0;
  std::string descricao;
  std::optional<std::int64_t> prazo_medio;
  // Unset means that no minimum is given, which is not the same as a minimum of zero; test it
  // before comparing a total with it.
  std::optional<double> venda_min;

  bool operator==(const PaymentType&) const = default;
};

constexpr auto describe(Tag<PaymentType>) {
  using R = PaymentType;
  // Only venda_min is marked with amount(), as are the unit price of an ImportLine and the total
  // of a CheckedSheet further down. The other doubles in this header are described plainly.
  return record("PaymentType", required("codigoTipoVenda", &R::codigo_tipo_venda), required("descricao", &R::descricao),
                defaulted("prazoMedio", &R::prazo_medio), defaulted("vendaMin", &R::venda_min).amount());
}

struct OrderPayloadCustomer {
  std::int64_t sankhya_customer_code = 0;
  std::string company_name;
  // Required text here, although the customer of a draft (Chosen) may have no tax id. Code that
  // turns a draft into a payload has to deal with that case first.
  std::string tax_id;
};

constexpr auto describe(Tag<OrderPayloadCustomer>) {
  using R = OrderPayloadCustomer;
  return record("OrderPayloadCustomer", required("sankhyaCustomerCode", &R::sankhya_customer_code),
                required("companyName", &R::company_name), required("taxId", &R::tax_id));
}

struct OrderPayloadItem {
  std::int64_t sankhya_product_code = 0;
  double quantity = 0;
  double unit_price = 0;
  double discount = 0;
  // Sent along with the figures it follows from and not recomputed here, so set it again whenever
  // the quantity, the price or the discount changes.
  double line_total = 0;
};

constexpr auto describe(Tag<OrderPayloadItem>) {
  using R = OrderPayloadItem;
  return record("OrderPayloadItem", required("sankhyaProductCode", &R::sankhya_product_code),
                required("quantity", &R::quantity), required("unitPrice", &R::unit_price),
                required("discount", &R::discount), required("lineTotal", &R::line_total));
}

/// The due date is a day followed by "T00:00:00.000Z".
struct PaymentTerm {
  // Text, whereas PaymentType holds its codigo_tipo_venda as an integer; matching the two needs a
  // conversion.
  std::string payment_type_code;
  std::string due_date;
  // Each term has its own amount and a payload may hold several terms. Nothing here checks their
  // sum against the order's total.
  double amount = 0;
};

constexpr auto describe(Tag<PaymentTerm>) {
  using R = PaymentTerm;
  return record("PaymentTerm", required("paymentTypeCode", &R::payment_type_code), required("dueDate", &R::due_date),
                required("amount", &R::amount));
}

/// What a "create_order" operation carries.
struct OrderPayload {
  std::string local_order_id;
  // kind and branch have no initialisers, unlike the amounts, so both must be set before the
  // payload is written or read. A draft may still be without a branch; a payload may not.
  OrderKind kind;
  Branch branch;
  OrderPayloadCustomer customer;
  std::vector<OrderPayloadItem> items;
  // A list, though it may hold a single term; the due date belongs to the term and not to the
  // order.
  std::vector<PaymentTerm> payment_terms;
  // subtotal, shipping_cost and total are stored figures. A change to the items or to the shipping
  // has to be carried into them by the caller.
  double subtotal = 0;
  double shipping_cost = 0;
  double total = 0;
  std::optional<std::string> notes;
  std::string created_at;
  bool hold = false;
  std::optional<std::string> customer_copy_email;
};

constexpr auto describe(Tag<OrderPayload>) {
  using R = OrderPayload;
  // The strictest description of an order here: only "notes" and "customerCopyEmail" are optional.
  return record("OrderPayload", required("localOrderId", &R::local_order_id), required("kind", &R::kind),
                required("branch", &R::branch), required("customer", &R::customer), required("items", &R::items),
                required("paymentTerms", &R::payment_terms), required("subtotal", &R::subtotal),
                required("shippingCost", &R::shipping_cost), required("total", &R::total), optional("notes", &R::notes),
                required("createdAt", &R::created_at), required("hold", &R::hold),
                optional("customerCopyEmail", &R::customer_copy_email));
}

struct OrderDocumentCustomer {
  // Optional, unlike the code in OrderPayloadCustomer, so a document can be made before a customer
  // with a code is chosen.
  std::optional<std::int64_t> code;
  std::string company_name;
  std::optional<std::string> trade_name;
  std::optional<std::string> tax_id;
  std::optional<std::string> email;
  std::optional<std::string> city;
};

constexpr auto describe(Tag<OrderDocumentCustomer>) {
  using R = OrderDocumentCustomer;
  return record("OrderDocumentCustomer", optional("code", &R::code), required("companyName", &R::company_name),
                optional("tradeName", &R::trade_name), optional("taxId", &R::tax_id), optional("email", &R::email),
                optional("city", &R::city));
}

// Carries the description and unit as well as the code, so that a document can be laid out from
// this struct without looking the product up.
struct OrderDocumentItem {
  std::int64_t code = 0;
  std::string description;
  std::optional<std::string> unit;
  double quantity = 0;
  double unit_price = 0;
  double discount = 0;
  double line_total = 0;
};

constexpr auto describe(Tag<OrderDocumentItem>) {
  using R = OrderDocumentItem;
  return record("OrderDocumentItem", required("code", &R::code), required("description", &R::description),
                optional("unit", &R::unit), required("quantity", &R::quantity), required("unitPrice", &R::unit_price),
                required("discount", &R::discount), required("lineTotal", &R::line_total));
}

/// An order that is not sent yet, for export and e-mail. Its amounts are rounded to cents.
struct OrderDocument {
  OrderKind kind;
  // May be empty, as an order that has not been sent need not have a number; a layout must cope
  // without it.
  std::optional<std::string> order_number;
  std::string created_at;
  std::string status;
  std::optional<std::string> stage;
  OrderDocumentCustomer customer;
  // Optional here but required in OrderPayload: a document can be exported while the branch is
  // still open.
  std::optional<Branch> branch;
  std::optional<std::string> price_table;
  std::optional<std::string> payment_type;
  std::optional<std::string> sales_rep;
  std::vector<OrderDocumentItem> items;
  double subtotal = 0;
  // The order has a discount of its own field beside the discount of each item. Nothing here
  // relates the two, so take care not to subtract both.
  double discount = 0;
  double shipping = 0;
  double total = 0;
  std::optional<std::string> notes;
};

constexpr auto describe(Tag<OrderDocument>) {
  using R = OrderDocument;
  return record("OrderDocument", required("kind", &R::kind), optional("orderNumber", &R::order_number),
                required("createdAt", &R::created_at), required("status", &R::status), optional("stage", &R::stage),
                required("customer", &R::customer), optional("branch", &R::branch),
                optional("priceTable", &R::price_table), optional("paymentType", &R::payment_type),
                optional("salesRep", &R::sales_rep), required("items", &R::items), required("subtotal", &R::subtotal),
                required("discount", &R::discount), required("shipping", &R::shipping), required("total", &R::total),
                optional("notes", &R::notes));
}

// Holds the fields of a draft's Chosen except the trade name and the e-mail. Code that makes a
// Chosen from it has to leave those two empty or find them elsewhere.
struct RedoCustomer {
  std::int64_t code = 0;
  std::string company_name;
  std::optional<std::string> tax_id;
  std::optional<std::string> price_table;
  std::optional<Branch> preferred_branch;
};

constexpr auto describe(Tag<RedoCustomer>) {
  using R = RedoCustomer;
  return record("RedoCustomer", required("code", &R::code), required("companyName", &R::company_name),
                defaulted("taxId", &R::tax_id), defaulted("priceTable", &R::price_table),
                defaulted("preferredBranch", &R::preferred_branch));
}

/// A line that did not come back as it was; the reason is one of a sheet's issue codes.
struct RedoAdjustment {
  std::int64_t code = 0;
  std::string name;
  // requested and kept are stored side by side so that the change can be told: 10 requested and 4
  // kept means that 6 fell away.
  double requested = 0;
  double kept = 0;
  // Kept as text and not as an enum, like ImportIssue::code, so an unfamiliar code can still be
  // held; a display needs a fallback for it.
  std::string reason;
};

constexpr auto describe(Tag<RedoAdjustment>) {
  using R = RedoAdjustment;
  return record("RedoAdjustment", required("code", &R::code), required("name", &R::name),
                required("requested", &R::requested), required("kept", &R::kept), required("reason", &R::reason));
}

/// The refused order that is being corrected.
struct Editing {
  // Draft keeps the same two facts as separate fields, editing and refusal. Here they are grouped,
  // so a refusal cannot be present without the id of its order.
  std::string id;
  std::optional<std::string> refusal;
};

constexpr auto describe(Tag<Editing>) {
  return record("Editing", required("id", &Editing::id), defaulted("refusal", &Editing::refusal));
}

/// One line of the redone order: as a draft's, but its failures name it.
struct RedoLine {
  std::int64_t code = 0;
  std::string name;
  std::optional<std::string> image_hash;
  double quantity = 0;
  double unit_price = 0;
  double discount = 0;
};

// line_record reads six members by name, so RedoLine must keep the same member names as DraftLine;
// renaming one stops this from compiling. The text passed in is the record name that failures
// show.
constexpr auto describe(Tag<RedoLine>) { return line_record<RedoLine>("RedoLine"); }

struct RedoDraft {
  // Has no initialiser and is required, while almost all else in a redone draft may be absent.
  OrderKind kind;
  std::optional<RedoCustomer> customer;
  std::optional<Branch> branch;
  std::optional<std::string> payment_type_code;
  std::string notes;
  std::vector<RedoLine> lines;
  // Separate from lines, so a product may appear in both: in lines as it now stands, and here with
  // what was asked for and what was kept.
  std::vector<RedoAdjustment> adjustments;
  // Set when the draft corrects a refused order; empty when there is no such order to correct.
  std::optional<Editing> editing;
};

constexpr auto describe(Tag<RedoDraft>) {
  using R = RedoDraft;
  return record("RedoDraft", required("kind", &R::kind), defaulted("customer", &R::customer),
                defaulted("branch", &R::branch), defaulted("paymentTypeCode", &R::payment_type_code),
                defaulted("notes", &R::notes), defaulted("lines", &R::lines), defaulted("adjustments", &R::adjustments),
                defaulted("editing", &R::editing));
}

// The names below are matched by position. Code that tests for Blocking relies on it remaining the
// first of both lists, or on both being moved together.
enum class IssueSeverity { Blocking, Skipped, Warning };
constexpr auto describe(Tag<IssueSeverity>) { return enumeration("blocking", "skipped", "warning"); }

// Has a row and no discount, and its price is marked with amount(), so it has its own description
// in place of line_record.
struct ImportLine {
  std::uint32_t row = 0;
  std::int64_t code = 0;
  std::string name;
  std::optional<std::string> image_hash;
  double quantity = 0;
  double unit_price = 0;
};

constexpr auto describe(Tag<ImportLine>) {
  using R = ImportLine;
  return record("ImportLine", required("row", &R::row), required("code", &R::code), required("name", &R::name),
                defaulted("imageHash", &R::image_hash), required("quantity", &R::quantity),
                required("unitPrice", &R::unit_price).amount());
}

struct ImportIssue {
  // Without an initialiser: an issue built by hand must be given its severity.
  IssueSeverity severity;
  std::string code;
  std::optional<std::uint32_t> row;
  // Text where ImportLine::code is an integer, so it can also hold something that is no number. Do
  // not parse it without checking.
  std::optional<std::string> product_code;
  std::optional<std::string> value;
  std::optional<double> available;
  // An optional list: unset and empty are two different states. Check that it is set before going
  // through it, and use row where the issue concerns a single row.
  std::optional<std::vector<std::uint32_t>> rows;
  std::optional<double> requested;
};

constexpr auto describe(Tag<ImportIssue>) {
  using R = ImportIssue;
  return record("ImportIssue", required("severity", &R::severity), required("code", &R::code),
                defaulted("row", &R::row), defaulted("productCode", &R::product_code), defaulted("value", &R::value),
                defaulted("available", &R::available), defaulted("rows", &R::rows),
                defaulted("requested", &R::requested));
}

/// The server's verdict on an order spreadsheet.
struct CheckedSheet {
  Branch branch;
  std::optional<RedoCustomer> customer;
  std::vector<ImportLine> lines;
  std::vector<ImportIssue> issues;
  // A flag of its own. Nothing here derives it from the issues, so code that removes a Blocking
  // issue does not thereby clear it.
  bool blocked = false;
  double total = 0;
  std::optional<std::string> notes;
};

constexpr auto describe(Tag<CheckedSheet>) {
  using R = CheckedSheet;
  // "customer" may be absent even though "branch" is required, so a sheet can be checked without
  // settling whose order it is. Lines and issues are both required and may both hold entries.
  return record("CheckedSheet", required("branch", &R::branch), optional("customer", &R::customer),
                required("lines", &R::lines), required("issues", &R::issues), required("blocked", &R::blocked),
                required("total", &R::total).amount(), optional("notes", &R::notes));
}

}  // namespace zr_api
