#pragma once

#include "zr_desktop/screens/customer_form/fields.h"
#include "zr_desktop/screens/customer_form/state.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::customer_form {

/// Builds the form's labelled controls. Its text keys are those under "customerForm.".
struct Inputs {
  const CustomerForm& form;
  const ViewContext& ctx;
  Send<Message> send;
  std::vector<std::string> required = required_paths(form.registration);

  std::string t(Text key) const;
  Action edit(Edit change) const { return send(std::move(change)); }
  /// The first error of that path.
  OptionalText error_text(Text path) const;
  /// What a screen reader hears after a field's name: its error, or else whether it must be filled in.
  std::string described(Text path) const;

  Element bare_field(Target target, Text placeholder_key) const;
  Element field(Target target, Text label_key, Text placeholder_key = {}) const;
  Element labeled(Text label_key, Element control, Text path) const;
};

Element data_tab(const Inputs& inputs);
Element addresses_tab(const Inputs& inputs);
/// Nothing while no city is being searched for.
Element city_dialog(const Inputs& inputs);

}  // namespace zr_desktop::screens::customer_form
