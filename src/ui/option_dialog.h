// What every option dialog shares.
//
// An option dialog edits a copy of the options it is about (copy_, taken
// when it is made) and copies back only those options, and only on OK;
// Cancel, Escape and the close button leave app.options as they were. OK
// asks the dialog to store (store()), which may refuse and keep the dialog
// open. Help and F1 open the dialog's help topic.
//
// An option dialog opens modal, beside its calling window when
// SlideCallingWindow is set, otherwise centred over it (PlaceBeside).
#pragma once

#include <string>

#include "app/app_state.h"
#include "ui/help_dialog.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tlx {

class OptionDialog : public HelpDialog {
  Q_OBJECT

 public:
  OptionDialog(App& app, Host& host, QWidget* parent);

  QPushButton* okButton() const { return cmdOK_; }
  QPushButton* cancelButton() const { return cmdCancel_; }
  QPushButton* helpButton() const { return cmdHelp_; }

  // The copy the dialog edits.
  const Options& copy() const { return copy_; }

  // Runs the dialog modal, placed as the options say; true after OK.
  bool run();

 protected:
  // Copies the edited options back into app_.options; false keeps the
  // dialog open (the dialog has said why and put the focus where it helps).
  virtual bool store() = 0;
  // The help topic Help and F1 open.
  virtual int helpTopic() const = 0;
  void help() override;

  // The body goes above the button row.
  QBoxLayout* bodyLayout() const { return body_; }

  App& app_;
  Host& host_;
  Options copy_;

 private:
  void ok();

  QBoxLayout* body_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
};

// A check box of a dialog and the Yes/No option it shows.
struct OptionCheck {
  const char* Caption;
  int Options::*Field;
};

// Storing what a control shows into an option, changing the option only
// when the control was changed: a Yes/No option keeps the value it was read
// with while its box shows it, a choice keeps even a value outside its
// list while the control still shows what it was set to (shown), a text
// keeps its bytes while the field shows them.
void StoreCheck(int& option, const QCheckBox* box);
void StoreChoice(int& option, int shown, int now);
void StoreText(std::string& option, const QLineEdit* field);

// Gives a grid rows of one text line each and makes it tall enough to
// show every row without scrolling.
void FitRowsToGrid(QTableWidget* table);

// Moves dialog beside parent's window (to its right, or to its left when
// there is no room on the right, kept on the screen) when slide is set;
// otherwise centres it over parent's window.
void PlaceBeside(QWidget* dialog, QWidget* parent, bool slide);

}  // namespace tlx
