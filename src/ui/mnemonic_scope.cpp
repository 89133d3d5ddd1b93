/*
 * Filters one window's key events so that an Alt+letter matching one of its buttons is consumed
 * there. The same key can arrive first as a shortcut override and then as a key press. The button
 * is looked up afresh for each event, so changes of text or state count at once.
 */
#include "ui/mnemonic_scope.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVariant>
#include <QWidget>

namespace orvanel {

namespace {

class MnemonicScope : public QObject {
 public:
  explicit MnemonicScope(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != window_ || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)) {
      return false;
    }
    QAbstractButton* button = ButtonFor(*static_cast<QKeyEvent*>(event));
    if (button == nullptr) return false;
    // Taking the override turns the key into a key press here, before any
    // window's shortcut sees it.
    event->accept();
    // Clicking on the key press alone keeps one key stroke from clicking twice.
    if (type == QEvent::KeyPress) button->animateClick();
    return true;
  }

 private:
  QAbstractButton* ButtonFor(const QKeyEvent& key) const {
    // Alt must be the sole modifier: Alt+Shift+C is left to Qt.
    if (key.modifiers() != Qt::AltModifier) return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key.key())));
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || !button->isEnabled()) continue;
      // A button text of "&Cancel" yields Alt+C; a text without a mnemonic yields an empty
      // sequence, which cannot match.
      if (QKeySequence::mnemonic(button->text()) == pressed) return button;
    }
    return nullptr;
  }

  QWidget* window_;
};

}  // namespace

void KeepMnemonicsInside(QWidget* window) {
  constexpr const char* kScoped = "mnemonicsInside";
  // The mark on the window keeps a repeated call from adding a second filter.
  if (window->property(kScoped).toBool()) return;
  window->setProperty(kScoped, true);
  window->installEventFilter(new MnemonicScope(window));
}

}  // namespace orvanel
