#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zr_base/json.h"

namespace zr_test {

/// Records that every data set holds. tools/backoffice/README.md has their names, stock and the rest.
namespace seeded {
inline constexpr const char* rep = "rep@example.com";
inline constexpr const char* sub_rep = "subrep@example.com";
inline constexpr const char* office_account = "office@example.com";

inline constexpr std::int64_t mug_at_10 = 123;
inline constexpr std::int64_t plate_at_25_50 = 1234;
inline constexpr std::int64_t vase_at_50 = 2001;
inline constexpr std::int64_t cup_at_8_from_12 = 2002;
inline constexpr std::int64_t teapot_without_price = 2004;
inline constexpr std::int64_t product_without_picture = 2007;

inline constexpr std::int64_t customer_jose = 1001;
inline constexpr std::int64_t customer_acucena = 1002;

inline constexpr const char* payment_without_minimum = "11";
inline constexpr const char* payment_from_150 = "12";

inline constexpr const char* invoiced_order = "order-invoiced";
inline constexpr const char* held_order = "order-held";
inline constexpr const char* refused_order = "order-refused";
inline constexpr std::int64_t imported_order = 9007;
inline constexpr std::int64_t imported_order_without_items = 9008;
}  // namespace seeded

/// Selects calls: a procedure ("orders.rows"), the start of a path ("/api/auth/login") or all ("*").
/// `{"orders.syncPull", "prices"}` selects only those whose input holds that text.
struct Target {
  Target(const char* name, std::string containing = {}) : name(name), containing(std::move(containing)) {}

  std::string name;
  std::string containing;
};

enum class Drop {
  Never,
  BeforeTaking,  ///< The request has no effect.
  AfterTaking,   ///< The request has its effect, and no answer comes.
  Midway,        ///< Half of the answer comes.
};

/// What happens to a request, in the order of the members: `{.hold = true, .status = 401}` is a late 401.
struct Fault {
  bool hold = false;  ///< Until it is released.
  std::chrono::milliseconds delay{};
  int status = 0;                   ///< Answered in place of taking the request.
  std::optional<std::string> body;  ///< Goes with `status`; without one it is an HTML page.
  std::map<std::string, std::string> headers;
  Drop drop = Drop::Never;
  bool drip = false;              ///< The body trickles for ever.
  std::uint64_t flood_bytes = 0;  ///< The body is this many blanks, with no length given beforehand.
  bool flood_gzip = false;        ///< And compressed.
  /// In place of the blanks: `flood_piece` over and over, between these two.
  std::string flood_before, flood_piece = " ", flood_after;
  /// After each 64 kB of the body, as on a slow line.
  std::chrono::milliseconds flood_pause{};
};

/// A number of times that never runs out.
inline constexpr int always = -1;

/// One procedure of a batch, or one request to another endpoint.
struct ReceivedCall {
  std::string name;  ///< The procedure, or the path.
  std::string method;
  std::string url;                             ///< Path and query, as they were sent.
  std::map<std::string, std::string> headers;  ///< Names in lower case.
  std::string body;
  zr_base::FreeJson input;  ///< The procedure's input without its envelope, or the JSON body.
  std::string user;         ///< The e-mail of the token's owner, if any.
};

struct TakenOrder {
  std::string id;
  std::string status;  ///< "queued", "held" or "cancelled".
  double total = 0;
  std::string user;
  zr_base::FreeJson payload;
};

struct Seed {
  bool large = false;
  bool tenfold = false;              ///< Ten times the large set.
  bool thirtyfold = false;           ///< Thirty times the large set.
  std::optional<std::string> today;  ///< Pins the office's day: "2024-05-10".
};

struct NewAnnouncement {
  std::string title;
  std::optional<std::string> body;
  std::string severity = "info";
  std::string channel = "both";
  std::optional<std::string> cta_label;
  std::optional<std::string> cta_url;
  std::string tap_action = "page";
  bool picture = false;
  bool image_only = false;
  std::vector<std::int64_t> product_codes;
};

struct ProductChange {
  std::int64_t code = 0;
  std::optional<std::string> name;
  std::optional<double> price;          ///< In every table.
  std::map<std::string, double> stock;  ///< By branch code.
};

struct NewInvitation {
  std::string email = "convidada@example.com";
  std::string name = "Cecília Tavares";
  std::string state = "open";  ///< Or "expired", "used", "revoked".
};

struct NewRelease {
  std::string version;
  std::string installer = "stand-in installer";
  bool sign_manifest = true;
  bool corrupt = false;  ///< The installer is served with one bit flipped.
};

struct SheetLine {
  std::int64_t code = 0;
  double quantity = 0;
};

struct SheetFilling {
  std::string branch = "SADIK";
  std::string tax_id;
  std::string notes;
  std::vector<SheetLine> lines;
};

/// The stand-in back office, freshly seeded. A process has one stand-in, started at the first use (or the one at
/// `BACKOFFICE_URL`), so keep one of these at a time. A control that fails throws, which fails the test.
class BackOffice {
 public:
  explicit BackOffice(const Seed& seed = {});
  /// Lets held requests go.
  ~BackOffice();
  BackOffice(const BackOffice&) = delete;
  BackOffice& operator=(const BackOffice&) = delete;

