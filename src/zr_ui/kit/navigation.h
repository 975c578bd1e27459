#pragma once

#include "zr_ui/kit/base.h"

namespace zr_ui::kit {

struct NavEntry {
  std::string label;
  Action on_press;
  bool selected;
  Icon icon;
  /// For the program to give it the focus.
  std::string id;
  /// Said after its label, as that it is the section shown.
  std::string description;
};

struct NavAccount {
  std::string name;
  std::string detail;
  std::string sign_out_label;
  Action on_sign_out;
};

Element nav_list(const std::vector<NavEntry>& entries, bool collapsed);
Element nav_account(const NavAccount& account, bool collapsed);

}  // namespace zr_ui::kit
