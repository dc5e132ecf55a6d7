// The main window: caption, stored place, the project list and its label.
//
// Loading the window sets the caption (program name, version and the debug
// level when one is set), moves it to the place stored in the options and
// applies the list font. Closing it stores its place again, while it is
// neither minimized nor maximized, and then hands over to the program's
// exit (writing the options) through the close callback.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"

class QLabel;
class QListWidget;

namespace tlx {

class QtHost;

// The window's size as designed, before any stored place is applied.
constexpr int kMainDesignWidth = 4185;   // twips
constexpr int kMainDesignHeight = 3270;  // twips

// The caption: "Trimlex Pro", the version, and " (DebugMode=n)" when the
// debug level n is not 0.
std::string MainWindowCaption(const Options& options);

// Where the window goes at load. The stored place counts only when its width
// or height is above 0 and differs from the current one; then every stored
// value replaces the current one except a stored 0 (or, for the size, a
// stored value not above 0). nullopt: the window stays as it is.
std::optional<TwipsRect> StoredMainWindowPlace(const WindowRect& stored, const TwipsRect& current);

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds and loads the window and attaches it to host, which then sends
  // the project list here.
  MainWindow(App& app, QtHost& host, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Called when the window closes, after its place was stored in the options.
  void setOnClose(std::function<void()> on_close);

  // Replace the lines of the project list, or add one at its end; either
  // shows the list and paints it at once.
  void setProjectList(const std::vector<std::string>& lines);
  void addProjectListLine(const std::string& line);

  QListWidget* projectList() const { return lstProject; }
  QLabel* informationLabel() const { return lblInfo; }

  // The window's place in twips: the position of its frame and the size of
  // its client area, the two values that move() and resize() take.
  TwipsRect placeInTwips() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyStoredPlace();
  void applyListBoxFont();
  void repaintProjectList();

  App& app_;
  QtHost& host_;
  std::function<void()> on_close_;
  QLabel* lblInfo = nullptr;
  QListWidget* lstProject = nullptr;
};

}  // namespace tlx
