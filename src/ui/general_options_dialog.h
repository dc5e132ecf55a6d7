// The general options dialog, "General Options" (section General): the
// status window's updating, the size of the recent-file list, the check
// boxes, the minimum help window width, the debug level and its two output
// files.
//
// On OK the display-updating level of the passes takes the new
// StatusUpdating at once. The caller rebuilds the recent-file items when
// recentFilesChanged() and sets the main caption (MainWindowCaption) when
// debugModeChanged(). The Help button is enabled only when the help file
// was found.
#pragma once

#include <array>

#include "ui/option_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace tlx {

class GeneralOptionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  GeneralOptionsDialog(App& app, Host& host, QWidget* parent = nullptr);

  // After OK: what changed that the main window shows.
  bool recentFilesChanged() const { return recent_changed_; }
  bool debugModeChanged() const { return debug_changed_; }

  QComboBox* updatingList() const { return cboUpdating_; }
  QComboBox* recentSizeList() const { return cboRecent_; }
  // 0 ErrorBeep, 1 ErrorLogging, 2 Yield, 3 ShowPaths, 4 PositionHelp,
  // 5 SlideCallingWindow, 6 UseCommonDialogs.
  QCheckBox* checkBox(int index) const { return checks_[static_cast<std::size_t>(index)]; }
  QScrollBar* helpWidthBar() const { return hsbHelpWidth_; }
  QLabel* helpWidthLabel() const { return lblHelpWidth_; }
  QRadioButton* debugChoice(int level) const { return optDebug_[static_cast<std::size_t>(level)]; }
  QLineEdit* debugFileField(int index) const { return index == 1 ? txtBatchDebug_ : txtDebug_; }
  QPushButton* browseButton(int index) const { return index == 1 ? cmdBrowseBatch_ : cmdBrowseDebug_; }

 protected:
  bool store() override;
  int helpTopic() const override { return 2000; }

 private:
  void browse(int index);

  bool recent_changed_ = false, debug_changed_ = false;
  QComboBox* cboUpdating_ = nullptr;
  QComboBox* cboRecent_ = nullptr;
  std::array<QCheckBox*, 7> checks_{};
  QScrollBar* hsbHelpWidth_ = nullptr;
  QLabel* lblHelpWidth_ = nullptr;
  std::array<QRadioButton*, 4> optDebug_{};
  QLineEdit* txtDebug_ = nullptr;
  QLineEdit* txtBatchDebug_ = nullptr;
  QPushButton* cmdBrowseDebug_ = nullptr;
  QPushButton* cmdBrowseBatch_ = nullptr;
};

}  // namespace tlx
