#include "zr_gui/qt/accessible.h"

#include <QAccessibleWidget>

#include "zr_gui/engine/items.h"
#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/main_window.h"

namespace zr_gui::qt {
namespace {

using engine::Identity;
using engine::Item;

/// Holds only the identity: the element behind it is made anew with every view.
class AccessibleElement final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessibleElement(MainWindow& window, Identity identity) : window_(window), identity_(identity) {}

  bool isValid() const override { return box() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_.windowHandle(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(&window_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
  Identity identity() const { return identity_; }

  QString text(QAccessible::Text kind) const override {
    if (!box()) return {};
    if (kind == QAccessible::Name) return to_qt(item().name);
    return kind == QAccessible::Value && box()->node().is_field() && !box()->node().masked ? to_qt(box()->node().text)
                                                                                           : QString();
  }

  QRect rect() const override {
    return box() ? to_qt(box()->rect).toRect().translated(window_.mapToGlobal(QPoint())) : QRect();
  }

  QAccessible::Role role() const override {
    constexpr QAccessible::Role roles[] = {QAccessible::NoRole,   QAccessible::StaticText,   QAccessible::Button,
                                           QAccessible::Link,     QAccessible::EditableText, QAccessible::CheckBox,
                                           QAccessible::CheckBox, QAccessible::RadioButton,  QAccessible::PageTab,
                                           QAccessible::ComboBox, QAccessible::Graphic,      QAccessible::Dialog};
    return roles[box() ? static_cast<int>(item().role) : 0];
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!box()) return state;
    const engine::Node& node = box()->node();
    state.disabled = node.is_disabled();
    state.focusable = node.takes_focus();
    state.focused = window_.scene().focused() == identity_;
    state.checkable = node.role == Role::CheckBox || node.role == Role::Switch || node.role == Role::Radio;
    state.checked = state.selected = node.checked;
    state.passwordEdit = node.masked;
    state.offscreen = box()->rect.within(box()->clip).empty();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  QStringList actionNames() const override {
    if (!box() || !box()->node().takes_focus()) return {};
    return box()->node().is_button ? QStringList{pressAction(), setFocusAction()} : QStringList{setFocusAction()};
  }

  void doAction(const QString& name) override {
    if (!actionNames().contains(name) || !window_.scene().is_reachable(identity_)) return;
    if (name == pressAction())
      window_.scene().activate(*box());
    else
      window_.scene().focus(identity_, true);
    window_.wake();
  }

 private:
  const engine::Box* box() const { return window_.scene().find(identity_); }

  Item item() const {
    auto items = engine::items_of(*box());
    return !items.empty() && items.front().box == box() ? std::move(items.front()) : Item{box(), Role::None};
  }

  MainWindow& window_;
  Identity identity_;
};

class AccessibleWindow final : public QAccessibleWidget {
 public:
  explicit AccessibleWindow(MainWindow& window) : QAccessibleWidget(&window, QAccessible::Window), window_(window) {}

  ~AccessibleWindow() override {
    for (const auto& [identity, id] : known_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(items().size()); }

  QAccessibleInterface* child(int index) const override {
    const auto all = items();
    return index >= 0 && index < std::ssize(all) ? element(all[index].box->identity) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* wanted = dynamic_cast<const AccessibleElement*>(child);
    const auto all = items();
    const auto found =
        std::ranges::find_if(all, [&](const Item& item) { return wanted && item.box->identity == wanted->identity(); });
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
  }

  QAccessibleInterface* focusChild() const override {
    if (QWidget* editing = window_.editor().widget()) return QAccessible::queryAccessibleInterface(editing);
    return window_.scene().focused() ? element(window_.scene().focused()) : nullptr;
  }

  void announce() {
    std::erase_if(known_, [&](const auto& entry) {
      return !window_.scene().find(entry.first) && (QAccessible::deleteAccessibleInterface(entry.second), true);
    });
    if (std::exchange(announced_focus_, window_.scene().focused()) == announced_focus_ || !announced_focus_) return;
    // A field's own widget announces itself.
    if (window_.editor().widget()) return;
    QAccessibleEvent moved(element(announced_focus_), QAccessible::Focus);
    QAccessible::updateAccessibility(&moved);
  }

 private:
  std::vector<Item> items() const {
    auto all = engine::items_of(window_.scene().active_layer());
    std::erase_if(all, [](const Item& item) { return item.inside_button || item.role == Role::None; });
    return all;
  }

  QAccessibleInterface* element(Identity identity) const {
    auto [entry, is_new] = known_.try_emplace(identity);
    if (is_new) entry->second = QAccessible::registerAccessibleInterface(new AccessibleElement(window_, identity));
    return QAccessible::accessibleInterface(entry->second);
  }

  MainWindow& window_;
  mutable std::unordered_map<Identity, QAccessible::Id> known_;
  Identity announced_focus_ = 0;
};

}  // namespace

void install_accessibility() {
  QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
    auto* window = dynamic_cast<MainWindow*>(object);
    return window ? new AccessibleWindow(*window) : nullptr;
  });
}

void announce_changes(MainWindow& window) {
  if (!QAccessible::isActive()) return;
  if (auto* accessible = dynamic_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(&window)))
    accessible->announce();
}

}  // namespace zr_gui::qt
