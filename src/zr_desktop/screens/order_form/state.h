#pragma once

#include <map>
#include <set>
#include <variant>

#include "zr_api/types/customers.h"
#include "zr_api/types/drafts.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/products.h"
#include "zr_api/types/sync.h"
#include "zr_core/calculator.h"
#include "zr_desktop/screens/customer_picker/customer_picker.h"
#include "zr_desktop/screens/order_form/sheet/state.h"
#include "zr_desktop/screens/product_share/product_share.h"
#include "zr_desktop/screens/screen.h"
#include "zr_desktop/screens/shared/lists.h"
#include "zr_desktop/screens/shared/orders/email.h"

namespace zr_desktop::screens::order_form {

using zr_core::Branch;
using zr_core::Line;
using ProductCode = std::int64_t;

enum class FormStep { Customer, Terms, Products, Items, Review };

/// The review's button that confirms, and what it says of an order that did not go.
inline constexpr std::string_view confirm_id = "order-confirm";
inline constexpr std::string_view failure_id = "order-failure";
enum class FormMode { New, Redo, Duplicate, Edit };

/// What a list of products was loaded for: its stocks and prices hold for nothing else.
struct Assortment {
  Branch branch;
  std::optional<std::string> price_table;

  bool operator==(const Assortment&) const = default;
};

struct ProductsStep {
  Search search;
  PagedList<zr_api::ProductPage> list;
  std::optional<Assortment> assortment;
  Request scan;
  std::optional<std::string> scan_not_found;
  /// A scanned product, added when the next page comes.
  std::optional<ProductCode> scan_add;
  product_share::ShareDialog share;
};

/// The lines that a change of branch cut down or removed.
struct StockNotice {
  Branch branch;
  std::vector<std::string> names;
};

struct LineStock {
  std::map<ProductCode, double> by_product;
  Request request;
  /// Lines that were taken from another branch, until this one has answered for them.
  std::set<ProductCode> to_fit;
  std::optional<StockNotice> notice;
};

struct ReviewState {
  std::string copy_email;
  bool hold = false;
  bool send_copy = false;
  bool confirm_attempted = false;
};

struct Held;

struct OrderForm {
  /// The order itself, as it is kept. Its id is also the one it is sent under, unless it corrects a refused order.
  zr_api::Draft order;
  FormMode mode = FormMode::New;
  bool resumed_draft = false;
  /// Recovered while the server could not be asked whether an earlier run had sent it, or opened from a draft of a
  /// queued order that a damaged store lost: the server is asked before it goes.
  bool may_be_at_server = false;
  std::vector<zr_api::RedoAdjustment> adjustments;

  FormStep step = FormStep::Customer;
  bool dirty = false;
  /// What the update under way has changed, to be kept as the order in progress once it returns.
  std::optional<zr_api::Draft> to_keep;
  bool leave_dialog = false;
  /// The leave dialog's draft is being written. The form closes once it is; until then its dialog stays, and what
  /// else comes for the form waits, to be taken should the draft be refused.
  bool saving_draft = false;
  std::vector<Held> held;

  customer_picker::CustomerPicker picker;
  /// Only of a customer that was picked here.
  std::optional<zr_api::Customer> customer_record;
  /// Picked while the order has lines, and not confirmed yet.
  std::optional<zr_api::Customer> pending_customer;

  Loadable<std::vector<zr_api::PaymentType>> payment_types;
  /// The due date follows the payment type as soon as its term is known.
  bool due_from_payment_type = false;
  std::string due_date_text;

  ProductsStep products;
  LineStock stock;
  /// Products whose typed quantity was cut to the stock.
  std::set<ProductCode> over_stock;
  std::map<ProductCode, std::string> discount_texts;
  /// Lines whose quantity field was emptied on the way to another number. They keep their quantity and discount until
  /// the field is left empty.
  std::set<ProductCode> emptied_quantities;
  /// Products whose typed quantity held a decimal separator, which did not count: they say that quantities are whole.
  std::set<ProductCode> whole_units_hint;
  /// What was typed, separator and all, while the field is being typed in: only the whole units before it count.
  std::map<ProductCode, std::string> quantity_texts;

  ReviewState review;
  Request submission;
  /// The server held the order as first sent, and what was sent now is being saved as a draft of its own: the form
  /// is still sending until it is known whether it closes.
  bool keeping_apart = false;
  /// Why the last submission did not go: stands above the buttons until the next one starts.
  std::optional<std::string> failure;

  std::optional<zr_api::ExportFormat> exporting;
  Request export_request;
  std::optional<zr_core::calculator::CalculatorState> calculator;
  sheet::SheetState sheet;
  orders::email::EmailDialog email;

