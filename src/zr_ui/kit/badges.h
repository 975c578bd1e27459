#pragma once

#include <variant>

#include "zr_ui/kit/base.h"

namespace zr_ui::kit {

enum class BadgeTone { Primary, PrimarySolid, Warning, Danger, DangerSolid, Neutral };
using BadgeLead = std::variant<Icon, std::string>;

struct BadgeForm {
  bool large = false;
  /// Else a circle whose label shows as a tooltip.
  bool labelled = true;
};

Element status_badge(BadgeTone tone, const BadgeLead& lead, Text label, BadgeForm form = {});

enum class TagTone { Neutral, Danger, Success, Warning, Outline };
Element tag(TagTone tone, Text label);

struct BadgeChange {
  std::string text;
  /// As a ratio; none for something that had no earlier value.
  std::optional<double> change;
  /// What a screen reader says, which the arrow's direction is part of.
  std::string spoken = {};

  const std::string& heard() const { return spoken.empty() ? text : spoken; }
};

enum class ChangeDirection { New, Level, Up, Down };
/// As the badge shows it: a change too small to show is level.
ChangeDirection direction_of(std::optional<double> change);

Element change_badge(const BadgeChange& change);
Element avatar(Text name, bool large = false);

}  // namespace zr_ui::kit
