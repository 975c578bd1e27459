/*
 * Steers a back-office process for tests by posting named controls with JSON text to its address
 * and reading the answers back. The describe overloads fix the JSON keys of the structs that
 * travel either way, and the helpers after them build inputs and turn failed results into
 * exceptions. A BackOffice keeps just the address here, so faults, orders and received calls live
 * in the process and are shared by objects that use the same address. Making one resets that
 * process, and destroying it heals it.
 */
#include "support/backoffice.h"

#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/backoffice_process.h"
#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_test {

using namespace zr_base::describing;
using zr_base::Json;
using zr_base::json_text;
using zr_base::to_json_text;

// fault_json sends these names, except for Never, which it expresses by leaving the key out.
constexpr auto describe(Tag<Drop>) { return enumeration("never", "before", "after", "midway"); }

constexpr auto describe(Tag<ReceivedCall>) {
  using Call = ReceivedCall;
  return record("ReceivedCall", required("name", &Call::name), required("method", &Call::method),
                required("url", &Call::url), required("headers", &Call::headers), required("body", &Call::body),
                required("input", &Call::input), required("user", &Call::user));
}

constexpr auto describe(Tag<TakenOrder>) {
  return record("TakenOrder", required("id", &TakenOrder::id), required("status", &TakenOrder::status),
                required("total", &TakenOrder::total), required("user", &TakenOrder::user),
                required("payload", &TakenOrder::payload));
}

constexpr auto describe(Tag<NewAnnouncement>) {
  using New = NewAnnouncement;
  return record("NewAnnouncement", required("title", &New::title), optional("body", &New::body),
                required("severity", &New::severity), required("channel", &New::channel),
                optional("ctaLabel", &New::cta_label), optional("ctaUrl", &New::cta_url),
                required("tapAction", &New::tap_action), required("picture", &New::picture),
                required("imageOnly", &New::image_only), required("productCodes", &New::product_codes));
}

constexpr auto describe(Tag<ProductChange>) {
  // A name or price that is not set is left out of the text, while stock is sent with every
  // change.
  return record("ProductChange", required("code", &ProductChange::code),
                optional("name", &ProductChange::name).omit_none(),
                optional("price", &ProductChange::price).omit_none(), required("stock", &ProductChange::stock));
}

constexpr auto describe(Tag<NewInvitation>) {
  return record("NewInvitation", required("email", &NewInvitation::email), required("name", &NewInvitation::name),
                required("state", &NewInvitation::state));
}

constexpr auto describe(Tag<NewRelease>) {
  // The key "signed" is a C++ keyword, so the member behind it has to bear another name.
  return record("NewRelease", required("version", &NewRelease::version), required("installer", &NewRelease::installer),
                required("signed", &NewRelease::sign_manifest), required("corrupt", &NewRelease::corrupt));
}

constexpr auto describe(Tag<SheetLine>) {
  return record("SheetLine", required("code", &SheetLine::code), required("quantity", &SheetLine::quantity));
}

constexpr auto describe(Tag<SheetFilling>) {
  return record("SheetFilling", required("branch", &SheetFilling::branch), required("taxId", &SheetFilling::tax_id),
                required("notes", &SheetFilling::notes), required("lines", &SheetFilling::lines));
}

namespace {

template <class T>
T value_or_throw(zr_base::Result<T> result, std::string_view json) {
  // The second argument only gives the message its context: read passes the whole JSON text,
  // control passes the control's name.
  if (!result) throw std::runtime_error(fmt::format("{} in {}", result.error(), json));
  return std::move(*result);
}

template <class T>
T read(std::string_view json) {
  return value_or_throw(zr_base::from_json_text<T>(json), json);
}

Json fault_json(const Fault& fault) {
  Json json{{"hold", fault.hold}, {"delayMs", fault.delay.count()}, {"headers", fault.headers}, {"drip", fault.drip}};
  // Zero stands for no chosen status, and the key is then absent. Body and drop are likewise sent
  // only when they are set.
  if (fault.status != 0) json["status"] = fault.status;
  if (fault.body) json["body"] = *fault.body;
  if (fault.drop != Drop::Never) json["drop"] = zr_base::enum_name(fault.drop);
  // The other flood settings count only with a byte count above zero; with zero bytes they are
  // silently dropped.
  if (fault.flood_bytes)
    json["flood"] = {{"bytes", fault.flood_bytes},   {"gzip", fault.flood_gzip},
                     {"before", fault.flood_before}, {"piece", fault.flood_piece},
                     {"after", fault.flood_after},   {"pauseMs", fault.flood_pause.count()}};
  return json;
}

// Takes the input by value and adds the two keys that pick the calls meant, so {"count": 2} leaves
// with count, target and containing. The input must be a JSON object, and keys of those names in
// it would be overwritten.
std::string aimed_at(const Target& target, Json input) {
  input["target"] = target.name;
  input["containing"] = target.containing;
  return json_text(input);
}

}  // namespace

// The address must be set before the body runs, since reset posts to it. If reset throws, the
// constructor fails and the destructor with its heal does not run.
BackOffice::BackOffice(const Seed& seed) : url_(backoffice_address()) { reset(seed); }

// Posts directly and drops the result, because control throws on failure and an exception that
// leaves a destructor ends the program.
BackOffice::~BackOffice() { (void)post_control(url_, "heal", "{}"); }

std::string BackOffice::control(std::string_view name, std::string_view input) const {
  // Gives back the answer's raw text; callers that expect JSON pass it on to read.
  return value_or_throw(post_control(url_, name, input), name);
}

std::string BackOffice::password() {
  const char* chosen = std::getenv("BACKOFFICE_PASSWORD");
  // A variable that is set but empty still counts as chosen, since getenv gives null only for one
  // that is unset.
  return chosen ? chosen : "demo-password";
}

