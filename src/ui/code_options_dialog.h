// The code options dialog, "Code Options" (section ProcessOptions, and the
// VB executables of Files&Directories), in five tabs:
//   Project         what the new project file leaves out, the analysis mode,
//                   and the way to the unreferenced-item handling
//   VB Interaction  what VB does after code generation, its command line,
//                   binary-file handling (VB3) and the VB executables
//   Reordering      the order of declarations and the consolidation of
//                   public module declarations (with a word of advice when
//                   consolidation is chosen without reordering by type)
//   Debug Code      debug-statement handling, its marking string and the
//                   debug-statement list editor; F10 on the handling list
//                   sets the debug level and its output files
//   A & M           assertion code, string matching, indirect referencing
//                   and the rest of what the rewrite does
// Opened from the Generate dialog, the analysis mode is not offered and
// "Perform String Matching" only when the analysed project can have it.
// The assertion-code editor and the string-matching parameters are not in
// this version: their buttons are there, disabled.
#pragma once

#include <array>

#include "ui/option_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tlx {

struct CodeOptionsSetup {
  bool FromGenerate = false;            // opened by the Generate dialog's "Change Options"
  bool StringMatchingAvailable = true;  // the analysed project has strings to match
};

class CodeOptionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  CodeOptionsDialog(App& app, Host& host, const CodeOptionsSetup& setup, QWidget* parent = nullptr);

  // After OK: the debug level changed (the main caption follows it).
  bool debugModeChanged() const { return debug_changed_; }

  QTabWidget* tabs() const { return tabs_; }
  // Project: 0 RemoveFiles, 1 RemoveObjects, 2 RemoveReferences,
  // 3 FixBadRefs, 4 QueryRemove.
  QCheckBox* projectBox(int index) const { return project_checks_[static_cast<std::size_t>(index)]; }
  QGroupBox* analysisModeFrame() const { return fraMode_; }
  QRadioButton* analysisMode(int mode) const { return optMode_[static_cast<std::size_t>(mode)]; }
  QPushButton* handlingButton() const { return cmdHandling_; }
  QComboBox* interactionList() const { return cboInteraction_; }
  QLineEdit* commandLineField() const { return txtCommandLine_; }
  QRadioButton* binaryFiles(int choice) const { return optBinary_[static_cast<std::size_t>(choice)]; }
  // Fields of the executables of VB versions 3 to 6 (3, 4 16-bit, 4 32-bit, 5).
  QLineEdit* exeField(int version) const { return txtExe_[static_cast<std::size_t>(version - 3)]; }
  QPushButton* exeBrowse(int version) const { return cmdExe_[static_cast<std::size_t>(version - 3)]; }
  QRadioButton* reorder(int choice) const { return optReorder_[static_cast<std::size_t>(choice)]; }
  QCheckBox* consolidateBox() const { return chkOneGlobal_; }
  QComboBox* debugHandlingList() const { return cboDebug_; }
  QLineEdit* debugMarkingField() const { return txtDebugMarking_; }
  QPushButton* debugListButton() const { return cmdDebugList_; }
  // A & M: 0 Assert, 1 StringMatching, 2 IndirectMode, 3 Annotate,
  // 4 RemoveComments, 5 CodeOverWritePrompt, 6 RetainCode, 7 RecreateDirTree.
  QCheckBox* advancedBox(int index) const { return am_checks_[static_cast<std::size_t>(index)]; }
  QPushButton* assertionButton() const { return cmdAssertion_; }
  QPushButton* matchingButton() const { return cmdMatching_; }
  QComboBox* lineSpacingList() const { return cboSpacing_; }

 protected:
  bool store() override;
  int helpTopic() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void consolidationToggled(bool on);
  void askDebugLevel();
  int checkedIndex(const QRadioButton* const* buttons, int count, int otherwise) const;

  bool debug_changed_ = false;
  QTabWidget* tabs_ = nullptr;
  std::array<QCheckBox*, 5> project_checks_{};
  QGroupBox* fraMode_ = nullptr;
  std::array<QRadioButton*, 3> optMode_{};
  QPushButton* cmdHandling_ = nullptr;
  QComboBox* cboInteraction_ = nullptr;
  QLineEdit* txtCommandLine_ = nullptr;
  std::array<QRadioButton*, 3> optBinary_{};
  std::array<QLineEdit*, 4> txtExe_{};
  std::array<QPushButton*, 4> cmdExe_{};
  std::array<QRadioButton*, 5> optReorder_{};
  QCheckBox* chkOneGlobal_ = nullptr;
  QComboBox* cboDebug_ = nullptr;
  QLineEdit* txtDebugMarking_ = nullptr;
  QPushButton* cmdDebugList_ = nullptr;
  std::array<QCheckBox*, 8> am_checks_{};
  QPushButton* cmdAssertion_ = nullptr;
  QPushButton* cmdMatching_ = nullptr;
  QComboBox* cboSpacing_ = nullptr;
};

}  // namespace tlx