  bool bonus() const { return order.kind == zr_core::OrderKind::Bonus; }
  bool submitting() const { return submission.pending() || keeping_apart; }
};

struct GoToStep {
  FormStep step;
};
struct Next {};
struct Back {};
using StepMessage = std::variant<GoToStep, Next, Back>;

enum class LeaveMessage { Leave, SaveDraft, Discard, Stay };
/// Why a draft was not saved: no store at all, or a disk that did not take it.
enum class DraftRefusal { NoStore, DiskFull, Refused };
/// What became of the draft that the leave dialog saved.
struct DraftSaved {
  std::optional<DraftRefusal> refused;
};

struct Picker {
  customer_picker::Message message;
};
struct ConfirmCustomerChange {
  bool confirmed;
};
/// The trade name that the store's record of the customer gives, for an order that came without one.
struct CustomerNamed {
  std::int64_t code;
  std::optional<std::string> trade_name;
};
using CustomerMessage = std::variant<Picker, ConfirmCustomerChange, CustomerNamed>;

struct SetBonus {
  bool bonus;
};
struct ChooseBranch {
  Branch branch;
};
struct ChoosePaymentType {
  std::string code;
};
struct DueDateTyped {
  std::string text;
};
struct PaymentTypesLoaded : Reply<std::vector<zr_api::PaymentType>> {};
struct RetryPaymentTypes {};
using TermsMessage =
    std::variant<SetBonus, ChooseBranch, ChoosePaymentType, DueDateTyped, PaymentTypesLoaded, RetryPaymentTypes>;

struct SearchSubmitted {};
struct ScanLooked {
  Token token;
  std::string scanned;
  std::optional<ProductCode> found;
};
struct ProductsLoaded : Reply<zr_api::ProductPage> {};
struct LoadMoreProducts {};
struct ShareProduct {
  ProductCode code;
};
struct Share {
  product_share::Message message;
};
using ProductsMessage = std::variant<SearchTyped, SearchSettled, SearchSubmitted, ScanLooked, ProductsLoaded,
                                     LoadMoreProducts, ShareProduct, Share>;

struct AddOne {
  ProductCode code;
};
struct RemoveOne {
  ProductCode code;
};
struct QuantityTyped {
  ProductCode code;
  std::string text;
};
struct QuantityLeft {
  ProductCode code;
};
struct DiscountTyped {
  ProductCode code;
  std::string text;
};
struct RemoveLine {
  ProductCode code;
};
struct NotesEdited {
  std::string text;
};
struct BranchStockLoaded : Reply<std::vector<zr_api::CodeStock>> {};
struct DismissStockNotice {};
struct DismissAdjustments {};
using ItemsMessage = std::variant<AddOne, RemoveOne, QuantityTyped, QuantityLeft, DiscountTyped, RemoveLine,
                                  NotesEdited, BranchStockLoaded, DismissStockNotice, DismissAdjustments>;

struct SetHold {
  bool hold;
};
struct SetSendCopy {
  bool send_copy;
};
struct CopyEmailTyped {
  std::string text;
};
struct Confirm {};
using ReviewMessage = std::variant<SetHold, SetSendCopy, CopyEmailTyped, Confirm>;
struct Submitted : Reply<zr_api::PushResult> {};
/// Whether the change to an order that the server held was saved as a draft of its own.
struct KeptApart {
  bool saved;
};

struct Export {
  zr_api::ExportFormat format;
};
struct Exported : Reply<zr_api::DownloadedFile> {};
struct FileSaved {
  Token token;
  SaveResult result;
};
struct OpenEmail {};
struct Email {
  orders::email::Message message;
};
using ExportMessage = std::variant<Export, Exported, FileSaved, OpenEmail, Email>;

struct OpenCalculator {};
struct CalculatorKey {
  char key;
};
struct CloseCalculator {};
using CalculatorMessage = std::variant<OpenCalculator, CalculatorKey, CloseCalculator>;

using Message =
    std::variant<StepMessage, LeaveMessage, DraftSaved, CustomerMessage, TermsMessage, ProductsMessage, ItemsMessage,
                 ReviewMessage, Submitted, KeptApart, ExportMessage, CalculatorMessage, sheet::SheetMessage>;
/// A message that came while the form waited to know whether it closes.
struct Held {
  Message message;
};
using Outcome = OutcomeOf<Message>;

/// Makes a message of the form of one of a dialog that it holds.
template <class Wrapper>
Message wrap_in(decltype(Wrapper::message) inner) {
  return Wrapper{std::move(inner)};
}

}  // namespace zr_desktop::screens::order_form
