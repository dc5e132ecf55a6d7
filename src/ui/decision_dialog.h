// The "Decision Time!" dialog: what to do with one unreferenced item whose
// handling is set to "Interactive".
//
// It shows the item and where it is declared, one choice per handling (the
// choice to comment out is not offered for labels, whose statement would go
// with them; commenting out the code while the declaration stays only for
// procedures), and three boxes: apply the choice to every further item of
// this kind, to every further item (not for procedures, whose lines share
// one answer), and no beep before later questions. OK answers with the
// selected choice, Cancel (or Escape) leaves the item as it is; Help and F1
// open the dialog's help topic.
#pragma once

#include <array>
#include <functional>

#include "app/host.h"
#include "ui/help_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tlx {

// The dialog's topic in the help file.
constexpr int kDecisionHelpTopic = 1800;

class DecisionDialog : public HelpDialog {
  Q_OBJECT

 public:
  explicit DecisionDialog(const UnreferencedQuestion& question, QWidget* parent = nullptr);

  // The answer after the dialog closed (Cancelled until OK was pressed).
  UnreferencedAnswer answer() const;

  // The choice button of an action code (0 to 3, 5); nullptr for 4.
  QRadioButton* choice(int action) const;
  QLabel* textLabel() const { return lblText; }
  QLabel* itemLabel() const { return lblItem; }
  QLabel* whereLabel() const { return lblWhere; }
  QCheckBox* thisTypeBox() const { return chkThisType; }
  QCheckBox* allBox() const { return chkAll; }
  QCheckBox* noBeepBox() const { return chkNoBeep; }
  QPushButton* okButton() const { return cmdOK; }
  QPushButton* cancelButton() const { return cmdCancel; }
  QPushButton* helpButton() const { return cmdHelp; }

 private:
  std::array<QRadioButton*, 6> optChoice{};  // by action code; 4 unused
  QLabel* lblText = nullptr;
  QLabel* lblItem = nullptr;
  QLabel* lblWhere = nullptr;
  QCheckBox* chkThisType = nullptr;
  QCheckBox* chkAll = nullptr;
  QCheckBox* chkNoBeep = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdHelp = nullptr;
};

// Shows the dialog modally and returns the answer.
UnreferencedAnswer AskDecision(const UnreferencedQuestion& question, QWidget* parent, std::function<void()> help);

}  // namespace tlx
