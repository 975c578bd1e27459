#include "zr_core/document.h"

#include <fmt/format.h>
#include "zr_desktop/screens/customer_form/inputs.h"

namespace zr_desktop::screens::customer_form {
namespace {

/// In the order of `LookupNotice`.
constexpr std::string_view notice_keys[] = {"filled",           "inactive",  "city_unknown",
                                            "already_customer", "not_found", "unavailable"};

Element lookup_button(const Inputs& in) {
  const bool busy = in.form.lookup.request.pending();
  const std::string label = in.t("lookup.search");
  return icon_button(ButtonVariant::Outline, busy ? Icon::Spinner : Icon::Search, 16, ButtonSize::Regular)
      .label(label)
      .tooltip(tip(label), Side::Bottom, 5)
      .on_press(
          when(!busy && zr_core::registration::is_valid_cnpj(in.form.registration.tax_id), in.send(LookupPressed{})));
}

Element tax_id_block(const Inputs& in) {
  // The error is the field's own, as a screen reader reads it with the field, and not only its line's with the button.
  const Element input = in.bare_field({Field::TaxId}, "taxIdPlaceholder")
                            .label(in.t("taxIdLabel"))
                            .description(in.described("taxId"))
                            .on_submit(in.send(TaxIdSubmitted{}));
  const Element line = row({input, lookup_button(in)}).spacing(8).center_y();
  const Element field = in.labeled("taxIdLabel", line, "taxId");

  struct Told {
    std::string words;
    bool warns;
  };
  std::vector<Told> told;
  const TaxIdLookup& lookup = in.form.lookup;
  if (zr_core::document::normalize_tax_id(in.form.registration.tax_id) == lookup.tax_id)
    for (const LookupNotice notice : lookup.notices)
      told.push_back({in.ctx.t(fmt::format("customerForm.lookup.{}", notice_keys[static_cast<std::size_t>(notice)]),
                               {{"status", lookup.status}}),
                      notice != LookupNotice::Filled});
  const auto said = [](const Told& notice) {
    return notice.warns ? text(notice.words).medium().color(color::danger) : muted(notice.words);
  };
  // What the look-up found comes a moment after the click: where there is room it stands beside the number, centred on
  // its field, and moves none of the fields below. The number keeps to what it needs, so that two notices stand in
  // the field's height even where the words of the notice of what was filled in take two lines.
  if (in.ctx.width_class >= WidthClass::Large) {
    Element notices = column().spacing(8).width(fill);
    for (const Told& notice : told) notices.push(said(notice));
    return row({container(field).width(fill).max_width(360), notices}).spacing(16).center_y();
  }
  // Narrower, each stands whole under the number, in a line kept for the first, so that a short notice moves nothing.
  constexpr float line_height = 18;
  Element notices = column().spacing(8).width(fill).min_height(line_height);
  for (const Told& notice : told) notices.push(said(notice));
  return column({field, notices}).spacing(8).width(fill).max_width(720);
}

Element state_registration_cell(const Inputs& in) {
  const bool exempt = in.form.registration.state_registration_exempt;
  Element input = in.bare_field({Field::StateRegistration}, "stateRegistrationPlaceholder");
  if (exempt) input.on_input({});
  return column({in.labeled("stateRegistrationLabel", input, "stateRegistration"),
                 checkbox(in.t("exemptLabel"), exempt, in.edit(ExemptToggled{!exempt}))})
      .spacing(8);
}

/// Of options that have a `code`; choosing one sends `Picked{code}`.
template <class Picked, class Option, class Code, class Label>
Element code_picker(const Inputs& in, Text placeholder_key, const std::vector<Option>& options,
                    const std::optional<Code>& chosen, Label label_of) {
  std::vector<std::string> labels;
  std::optional<std::size_t> selected;
  for (const Option& option : options) {
    if (option.code == chosen) selected = labels.size();
    labels.push_back(label_of(option));
  }
  return pick_list(in.t(placeholder_key), labels, selected,
                   [options, send = in.send](std::size_t index) { send.now(Edit{Picked{options[index].code}}); });
}

Element segment_cell(const Inputs& in, const zr_api::RegistrationOptions& options) {
  return in.labeled(
      "segmentLabel",
      code_picker<SegmentPicked>(in, "segmentPlaceholder", options.segments, in.form.registration.business_segment_code,
                                 [](const auto& segment) { return segment.name; }),
      "businessSegmentCode");
}

Element price_table_cell(const Inputs& in, const zr_api::RegistrationOptions& options) {
  const bool none_enabled = in.form.options.value && options.price_tables.empty();
  const Element control =
      none_enabled ? container(muted(in.t("noPriceTables"))).padding(0, 4)
                   : code_picker<PriceTablePicked>(
                         in, "priceTablePlaceholder", options.price_tables, in.form.registration.price_table_code,
                         [](const auto& table) { return table.name.value_or("#" + table.code); });
  return in.labeled("priceTableLabel", control, "priceTableCode");
}

}  // namespace

Element data_tab(const Inputs& in) {
  const auto options = in.form.options.value.value_or(zr_api::RegistrationOptions{});
  const std::size_t columns = in.ctx.width_class == WidthClass::Phone ? 1
                              : in.ctx.width_class < WidthClass::Wide ? 2
                                                                      : 3;
  const Element fields = grid({in.field({Field::CompanyName}, "companyNameLabel", "companyNamePlaceholder"),
                               in.field({Field::TradeName}, "tradeNameLabel", "tradeNamePlaceholder"),
                               state_registration_cell(in), in.field({Field::Phone}, "phoneLabel", "phonePlaceholder"),
                               in.field({Field::Email}, "emailLabel", "emailPlaceholder"), segment_cell(in, options),
                               price_table_cell(in, options)},
                              columns, 16);
  return card(column({tax_id_block(in), fields}).spacing(16)).padding(20);
}

}  // namespace zr_desktop::screens::customer_form
