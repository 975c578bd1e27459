#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zr_api/email.h"
#include "zr_desktop/screens/screen.h"

/// The dialog in which an order is written up as an e-mail, which the back office then sends.
namespace zr_desktop::screens::orders::email {

struct EmailPrefill {
  zr_api::email::EmailSource source;
  std::optional<std::string> order_number;
  std::optional<std::string> customer_email;
  bool bonus = false;
};

/// For an order that is not sent yet.
EmailPrefill prefill_of(zr_api::OrderDocument document);

struct EmailCompose {
  /// In lower case, each once.
  std::vector<std::string> recipients;
  /// The address being typed.
  std::string input;
  std::string subject;
  std::string message;
  std::vector<zr_api::ExportFormat> attachments{zr_api::ExportFormat::Pdf, zr_api::ExportFormat::Xlsx};
  /// The text key of the last failure to send.
  std::optional<std::string> error;
  bool invalid = false;
  Request sending;

  /// Makes a recipient of the text. False when it is no address; it then stays in the input.
  bool commit_input(std::string typed);
  bool can_send() const;
};

struct EmailDialog {
  /// None while the dialog is closed.
  std::optional<EmailPrefill> prefill;
  /// None until the user has said who the e-mail is for.
  std::optional<EmailCompose> compose;
};

enum class EmailFailure { SignedOut, Offline, TooMany, NotConfigured, Server };

struct Open {
  EmailPrefill prefill;
};
struct Close {};
struct Choose {
  bool also_me;
};
struct InputChanged {
  std::string text;
};
struct AddRecipient {};
struct EditRecipient {
  std::string address;
};
struct RemoveRecipient {
  std::string address;
};
struct SubjectChanged {
  std::string text;
};
struct MessageEdited {
  std::string text;
};
struct ToggleAttachment {
  zr_api::ExportFormat format;
};
struct Submit {};
struct Sent {
  Token token;
  std::string recipients;
  std::optional<EmailFailure> failure;
};

using Message = std::variant<Open, Close, Choose, InputChanged, AddRecipient, EditRecipient, RemoveRecipient,
                             SubjectChanged, MessageEdited, ToggleAttachment, Submit, Sent>;
using Outcome = OutcomeOf<Message>;

Outcome update(EmailDialog& dialog, Message message, const Env& env);
/// Unless it is sending. False when the dialog was not open.
bool close(EmailDialog& dialog);

/// A layer for `Element::overlay`; nothing while the dialog is closed.
Element dialog_view(const EmailDialog& state, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::orders::email
