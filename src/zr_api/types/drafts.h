#pragma once

#include <vector>

#include "zr_api/types/common.h"

namespace zr_api {

/// The customer of a draft, as the form held it.
struct Chosen {
  std::int64_t code = 0;
  std::string company_name;
  std::optional<std::string> trade_name;
  std::optional<std::string> tax_id;
  std::optional<std::string> email;
  std::optional<std::string> price_table;
  std::optional<Branch> preferred_branch;

  bool operator==(const Chosen&) const = default;
};

constexpr auto describe(Tag<Chosen>) {
  using R = Chosen;
  return record("Chosen", required("code", &R::code), required("companyName", &R::company_name),
                defaulted("tradeName", &R::trade_name), defaulted("taxId", &R::tax_id), defaulted("email", &R::email),
                defaulted("priceTable", &R::price_table), defaulted("preferredBranch", &R::preferred_branch));
}

/// An order in progress or put aside, as this machine keeps it. `editing` is the id of the refused order that it
/// corrects.
struct Draft {
  std::string id;
  OrderKind kind = OrderKind::Sale;
  std::optional<Chosen> customer;
  std::optional<Branch> branch;
  std::string payment_type_code;
  std::optional<std::string> due_date;
  std::string notes;
  std::vector<zr_core::Line> lines;
  std::optional<std::string> editing;
  std::optional<std::string> refusal;
  std::string updated_at;
  /// A queued order that came back without its place in the outbox: the server may hold it under this id already, and
  /// is to be asked before it goes. Only ever true; written only then.
  std::optional<bool> may_be_at_server;

  bool operator==(const Draft&) const = default;
};

constexpr auto describe(Tag<Draft>) {
  using R = Draft;
  return record("Draft", required("id", &R::id), defaulted("kind", &R::kind), defaulted("customer", &R::customer),
                defaulted("branch", &R::branch), defaulted("paymentTypeCode", &R::payment_type_code),
                defaulted("dueDate", &R::due_date), defaulted("notes", &R::notes), defaulted("lines", &R::lines),
                defaulted("editing", &R::editing), defaulted("refusal", &R::refusal),
                defaulted("updatedAt", &R::updated_at), defaulted("mayBeAtServer", &R::may_be_at_server).omit_none());
}

struct Parked {
  std::vector<Draft> drafts;
};

constexpr auto describe(Tag<Parked>) { return record("Parked", defaulted("drafts", &Parked::drafts)); }

struct DraftLine {
  std::int64_t code = 0;
  std::string name;
  std::optional<std::string> image_hash;
  double quantity = 0;
  double unit_price = 0;
  double discount = 0;
};

/// The fields of an order's line as the office writes them, under the name of the record that holds it, so that a
/// broken line is named for what it is.
template <class R>
constexpr auto line_record(std::string_view name) {
  return record(name, required("code", &R::code), required("name", &R::name), defaulted("imageHash", &R::image_hash),
                required("quantity", &R::quantity), required("unitPrice", &R::unit_price),
                defaulted("discount", &R::discount));
}

constexpr auto describe(Tag<DraftLine>) { return line_record<DraftLine>("DraftLine"); }

/// A draft as the server shares it between a user's machines.
struct DraftContent {
  OrderKind kind = OrderKind::Sale;
  std::optional<std::int64_t> customer_code;
  std::optional<std::string> customer_name;
  std::optional<Branch> branch;
  std::optional<std::string> payment_type_code;
  std::optional<std::string> due_date;
  std::string notes;
  std::vector<DraftLine> lines;
  /// As the draft's own: the server may hold the order under the draft's id, and is to be asked before it goes from
  /// any machine. Only ever true; written only then, so that a build that knows nothing of it reads the rest as before.
  std::optional<bool> may_be_at_server;
};

constexpr auto describe(Tag<DraftContent>) {
  using R = DraftContent;
  return record("DraftContent", defaulted("kind", &R::kind), defaulted("customerCode", &R::customer_code),
                defaulted("customerName", &R::customer_name), defaulted("branch", &R::branch),
                defaulted("paymentTypeCode", &R::payment_type_code), defaulted("dueDate", &R::due_date),
                defaulted("notes", &R::notes), defaulted("lines", &R::lines),
                defaulted("mayBeAtServer", &R::may_be_at_server).omit_none());
}

struct RemoteDraft {
  std::string id;
  std::string saved_at;
  DraftContent content;
};

constexpr auto describe(Tag<RemoteDraft>) {
  using R = RemoteDraft;
  return record("RemoteDraft", required("id", &R::id), required("savedAt", &R::saved_at),
                required("content", &R::content));
}

struct DeletedDraft {
  std::string id;
  std::string deleted_at;
};

constexpr auto describe(Tag<DeletedDraft>) {
  return record("DeletedDraft", required("id", &DeletedDraft::id), required("deletedAt", &DeletedDraft::deleted_at));
}

struct DraftChanges {
  std::string cursor;
  std::vector<RemoteDraft> drafts;
  std::vector<DeletedDraft> deleted;
};

constexpr auto describe(Tag<DraftChanges>) {
  using R = DraftChanges;
  return record("DraftChanges", required("cursor", &R::cursor), required("drafts", &R::drafts),
                required("deleted", &R::deleted));
}

}  // namespace zr_api