std::string BackOffice::token(std::string_view email) const {
  return read<std::string>(control("token", json_text({{"email", email}})));
}

void BackOffice::reset(const Seed& seed) {
  // The largest flag wins: with both tenfold and large set, "tenfold" is sent. With none set it is
  // "small".
  Json input{{"data", seed.thirtyfold ? "thirtyfold" : seed.tenfold ? "tenfold" : seed.large ? "large" : "small"}};
  if (seed.today) input["today"] = *seed.today;
  control("reset", json_text(input));
}

void BackOffice::fault(const Target& target, const Fault& fault, int times) {
  control("fault", aimed_at(target, {{"fault", fault_json(fault)}, {"times", times}}));
}

void BackOffice::release_held(const Target& target, std::string_view which) {
  // The answer is compared as text, and "0" means that nothing was held. Throwing then makes a
  // release that comes before its request fail here, so wait for the call first.
  if (control("release", aimed_at(target, {{"which", which}})) == "0")
    throw std::runtime_error(fmt::format("no request to {} is held", target.name));
}

void BackOffice::release(const Target& target) { release_held(target, "all"); }

void BackOffice::release_oldest(const Target& target) { release_held(target, "oldest"); }

void BackOffice::release_newest(const Target& target) { release_held(target, "newest"); }

void BackOffice::answer(const Target& procedure, std::string_view json, int times) {
  // As text, so that what the stand-in sends is what the test wrote, escapes and all.
  control("answer", aimed_at(procedure, {{"valueText", json}, {"times", times}}));
}

void BackOffice::answer_error(const Target& procedure, std::string_view code, int times) {
  // Uses the same control as answer, with an error code in place of the value.
  control("answer", aimed_at(procedure, {{"error", code}, {"times", times}}));
}

// Names no target, unlike fault. The null that come_back sends under the same key ends the outage.
void BackOffice::go_down(const Fault& fault) { control("outage", json_text({{"fault", fault_json(fault)}})); }

void BackOffice::come_back() { control("outage", R"({"fault":null})"); }

void BackOffice::heal() { control("heal"); }

void BackOffice::refuse_next_push(std::string_view reason_code, std::optional<std::string> reason) {
  // The reason key is sent even when no reason is given.
  control("refuse", json_text({{"reasonCode", reason_code}, {"reason", zr_base::to_json(reason)}}));
}

void BackOffice::revoke_sign_ins() { control("revokeSignIns"); }

// With a count of zero the size check cannot fail, so this returns what has come so far, which may
// be nothing.
std::vector<ReceivedCall> BackOffice::received(const Target& target) const { return wait_for(target, 0); }

std::vector<ReceivedCall> BackOffice::wait_for(const Target& target, std::size_t count) const {
  // The count goes along with the request and there is no loop here, so any waiting is done by the
  // process before it answers. Fewer calls may still come back: 2 when 3 were asked for throws "2
  // of 3 calls". More than the count are all returned.
  auto calls = read<std::vector<ReceivedCall>>(control("received", aimed_at(target, {{"count", count}})));
  if (calls.size() < count)
    throw std::runtime_error(fmt::format("{} of {} calls to {} came", calls.size(), count, target.name));
  return calls;
}

void BackOffice::forget_received() { control("forget"); }

std::vector<TakenOrder> BackOffice::orders() const { return read<std::vector<TakenOrder>>(control("orders")); }

std::string BackOffice::announce(const NewAnnouncement& announcement) {
  return read<std::string>(control("announce", to_json_text(announcement)));
}

void BackOffice::add_stock_alerts(const std::vector<std::int64_t>& codes, std::string_view kind,
                                  std::string_view branch) {
  control("alert", json_text({{"codes", codes}, {"kind", kind}, {"branch", branch}}));
}

void BackOffice::change_product(const ProductChange& change) { control("changeProduct", to_json_text(change)); }

void BackOffice::remove_product(std::int64_t code) { control("removeProduct", json_text({{"code", code}})); }

void BackOffice::rename_customer(std::int64_t code, std::string_view trade_name, std::string_view company_name) {
  control("changeCustomer", json_text({{"code", code}, {"tradeName", trade_name}, {"companyName", company_name}}));
}

void BackOffice::set_customer_email(std::int64_t code, std::string_view email) {
  // Shares its control with rename_customer but sends the email alone, without the names.
  control("changeCustomer", json_text({{"code", code}, {"email", email}}));
}

void BackOffice::new_scope() { control("newScope"); }

std::string BackOffice::invite(const NewInvitation& invitation) {
  return read<std::string>(control("invite", to_json_text(invitation)));
}

std::string BackOffice::publish(const NewRelease& release) {
  return read<std::string>(control("publish", to_json_text(release)));
}

std::string BackOffice::filled_sheet(const SheetFilling& filling) const {
  // Returned just as it came, not read as a JSON string as the answers to invite and publish are.
  return control("filledSheet", to_json_text(filling));
}

void BackOffice::set_monitoring(bool enabled) { control("monitoring", json_text({{"enabled", enabled}})); }

// Puts the user "public" between the scheme and the host and ends with project 1, the shape that a
// Sentry DSN has. The address must not end in a slash, or the path would have two.
std::string BackOffice::sentry_dsn() const { return zr_base::text::replace_all(url_, "://", "://public@") + "/1"; }

std::vector<zr_base::FreeJson> BackOffice::reports() const {
  return read<std::vector<zr_base::FreeJson>>(control("reports"));
}

std::string BackOffice::untrusted_url() const { return read<std::string>(control("untrusted")); }

}  // namespace zr_test
