// The Qt host: how the core's questions, messages and progress reach the
// person when the program runs with its windows.
//
// Message boxes keep the behaviour the program's messages were written for:
// the first button is the default, except Retry in an Abort/Retry/Ignore box;
// Escape answers Cancel where the box has it, No in a Yes/No box and OK in a
// box with OK alone, and does nothing in an Abort/Retry/Ignore box, which
// must be answered with a button. Every box and input box is owned by the
// window the person is using. Texts cross the boundary through qt_text.h.
#pragma once

#include <QPointer>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/host.h"
#include "ui/host_windows.h"

class QWidget;

namespace tlx {

class GenerateDialog;
class MainWindow;
class OpenWindow;
class ReportViewer;
class StatusWindow;
struct App;

class QtHost : public Host, public HostWindows {
 public:
  // The main window receives the project list and parents the dialogs while
  // it is visible; nullptr detaches it.
  void attachMainWindow(MainWindow* window) override { main_window_ = window; }
  MainWindow* mainWindow() const override { return main_window_; }

  // The Status window receives every status field; nullptr detaches it.
  void attachStatusWindow(StatusWindow* window) override { status_window_ = window; }
  StatusWindow* statusWindow() const override { return status_window_; }

  // The last text set for each field of the status window.
  const std::string& statusText(StatusField field) const;

  // The help file the dialogs' Help buttons open (empty: no help).
  void setHelpFile(std::string path) { help_file_ = std::move(path); }

  MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& default_text) override;
  void Beep() override;
  // The "Decision Time!" dialog (decision_dialog.h).
  UnreferencedAnswer AskUnreferenced(const UnreferencedQuestion& question) override;
  void SetStatus(StatusField field, const std::string& text) override;
  void Pause(int ms) override;
  void SetProjectList(const std::vector<std::string>& lines) override;
  void AddProjectListLine(const std::string& line) override;
  std::string ChooseFile(const FileRequest& request) override;
  void ShowHelp(const std::string& help_file, int topic) override;
  TwipsRect WorkArea() override;
  // The default printer; without one, PDF output on Letter paper stands in.
  PrinterMetrics Printer(const std::string& font_name, double font_size) override;

  // --- The Generate dialog and the main window during a run -------------

  QtHost();
  ~QtHost() override;
  // The Generate dialog (generate_dialog.h), loaded at the first question
  // and kept, with its page, until CloseGenerate.
  GenerateChoice AskGenerate(App& app, GenerateForm& form) override;
  bool GenerateMinimized() override;
  void CloseGenerate() override;
  GenerateDialog* generateDialog() const { return generate_dialog_.get(); }
  void ShowMainWindow(MainWindowShow how) override;
  // The busy pointer over every window of the program.
  void SetBusyPointer(bool busy) override;
  // Events run, then the caller sleeps ms milliseconds.
  void Wait(int ms) override;

 private:
  QWidget* dialogParent() const;

  MainWindow* main_window_ = nullptr;
  StatusWindow* status_window_ = nullptr;
  std::array<std::string, 5> status_texts_;  // indexed by StatusField
  std::string help_file_;

  // The report viewer.
 public:
  // The process state the viewer works with; without it there is no viewer.
  void attachApp(App* app) { app_ = app; }
  // Opens the viewer (one for the program, a window of the main window's
  // while there is one) or brings it forward, and loads path into it; modal
  // waits until the viewer is closed, the other windows of the program
  // unusable meanwhile. False without an App, or when a viewer that is busy
  // loading or printing cannot take the file.
  bool ShowReport(const std::string& path, bool modal) override;
  ReportViewer* reportViewer() const;
  // Closes the viewer, which stores its place and font in the options (the
  // program closes it before it writes them on exit).
  void closeReportViewer();

 private:
  App* app_ = nullptr;
  QPointer<ReportViewer> viewer_;
  std::unique_ptr<GenerateDialog> generate_dialog_;
  std::chrono::steady_clock::time_point last_events_{};  // when Pause last let events run
  bool busy_pointer_ = false;

  // --- The file chooser's own window ---
 public:
  // The own window kept loaded after a request that asked for it, or nullptr.
  OpenWindow* keptOpenWindow() const { return kept_open_window_.get(); }
  // The "Batch Process" dialog (batch_dialog.h), near the main window.
  BatchAnswer AskBatch(const BatchQuestion& question) override;

 private:
  // The own window keeps its size in the options of the attached App.
  std::string chooseWithOwnWindow(const FileRequest& request);
  std::unique_ptr<OpenWindow> kept_open_window_;
};

}  // namespace tlx
