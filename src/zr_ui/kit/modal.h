#pragma once

#include "zr_ui/kit/base.h"

namespace zr_ui::kit {

/// The panel's greatest width.
enum class DialogSize { Narrow = 384, Small = 512, Medium = 576, Large = 896 };

/// A dimmed layer for `Element::overlay`, with the panel in its middle. A press outside the panel is `close`.
Element on_backdrop(Element panel, Action close);

/// A dialog for `Element::overlay`. Its header and footer stay in place while the body scrolls.
struct Modal {
  Text title;
  Element body;
  Action close;
  /// What screen readers call the close button.
  Text close_label;
  Element footer;
  DialogSize size = DialogSize::Small;
  float padding = 24;
};

Element modal(Modal dialog);
/// The height that the dialog's body has before it scrolls, in a layer of this size: what a body that can be made
/// smaller, as a picture, is fitted to.
float body_room(const Modal& dialog, Size room);

}  // namespace zr_ui::kit
