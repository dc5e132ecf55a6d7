// The program's entry. With /P or /L on the command line the run is
// unattended on the console host and needs no display; otherwise the Qt
// main window opens.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/console_host.h"
#include "run/startup.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/status_window.h"

namespace {

int RunUnattended(tlx::App& app) {
  tlx::ConsoleHost host;
  tlx::InstanceLock lock;
  if (!tlx::StartUp(app, host, lock)) return app.ExitStatus;
  tlx::RunCommandLineJob(app, host);
  // Options that could not be saved are a failure of the run (it was said).
  if (!tlx::ExitProgram(app, host)) app.ExitStatus = 1;
  tlx::ReleaseInstanceLock(lock);
  return app.ExitStatus;
}

int RunInteractive(tlx::App& app, int argc, char** argv) {
  QApplication qapp(argc, argv);
  // The program ends through the main window's own exit path (options and
  // recent files saved), never because some other window happened to close
  // last while the main window was hidden.
  qapp.setQuitOnLastWindowClosed(false);
  tlx::QtHost host;
  host.attachApp(&app);
  tlx::InstanceLock lock;
  if (!tlx::StartUp(app, host, lock)) return app.ExitStatus;
  // The help pages are built into the program: help is always there.
  app.HelpAvailable = true;
  host.setHelpFile(app.HelpDir + "TRIMLX.HLP");
  tlx::MainWindow window(app, host);
  tlx::StatusWindow status_window(app, host);
  host.attachMainWindow(&window);
  window.setOnClose([&app, &host] {
    host.closeReportViewer();
    tlx::ExitProgram(app, host);
    QCoreApplication::quit();
  });
  window.show();
  app.InsideVBIDE = tlx::InsideIDECheck(app, host, "", false);
  tlx::NewVersionHelp(app, host);
  int status = qapp.exec();
  host.attachMainWindow(nullptr);
  tlx::ReleaseInstanceLock(lock);
  return status != 0 ? status : app.ExitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  tlx::App app;
  app.command_line = tlx::ParseCommandLine(words);
  const tlx::CommandLine& cl = app.command_line;
  if (cl.Help) {
    std::fputs(tlx::UsageText().c_str(), stdout);
    return 0;
  }
  if (cl.Version) {
    std::printf("%s%s\n", tlx::ProgramName, tlx::ProgramVersion);
    return 0;
  }
  if (!cl.Error.empty()) {
    std::fprintf(stderr, "trimlex: %s\nTry 'trimlex --help' for more information.\n", cl.Error.c_str());
    return 2;
  }
  if (cl.IsCommandLineRun()) return RunUnattended(app);
  return RunInteractive(app, argc, argv);
}
