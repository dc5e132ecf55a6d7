// The Generate dialog, "Generate Reports & Code": what the person does with
// an analysis, asked again after each action until Done.
//
// Two tabs, "Generate Reports" and "Generate Code", share the first field,
// which keeps one text per page (the report path, the new project path) and
// shows the current page's. The reports page shows the "This File Exists!"
// choices (IfExists) while the report named in the field exists, checked
// again on every change of the field, and the viewer box (LoadViewer). The
// code page shows the interaction with VB afterwards (VBInteraction) and
// its command line (VBCommandLine, editable for "Command Line" only), the
// VB version the copy is made for (choosing VB4 16- or 32-bit also sets
// VB4Bits; Visual Basic 6 gets the project file of VB5), the new executable, the overwrite prompt, the executable size
// report and the retain-code box. Every option changes as soon as the
// control does. With "Command Line", VB3 and a command line of "/m" or
// "/make", the command line is completed with the project and executable
// (AdjustedCommandLine).
//
// The browse buttons ask through GetDirOrFile, proposing the field's file
// name. A double click on the executable field starts that program when it
// exists, directly (no shell), and nothing is said when it cannot start.
// Generate checks the fields (RefusedGenerateField) and leaves the focus in
// the refused one; Done, Escape and the close button answer Done; Help and
// F1 open the page's help topic. "Change Options" opens the code options
// (page 1: without the analysis mode, and string matching only when the
// analysis extracted strings) or the report options (page 0); "Change
// Directories" the default directories, after which the fields that were
// in the page's default directory (and on page 1 the executable, when it
// was there too) move to its new one.
//
// Below the line at the top the dialog says which options file is in use
// and where temporary files go (GeneratePlacesLines).
//
// Texts are kept as the core's bytes and converted only for display, so a
// path that is not UTF-8 comes back unchanged unless the person edits it.
//
// Minimizing the dialog answers Minimized and leaves it minimized; the run
// waits until it is restored (QtHost::GenerateMinimized) and asks again.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "ui/help_dialog.h"

class QCheckBox;
class QComboBox;
class QEventLoop;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace tlx {

class GenerateDialog : public HelpDialog {
  Q_OBJECT

 public:
  GenerateDialog(App& app, Host& host, QWidget* parent = nullptr);
  ~GenerateDialog() override;

  // Shows the dialog with form and waits for the person's choice; the form
  // then holds the fields as the person left them.
  GenerateChoice ask(GenerateForm& form);

  // The fields from a form, and back; the choice made since the last load.
  void load(const GenerateForm& form);
  void store(GenerateForm& form) const;
  std::optional<GenerateChoice> choice() const { return choice_; }

  // How a double click starts the executable (tests watch it instead).
  void setRunProgram(std::function<void(const std::string&)> run) { run_program_ = std::move(run); }

  int page() const { return page_; }
  QTabBar* tabs() const { return tabs_; }
  QLabel* infoLabel() const { return lblInfo_; }
  // Which options file is in use and the temporary directory.
  QLabel* placesLabel() const { return lblPlaces_; }
  QLabel* fieldLabel() const { return lblField0_; }
  QLineEdit* field(int index) const { return index == 1 ? txtExe_ : txtField0_; }
  QPushButton* browseButton(int index) const { return index == 1 ? cmdBrowseExe_ : cmdBrowse0_; }
  QGroupBox* existsFrame() const { return fraExists_; }
  QRadioButton* ifExistsChoice(int value) const { return optIfExists_[static_cast<std::size_t>(value)]; }
  QComboBox* interactionList() const { return cboInteraction_; }
  QLineEdit* commandLineField() const { return txtCommandLine_; }
  QGroupBox* versionFrame() const { return fraVersion_; }
  QRadioButton* versionChoice(int version) const;  // 3 to 6 (6 VB5)
  QRadioButton* vb6Choice() const { return optVersion_[4]; }
  QCheckBox* promptBox() const { return chkPrompt_; }
  QCheckBox* exeSizeBox() const { return chkExeSize_; }
  QCheckBox* pageOptionBox() const { return chkOption_; }
  QPushButton* generateButton() const { return cmdGenerate_; }
  QPushButton* optionsButton() const { return cmdOptions_; }
  QPushButton* directoriesButton() const { return cmdDirectories_; }
  QPushButton* helpButton() const { return cmdHelp_; }
  QPushButton* doneButton() const { return cmdDone_; }

  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPage(int page);
  void field0Changed(const QString& text);
  void exeChanged(const QString& text);
  void commandLineChanged(const QString& text);
  void interactionChanged(int index);
  void versionChosen(int version, bool vb6);
  void optionToggled(bool checked);
  void updateExistsFrame();
  void adjustCommandLine();
  void browse(int index);
  void generate();
  void help() override;
  void runExecutable();
  void changeOptions();
  void changeDirectories();
  void showPlaces();

  App& app_;
  Host& host_;
  int page_ = 0;
  std::array<std::string, 2> texts_;  // field 0 of each page, as bytes
  std::string exe_;
  int target_version_ = 6;
  bool target_vb6_ = false;
  std::string default_new_project_dir_;
  bool string_matching_available_ = false;
  bool loading_ = false;
  std::optional<GenerateChoice> choice_;
  QEventLoop* loop_ = nullptr;
  std::function<void(const std::string&)> run_program_;

  QLabel* lblInfo_ = nullptr;
  QLabel* lblPlaces_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QLabel* lblField0_ = nullptr;
  QLineEdit* txtField0_ = nullptr;
  QPushButton* cmdBrowse0_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QGroupBox* fraExists_ = nullptr;
  std::array<QRadioButton*, 3> optIfExists_{};
  QComboBox* cboInteraction_ = nullptr;
  QLineEdit* txtCommandLine_ = nullptr;
  QGroupBox* fraVersion_ = nullptr;
  std::array<QRadioButton*, 5> optVersion_{};  // versions 3 to 6, then VB6
  QLineEdit* txtExe_ = nullptr;
  QPushButton* cmdBrowseExe_ = nullptr;
  QCheckBox* chkPrompt_ = nullptr;
  QCheckBox* chkExeSize_ = nullptr;
  QCheckBox* chkOption_ = nullptr;
  QPushButton* cmdGenerate_ = nullptr;
  QPushButton* cmdOptions_ = nullptr;
  QPushButton* cmdDirectories_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
  QPushButton* cmdDone_ = nullptr;
};

}  // namespace tlx
