#pragma once

#include "zr_desktop/screens/customer_form/state.h"

/// Where each text of a registration lives, and what may be typed into it.
namespace zr_desktop::screens::customer_form {

RegistrationAddress& address_of(RegistrationForm& registration, bool billing);
const RegistrationAddress& address_of(const RegistrationForm& registration, bool billing);

const std::string& text_of(const RegistrationForm& registration, Target target);
/// Cut to the field's length and, where the office wants it so, in upper case. A contact that is gone takes nothing.
void type_into(RegistrationForm& registration, Target target, std::string_view text);

/// The paths of what must be filled in: those that an empty form with the same choices is refused for lacking.
std::vector<std::string> required_paths(const RegistrationForm& registration);

/// The paths that validation names its errors by.
std::string path_of(Target target);
std::string address_path(bool billing, std::string_view key);

/// What the company lacks stays as it was typed.
void fill_from_company(RegistrationForm& registration, const zr_api::Company& company);

}  // namespace zr_desktop::screens::customer_form
