#include "zr_ui/kit/fields.h"

namespace zr_ui::kit {

Element text_field(Text placeholder, Text value) {
  return input(placeholder, value).padding(14, 20).style(style::text_input());
}

Element text_area(Text placeholder, Text value, float height) {
  return editor(placeholder, value).height(height).padding(12, 16).style(style::text_editor);
}

Element labeled_field(Text label, Element field, const OptionalText& error) {
  // The error is the field's description, said with the field whenever it is reached and told as it changes; the form
  // says once that there are errors, rather than each of its lines at the same time.
  field.label(std::string(label));
  // An empty error keeps the line's place, and what the screen said of the field.
  if (error && !error->empty()) field.description(*error);
  return column({muted(label).medium().padding(0, 4), std::move(field),
                 error ? text(*error).size(12).medium().color(color::danger).padding(0, 4) : Element{}})
      .spacing(8);
}

Element checkbox(Text label, bool checked, Action toggle) {
  const Style box = checked ? Style{style::outlined(color::primary, color::primary, 6)}
                            : Style{style::outlined(color::surface, color::muted_text.faded(0.45f), 6),
                                    {.border = color::muted_text}};
  return row({container(checked ? icon(Icon::Check, 14, color::on_primary) : Element{}).square(20).center().style(box),
              text(label)})
      .spacing(10)
      .center_y()
      // Room between the box and the focus ring around the row, which would otherwise run along the box's border.
      .padding(3)
      .style({.disabled_opacity = 0.5f})
      .role(Role::CheckBox)
      .checked(checked)
      .on_press(std::move(toggle));
}

Element toggle_switch(Text label, bool on, Action toggle) {
  return container(space(20, 20).background(white, pill))
      .width(44)
      .height(24)
      .padding(2)
      .align_x(on ? Align::End : Align::Start)
      .style({.rest = {.fill = on ? color::primary : color::muted_text.faded(0.45f), .radius = pill},
              .disabled_opacity = 0.5f})
      .role(Role::Switch)
      .label(std::string(label))
      .checked(on)
      .on_press(std::move(toggle));
}

Element choice_mark(bool chosen) {
  return container(chosen ? icon(Icon::Check, 12, color::on_primary) : Element{})
      .square(20)
      .center()
      .look(chosen ? style::selected_pill.rest : style::outlined({}, color::border, pill));
}

Element pick_list(Text placeholder, const std::vector<std::string>& options, std::optional<std::size_t> selected,
                  std::function<void(std::size_t)> pick) {
  Element rows = column().width(fill).role(Role::List);
  for (std::size_t index = 0; index < options.size(); ++index) {
    Style look = style::hover_button(color::subtle, 10);
    if (index == selected) look.rest.fill = color::subtle;
    rows.push(text(options[index])
                  .width(fill)
                  .padding(10, 14)
                  .style(look)
                  .checked(index == selected)
                  .role(Role::ListItem)
                  .on_press([=] { pick(index); }));
  }
  Element shown = selected && *selected < options.size() ? text(options[*selected]) : muted(placeholder);
  return row({shown.one_line().width(fill), icon(Icon::ChevronDown, 16, color::muted_text)})
      .spacing(8)
      .center_y()
      .padding(14, 20)
      .style(style::pick_list)
      .menu(pick && !options.empty() ? scroll(rows).padding(6).look(style::menu) : Element{});
}

}  // namespace zr_ui::kit