  /// "http://127.0.0.1:PORT". Any base path may follow it.
  const std::string& url() const { return url_; }
  static std::string password();
  /// A bearer token, for tests that do not go through signing in. It leaves no received call.
  std::string token(std::string_view email = seeded::rep) const;
  void reset(const Seed& seed = {});

  void fault(const Target& target, const Fault& fault, int times = 1);
  /// With an HTML page.
  void fail(const Target& target, int status, int times = 1) { fault(target, {.status = status}, times); }
  void hold(const Target& target, int times = 1) { fault(target, {.hold = true}, times); }
  /// These release only what has arrived: `wait_for` it first. They throw when nothing is held.
  void release(const Target& target = "*");
  void release_oldest(const Target& target);
  void release_newest(const Target& target);
  /// The procedure gives this JSON text as its result.
  void answer(const Target& procedure, std::string_view json, int times = 1);
  /// The procedure fails with this tRPC code ("NOT_FOUND"); the rest of its batch does not.
  void answer_error(const Target& procedure, std::string_view code, int times = 1);
  /// Every request meets the fault until `come_back`.
  void go_down(const Fault& fault = {.status = 503});
  void come_back();
  /// Ends the outage and every fault and answer, and releases what is held.
  void heal();
  /// The next order or registration that is pushed.
  void refuse_next_push(std::string_view reason_code, std::optional<std::string> reason = {});
  /// Every token given so far is answered 401.
  void revoke_sign_ins();

  /// Oldest first, also those that met a fault.
  std::vector<ReceivedCall> received(const Target& target = "*") const;
  /// Throws when that many have not come in ten seconds.
  std::vector<ReceivedCall> wait_for(const Target& target, std::size_t count = 1) const;
  void forget_received();
  /// The pushed orders that it holds, each once.
  std::vector<TakenOrder> orders() const;

  /// Gives its id.
  std::string announce(const NewAnnouncement& announcement);
  /// One for each code, detected now. The products need not exist.
  void add_stock_alerts(const std::vector<std::int64_t>& codes, std::string_view kind = "restock",
                        std::string_view branch = "SADIK");
  void change_product(const ProductChange& change);
  void remove_product(std::int64_t code);
  /// With its search keys made as the back office makes them.
  void rename_customer(std::int64_t code, std::string_view trade_name, std::string_view company_name);
  /// The text of its e-mail field, which may be anything that the ERP took.
  void set_customer_email(std::int64_t code, std::string_view email);
  /// The next pulls come under another scope.
  void new_scope();
  /// Gives the invitation's token.
  std::string invite(const NewInvitation& invitation = {});
  /// Gives the public key, in hexadecimal, that verifies the release.
  std::string publish(const NewRelease& release);
  /// The bytes of an order sheet as a customer sends it back.
  std::string filled_sheet(const SheetFilling& filling) const;

  /// Whether the monitoring settings name `sentry_dsn`; off after a reset.
  void set_monitoring(bool enabled);
  std::string sentry_dsn() const;
  /// The Sentry events received. To wait for one, `wait_for("/api/1/envelope")`.
  std::vector<zr_base::FreeJson> reports() const;
  /// An HTTPS server with a self-signed certificate.
  std::string untrusted_url() const;

 private:
  std::string control(std::string_view name, std::string_view input = "{}") const;
  void release_held(const Target& target, std::string_view which);

  std::string url_;
};

}  // namespace zr_test
