// The "Batch Process" dialog: whether to run a batch, and what it makes.
//
// One line tells what the batch runs over (the project, or the directory or
// list file and how many projects it holds), the lines below it which
// options file is in use and where the batch writes; three boxes, preset from the
// options, choose reports, code and running without stopping; for a
// directory whose subdirectories hold projects a fourth box includes them
// (and the first line counts them). OK answers
// with the boxes, Cancel (or Escape) answers that there is no batch; Help
// and F1 open the dialog's help topic. It opens near the main window.
#pragma once

#include <functional>

#include "app/host.h"
#include "ui/help_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tlx {

// The dialog's topic in the help file.
constexpr int kBatchHelpTopic = 100;

class BatchDialog : public HelpDialog {
  Q_OBJECT

 public:
  explicit BatchDialog(const BatchQuestion& question, QWidget* parent = nullptr);

  // The answer after the dialog closed (Cancelled until OK was pressed).
  BatchAnswer answer() const;

  QLabel* infoLabel() const { return lblInfo; }
  QLabel* placesLabel() const { return lblPlaces; }
  QCheckBox* reportsBox() const { return chkReports; }
  QCheckBox* codeBox() const { return chkCode; }
  QCheckBox* noStopBox() const { return chkNoStop; }
  // Shown for a directory whose subdirectories hold projects.
  QCheckBox* subdirectoriesBox() const { return chkSubdirectories; }
  QPushButton* okButton() const { return cmdOK; }
  QPushButton* cancelButton() const { return cmdCancel; }
  QPushButton* helpButton() const { return cmdHelp; }

 private:
  QLabel* lblInfo = nullptr;
  QLabel* lblPlaces = nullptr;
  QCheckBox* chkReports = nullptr;
  QCheckBox* chkCode = nullptr;
  QCheckBox* chkNoStop = nullptr;
  QCheckBox* chkSubdirectories = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdHelp = nullptr;
};

// Shows the dialog modally near near_window (when given and visible) and
// returns the answer.
BatchAnswer AskBatchProcess(const BatchQuestion& question, QWidget* near_window, std::function<void()> help);

}  // namespace tlx
