// A dialog whose F1 key does what its Help button does.
//
// The program's dialogs each have a help topic. Help and F1 (without a
// modifier) both call help(): by default the function given to setHelp,
// which opens the topic; a dialog whose help depends on its state (the page
// shown, the list edited) overrides help() instead.
#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <functional>
#include <utility>

namespace tlx {

class HelpDialog : public QDialog {
 public:
  using QDialog::QDialog;

  // Called by Help and F1 unless the dialog overrides help().
  void setHelp(std::function<void()> help) { help_ = std::move(help); }

 protected:
  virtual void help() {
    if (help_) help_();
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
      help();
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  std::function<void()> help_;
};

}  // namespace tlx
