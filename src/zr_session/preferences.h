#pragma once

#include <optional>
#include <string>

#include "zr_base/describe.h"

namespace zr_session {

using namespace zr_base::describing;

enum class ThemePreference { System, Light, Dark };
constexpr auto describe(Tag<ThemePreference>) { return enumeration("system", "light", "dark"); }

enum class ProductsLayout { List, Grid };
constexpr auto describe(Tag<ProductsLayout>) { return enumeration("list", "grid"); }

/// The account that the login screen offers.
struct Remembered {
  std::string email;
  std::optional<std::string> name;

  bool operator==(const Remembered&) const = default;
};

constexpr auto describe(Tag<Remembered>) {
  return record("Remembered", required("email", &Remembered::email), optional("name", &Remembered::name));
}

/// Shared by all who sign in under one account of the system.
struct Preferences {
  static constexpr const char* default_share_fields = "name,code,price";

  ThemePreference theme = ThemePreference::System;
  std::string language = "pt-BR";
  bool sidebar_collapsed = false;
  ProductsLayout products_layout = ProductsLayout::List;
  bool desktop_notifications = false;
  std::optional<Remembered> remembered;
  /// Of the program that last ran.
  std::optional<std::string> last_version;
  bool close_to_tray = true;
  bool start_with_windows = false;
  /// The user has been told that the program keeps running in the tray.
  bool told_tray = false;
  bool enlarge_pictures = true;
  /// The price table, and the comma-separated fields, of a shared product's text.
  std::optional<std::string> share_table;
  std::string share_fields = default_share_fields;

  bool operator==(const Preferences&) const = default;
};

constexpr auto describe(Tag<Preferences>) {
  using R = Preferences;
  return record("Preferences", defaulted("theme", &R::theme), defaulted("language", &R::language),
                defaulted("sidebar_collapsed", &R::sidebar_collapsed),
                defaulted("products_layout", &R::products_layout),
                defaulted("desktop_notifications", &R::desktop_notifications), defaulted("remembered", &R::remembered),
                defaulted("last_version", &R::last_version), defaulted("close_to_tray", &R::close_to_tray),
                defaulted("start_with_windows", &R::start_with_windows), defaulted("told_tray", &R::told_tray),
                defaulted("enlarge_pictures", &R::enlarge_pictures), defaulted("share_table", &R::share_table),
                defaulted("share_fields", &R::share_fields));
}

}  // namespace zr_session
