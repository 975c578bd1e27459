/*
 * Checks which key presses shortcut_for_key turns into a shortcut and which it leaves to the
 * focused field. Letters and digits need Ctrl, while F5 and Escape work without it.
 */
#include <gtest/gtest.h>

#include "zr_desktop/app/shell.h"

namespace zr_desktop::app {
namespace {

using zr_gui::Key;
using zr_gui::KeyPress;

KeyPress with_ctrl(std::string text, bool alt = false, bool shift = false) {
  return {.key = Key::Character, .text = std::move(text), .ctrl = true, .alt = alt, .shift = shift};
}

TEST(Shortcuts, TakeCtrlWithADigitOrLetterButNotAltGr) {
  // The digits end at 6, so 7 and 0 give nothing. Shift sends "N" instead of "n", and both mean a
  // new order. F5 accepts extra modifiers, but Escape with Shift is not taken.
  const std::pair<KeyPress, std::optional<Shortcut>> cases[] = {
      {with_ctrl("1"), Shortcut::Dashboard},
      {with_ctrl("6"), Shortcut::Settings},
      {with_ctrl("7"), std::nullopt},
      {with_ctrl("0"), std::nullopt},
      // Ctrl and Alt together are AltGr on Windows, which types characters.
      {with_ctrl("1", true), std::nullopt},
      {with_ctrl("N", false, true), Shortcut::NewOrder},
      {with_ctrl("f"), Shortcut::FocusSearch},
      {with_ctrl("r"), Shortcut::Refresh},
      {{.key = Key::Character, .text = "n"}, std::nullopt},
      {{.key = Key::F5, .ctrl = true, .shift = true}, Shortcut::Refresh},
      {{.key = Key::Escape}, Shortcut::Back},
      {{.key = Key::Escape, .shift = true}, std::nullopt},
  };
  for (const auto& [press, shortcut] : cases)
    EXPECT_EQ(shortcut_for_key(press), shortcut) << press.text << " ctrl " << press.ctrl << " alt " << press.alt;
}

}  // namespace
}  // namespace zr_desktop::app
