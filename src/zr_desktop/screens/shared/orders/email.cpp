/*
 * Keeps the state of the order e-mail dialog: update takes a message, changes the EmailDialog in
 * place and returns what its host has to do. Open leaves a prefill alone, Choose turns that
 * prefill into a composer, and a finished send or a close empties both. Edits go to the composer
 * and are dropped while there is none. Submit hands a copy of the composed mail to a task, whose
 * answer comes back as Sent; the token in it must still be accepted by the pending request, or the
 * answer changes nothing.
 */
#include "zr_desktop/screens/shared/orders/email.h"

#include <algorithm>

#include "zr_base/clock.h"
#include "zr_base/text.h"
#include "zr_core/order_email.h"

namespace zr_desktop::screens::orders::email {
namespace {

namespace text = zr_base::text;
namespace order_email = zr_core::order_email;

std::string clean_address(std::string_view typed) {
  typed = text::trim(typed);
  while (!typed.empty() && (typed.back() == ',' || typed.back() == ';')) typed.remove_suffix(1);
  return text::to_lower(order_email::address_of(typed));
}

/// Not inside a quoted part or brackets, so that "Ana Souza" <ana@loja.com> is typed whole; and a blank only after an
/// address, as one after a name is followed by the address in brackets.
bool ends_an_address(std::string_view typed) {
  // Has to come before the decoding below, since back() needs at least one character.
  if (text::is_blank(typed) || order_email::is_open(typed)) return false;
  const char32_t last = text::decode(typed).back();
  if (!order_email::ends_an_address(last)) return false;
  // A comma or semicolon ends the text even when it is no address; commit_input then marks it as
  // invalid. After another ending character the text must already be an address, so "Ana " stays
  // in the field and goes on being typed.
  return last == ',' || last == ';' || order_email::is_email(clean_address(typed));
}

std::string subject_of(const EmailPrefill& prefill, const Translations& t) {
  const std::string kind = t(prefill.bonus ? "orders.email.bonus" : "orders.email.order");
  const std::string brand = t("orders.email.brand");
  // prefill_of sets no number, so an order that is not sent yet gets this subject.
  if (!prefill.order_number) return t("orders.email.subjectNoNumber", {{"kind", kind}, {"brand", brand}});
  return t("orders.email.subject", {{"kind", kind}, {"number", *prefill.order_number}, {"brand", brand}});
}

EmailCompose start_composing(const EmailPrefill& prefill, bool also_me, const Env& env) {
  const auto& t = env.t;
  // The greeting depends on the local hour at which the choice is made. The message is not built
  // again afterwards, so what the user changes in it stays.
  auto defaults = order_email::prepare(
      {prefill.customer_email.value_or(""), env.user.email, env.user.name, also_me},
      zr_base::clock::to_local(zr_base::clock::now()).hour,
      {t("orders.email.greeting.morning"), t("orders.email.greeting.afternoon"), t("orders.email.greeting.evening"),
       t("orders.email.body"), t("orders.email.signOff"), t("orders.email.brand"), subject_of(prefill, t)});
  // What is no address waits in the field to be mended, as a typed one would.
  return {.recipients = std::move(defaults.to),
          .input = defaults.not_addresses,
          .subject = std::move(defaults.subject),
          .message = std::move(defaults.message),
          .invalid = !defaults.not_addresses.empty()};
}

EmailFailure failure_of(const zr_api::ApiError& error) {
  // Asked before the status, as an unreachable server has given no answer to judge by.
  if (error.kind == zr_api::ApiError::Kind::Unreachable) return EmailFailure::Offline;
  switch (error.status) {
    case 401: return EmailFailure::SignedOut;
    case 429: return EmailFailure::TooMany;
    case 503: return EmailFailure::NotConfigured;
    default: break;
  }
  // Statuses without a text of their own fall to the general classes. The 503 has to be taken out
  // above, or it would lose its NotConfigured text to whatever class it has here.
  switch (call_failed(error)) {
    case ApiErrorClass::Unauthorized: return EmailFailure::SignedOut;
    case ApiErrorClass::Unavailable: return EmailFailure::Offline;
    default: return EmailFailure::Server;
  }
}

// SignedOut has no key of its own and would get the server's text; finish deals with it before it
// asks for a key.
const char* failure_key(EmailFailure failure) {
  switch (failure) {
    case EmailFailure::Offline: return "orders.email.failed.offline";
    case EmailFailure::TooMany: return "orders.email.failed.too_many";
    case EmailFailure::NotConfigured: return "orders.email.failed.not_configured";
    default: return "orders.email.failed.server";
  }
}

Outcome submit(EmailDialog& dialog, const Env& env) {
  if (!dialog.compose) return {};
  EmailCompose& compose = *dialog.compose;
  if (!compose.can_send() || !compose.commit_input(compose.input)) return {};
  compose.error.reset();
  // The prefill is read without a test because a composer is made only from one, and Open and
  // close replace the two together.
  const zr_api::email::EmailRequest request{
      dialog.prefill->source, compose.recipients,  std::string(text::trim(compose.subject)),
      compose.message,        compose.attachments, env.language()};
  const Token token = compose.sending.start();
  // The task holds copies and no reference to the dialog, which a new Open may replace meanwhile.
  // Both functions answer with the same token, so finish can settle the request whichever of them
  // gave the answer.
  return Task<Message>::work(
      [api = env.backend.api, request, token](std::stop_token stop) {
        const auto answer = zr_api::email::send_order_email(api.until(stop), request);
        return Sent{token, text::join(request.to, ", "),
                    answer ? std::nullopt : std::optional(failure_of(answer.error()))};
      },
      [token, recipients = text::join(request.to, ", ")] {
        return Sent{token, recipients, EmailFailure::Server};
      });
}

Outcome finish(EmailDialog& dialog, const Sent& sent, const Env& env) {
  if (!dialog.compose || !dialog.compose->sending.finish(sent.token)) return {};
  // The composer is left as it is, with no error text, since signing out takes the place of a
  // message.
  if (sent.failure == EmailFailure::SignedOut) return ask::SignOut{};
  if (sent.failure) {
    // The composer stays open with all that was written, so the user can send again.
    dialog.compose->error = failure_key(*sent.failure);
    return {};
  }
  dialog = {};
  return ask::Toast{env.t("orders.email.sent") + ": " + sent.recipients};
}

void type_address(EmailCompose& compose, std::string typed) {
  // Typing takes the mark away at once; commit_input may set it again if this text ends an entry.
  compose.invalid = false;
  if (ends_an_address(typed)) {
    compose.commit_input(std::move(typed));
  } else {
    compose.input = std::move(typed);
  }
}

void edit_recipient(EmailCompose& compose, const std::string& address) {
  if (!compose.commit_input(compose.input)) return;
  std::erase(compose.recipients, address);
  compose.input = address;
}

void toggle_attachment(EmailCompose& compose, zr_api::ExportFormat format) {
  // erase returns how many it removed: 0 means the format was not attached, so it is added.
  // Sorting then makes the order independent of the order of the presses.
  if (std::erase(compose.attachments, format) == 0) compose.attachments.push_back(format);
  std::ranges::sort(compose.attachments);
}

// The last, empty handler takes the messages that update handles itself. It would also swallow a
// new kind of message without a word, so an added edit needs its own handler here.
void edit(EmailCompose& compose, Message message) {
  match(
      std::move(message), [&](InputChanged&& typed) { type_address(compose, std::move(typed.text)); },
      [&](AddRecipient&&) { compose.commit_input(compose.input); },
      [&](EditRecipient&& chip) { edit_recipient(compose, chip.address); },
      [&](RemoveRecipient&& chip) { std::erase(compose.recipients, chip.address); },
      [&](SubjectChanged&& typed) { compose.subject = std::move(typed.text); },
      [&](MessageEdited&& typed) { compose.message = std::move(typed.text); },
      [&](ToggleAttachment&& file) { toggle_attachment(compose, file.format); }, [](auto&&) {});
}

}  // namespace

EmailPrefill prefill_of(zr_api::OrderDocument document) {
  // The address and the kind are read before the document is moved into the source.
  EmailPrefill prefill{.customer_email = document.customer.email, .bonus = document.kind == zr_core::OrderKind::Bonus};
  prefill.source = std::move(document);
  return prefill;
}

// Takes its text by value because callers pass the composer's own input, which is overwritten here
// before the end. A blank text, or separators alone, is no mistake: the field is emptied, nothing
// is added and the result is true. An address already in the list is likewise accepted without
// being added twice.
bool EmailCompose::commit_input(std::string typed) {
  std::string address = clean_address(typed);
  invalid = !address.empty() && !order_email::is_email(address);
  input = invalid ? text::trim(typed) : "";
  if (invalid) return false;
  if (!address.empty() && std::ranges::count(recipients, address) == 0) recipients.push_back(std::move(address));
  return true;
}

// Judges the field as commit_input would, without changing it. Text that is no address blocks
// sending even when there are recipients, so it is not silently left out.
bool EmailCompose::can_send() const {
  const std::string typed = clean_address(input);
  const bool addressed = typed.empty() ? !recipients.empty() : order_email::is_email(typed);
  return addressed && !text::is_blank(subject) && !sending.pending();
}

// While a send is pending the dialog stays, yet the result is true: it tells that a dialog was
// open, not that it has gone.
bool close(EmailDialog& dialog) {
  if (!dialog.prefill) return false;
  if (!dialog.compose || !dialog.compose->sending.pending()) dialog = {};
  return true;
}

Outcome update(EmailDialog& dialog, Message message, const Env& env) {
  return match(
      std::move(message),
      [&](Open&& open) -> Outcome {
        // Replaces the composer too, so nothing written for an earlier order is carried over.
        dialog = {std::move(open.prefill)};
        return {};
      },
      [&](Close&&) -> Outcome {
        close(dialog);
        return {};
      },
      [&](Choose&& choice) -> Outcome {
        if (dialog.prefill) dialog.compose = start_composing(*dialog.prefill, choice.also_me, env);
        return {};
      },
      [&](Submit&&) { return submit(dialog, env); }, [&](Sent&& sent) { return finish(dialog, sent, env); },
      [&](auto&& change) -> Outcome {
        if (dialog.compose) edit(*dialog.compose, std::move(change));
        return {};
      });
}

}  // namespace zr_desktop::screens::orders::email
