/*
 * Gives announcements, and the reactions to them, their shape in memory and their form on the
 * wire. Each type is followed by a describe overload that is chosen through Tag of that type.
 * Argument-dependent lookup reaches the namespace of the tagged type, so an overload has to stay
 * in zr_api beside its type. AnnouncementPage builds on Announcement and adds product rows to it.
 */
#pragma once

#include <vector>

#include "zr_api/types/products.h"

namespace zr_api {

// In the enumerations here a name belongs to an enumerator by position alone: Promo stands fourth,
// so it is "promo". A new or moved enumerator needs the same change in its list of names.
enum class AnnouncementSeverity { Info, Success, Warning, Promo };
constexpr auto describe(Tag<AnnouncementSeverity>) { return enumeration("info", "success", "warning", "promo"); }

enum class AnnouncementChannel { Banner, Notification, Both };
constexpr auto describe(Tag<AnnouncementChannel>) { return enumeration("banner", "notification", "both"); }

enum class TapAction { Page, Link };
constexpr auto describe(Tag<TapAction>) { return enumeration("page", "link"); }

enum class Reaction { Like, Dislike };
constexpr auto describe(Tag<Reaction>) { return enumeration("like", "dislike"); }

struct Announcement {
  std::string id;
  std::string title;
  std::optional<std::string> body;
  AnnouncementSeverity severity = AnnouncementSeverity::Info;
  // Has no initialiser, unlike severity, and is required in the description; code that builds an
  // announcement by hand must set it.
  AnnouncementChannel channel;
  std::optional<std::string> cta_label;
  std::optional<std::string> cta_url;
  std::optional<std::string> image_hash;
  std::optional<std::string> wide_image_hash;
  bool image_only = false;
  std::optional<TapAction> tap_action;
  bool reactions_enabled = false;
  std::optional<Reaction> my_reaction;
  std::string created_at;
};

constexpr auto describe(Tag<Announcement>) {
  using R = Announcement;
  return record("Announcement", required("id", &R::id), required("title", &R::title), defaulted("body", &R::body),
                defaulted("severity", &R::severity), required("channel", &R::channel),
                defaulted("ctaLabel", &R::cta_label), defaulted("ctaUrl", &R::cta_url),
                defaulted("imageHash", &R::image_hash), defaulted("wideImageHash", &R::wide_image_hash),
                defaulted("imageOnly", &R::image_only), defaulted("tapAction", &R::tap_action),
                defaulted("reactionsEnabled", &R::reactions_enabled), defaulted("myReaction", &R::my_reaction),
                required("createdAt", &R::created_at));
}

struct AnnouncementPage {
  Announcement announcement;
  std::vector<ProductRow> products;
};

constexpr auto describe(Tag<AnnouncementPage>) {
  // flatten takes no key, so the announcement's own keys stand beside "products" in one object. A
  // key added to Announcement must therefore not be called "products".
  return record("AnnouncementPage", flatten(&AnnouncementPage::announcement),
                defaulted("products", &AnnouncementPage::products));
}

struct Reacted {
  std::optional<Reaction> reaction;
};

constexpr auto describe(Tag<Reacted>) { return record("Reacted", optional("reaction", &Reacted::reaction)); }

}  // namespace zr_api
