#include "zr_desktop/screens/customer_form/inputs.h"

#include <fmt/format.h>

#include "zr_desktop/screens/customer_form/fields.h"

namespace zr_desktop::screens::customer_form {

std::string Inputs::t(Text key) const { return key.empty() ? "" : ctx.t(fmt::format("customerForm.{}", key)); }

OptionalText Inputs::error_text(Text path) const {
  const auto error = std::ranges::find(form.errors, path, &zr_core::registration::RegistrationError::path);
  if (error == form.errors.end()) return std::nullopt;
  return std::string(ctx.t.lookup("customerForm.errors." + error->code).value_or(error->code));
}

std::string Inputs::described(Text path) const {
  if (OptionalText error = error_text(path)) return std::move(*error);
  // What must be filled in is said so before the first save refuses it, and not only by its error after it.
  return std::ranges::find(required, path) != required.end() ? t("errors.required") : "";
}

Element Inputs::bare_field(Target target, Text placeholder_key) const {
  return text_field(t(placeholder_key), text_of(form.registration, target))
      .id(path_of(target))
      .on_input(send.to<Edit>().with<FieldEdited>(target));
}

Element Inputs::field(Target target, Text label_key, Text placeholder_key) const {
  return labeled(label_key, bare_field(target, placeholder_key), path_of(target));
}

Element Inputs::labeled(Text label_key, Element control, Text path) const {
  // From the first save on, errors come and go as the user types: each field keeps the place of its line, so that
  // the fields below it do not move.
  const OptionalText error = error_text(path);
  control.description(described(path));
  return labeled_field(t(label_key), std::move(control), error || !form.save_attempted ? error : std::string());
}

}  // namespace zr_desktop::screens::customer_form
