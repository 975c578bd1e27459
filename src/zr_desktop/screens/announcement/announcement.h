/*
 * Declares the state, messages and functions of the screen for a single announcement. `open` and
 * `update` change the `AnnouncementScreen` they are given and return an `Outcome`, while `view`
 * only reads it.
 */
#pragma once

#include "zr_api/types/announcements.h"
#include "zr_desktop/screens/screen.h"

/// One announcement in full, shown in the dashboard's place.
namespace zr_desktop::screens::announcement {

struct PageLoaded : Reply<zr_api::AnnouncementPage> {};
// Unlike the other two replies it holds its `Token` itself, beside a picture that may be none.
struct PictureLoaded {
  Token token;
  std::optional<zr_gui::Picture> picture;
};
struct React {
  zr_api::Reaction reaction;
};
struct ReactDone : Reply<zr_api::Reacted> {};
struct Retry {};

using Message = std::variant<PageLoaded, PictureLoaded, React, ReactDone, Retry, ask::Go, ask::OpenLink, CloseAll>;
using Outcome = OutcomeOf<Message>;

struct AnnouncementScreen {
  /// None while it is closed.
  std::optional<std::string> open_id;
  Loadable<zr_api::AnnouncementPage> page;
  std::optional<zr_gui::Picture> picture;
  Request picture_request, reacting;
};

Outcome open(AnnouncementScreen& screen, const std::string& id, const Env& env);
Outcome update(AnnouncementScreen& screen, Message message, const Env& env);
Element view(const AnnouncementScreen& screen, const ViewContext& ctx, const Send<Message>& send);

// Fixes the size to Small, so that callers who use it build the same key for a product.
inline std::optional<ImageKey> picture_key(const zr_api::ProductRow& row) {
  return image_key(row.product.sankhya_product_code, row.product.image_hash, ImageSize::Small);
}

}  // namespace zr_desktop::screens::announcement
