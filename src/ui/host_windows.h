// The windows a host sends the project list and the status fields to.
//
// A window attaches itself to the host it was made with when that host takes
// windows (the Qt host does, a scripted host does not), and detaches itself
// when it goes, so the windows need not know the Qt host itself; the Qt host
// knows the windows.
#pragma once

namespace tlx {

class MainWindow;
class StatusWindow;

class HostWindows {
 public:
  // The main window receives the project list and parents the dialogs while
  // it is visible; nullptr detaches it.
  virtual void attachMainWindow(MainWindow* window) = 0;
  virtual MainWindow* mainWindow() const = 0;
  // The Status window receives every status field; nullptr detaches it.
  virtual void attachStatusWindow(StatusWindow* window) = 0;
  virtual StatusWindow* statusWindow() const = 0;

 protected:
  ~HostWindows() = default;
};

}  // namespace tlx
