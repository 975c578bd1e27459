#pragma once

#include "zr_ui/kit/base.h"

namespace zr_ui::kit {

/// It takes no input until the screen gives it `on_input`.
Element text_field(Text placeholder, Text value);
Element text_area(Text placeholder, Text value, float height);
Element labeled_field(Text label, Element field, const OptionalText& error = {});

/// An empty action disables these.
Element checkbox(Text label, bool checked, Action toggle);
Element toggle_switch(Text label, bool on, Action toggle);

/// The round mark at the head of an option's row.
Element choice_mark(bool chosen);

Element pick_list(Text placeholder, const std::vector<std::string>& options, std::optional<std::size_t> selected,
                  std::function<void(std::size_t)> pick);

}  // namespace zr_ui::kit
