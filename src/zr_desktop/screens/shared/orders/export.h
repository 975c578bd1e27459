#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "zr_api/files.h"
#include "zr_desktop/screens/screen.h"
#include "zr_ui/icons.h"

namespace zr_desktop::screens::orders {

/// An order's id, or the ERP note number of an imported one.
using OrderSource = std::variant<std::string, std::int64_t>;

/// Downloads the file that the server builds of an order, and offers to save it.
namespace exports {

using zr_api::ExportFormat;

inline constexpr ExportFormat formats[] = {ExportFormat::Pdf, ExportFormat::Xlsx};

struct Start {
  OrderSource order;
  ExportFormat format;

  bool operator==(const Start&) const = default;
};

/// One download runs at a time.
struct ExportState {
  std::optional<Start> running;
  Request request;
};

enum class ExportFailure { SignedOut, Offline, Server, ItemsPending, Unreadable };

struct Downloaded {
  Token token;
  zr_base::Result<zr_api::DownloadedFile, ExportFailure> file;
};
struct Saved {
  SaveResult result;
};

using Message = std::variant<Start, Downloaded, Saved>;
using Outcome = OutcomeOf<Message>;

Outcome update(ExportState& state, Message message, const Env& env);

zr_ui::Icon icon_of(ExportFormat format);
/// Of the button that starts this export: the spinner while it runs.
zr_ui::Icon button_icon(const ExportState& state, const Start& start);

}  // namespace exports
}  // namespace zr_desktop::screens::orders
