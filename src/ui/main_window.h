// The main window: the project information list of the loaded project, the
// menu bar, the three buttons and the list's pop-up menu.
//
// Loading the window sets the caption (program name, version and the debug
// level when one is set), moves it to the place stored in the options,
// applies the list font and builds the recent-file items of the File menu.
// Closing it stores its place again, while it is neither minimized nor
// maximized, and then hands over to the program's exit (writing the
// options) through the close callback.
//
// A project is opened from File > Open, a recent-file item or a .mak or .vbp
// file dropped on the window: its directory becomes the Project directory,
// the list is rebuilt from the project file (openProject, which reads it
// through GetVBProject and builds the lines with ProjectInfoList), the
// project goes to the top of the recent files and the menus follow it. A
// dropped .txt file goes to the report viewer; anything else dropped is
// ignored. While no project is shown the list's place holds the hint "Open
// a VB project from the file menu." in a sunken frame.
//
// The list keeps its lines as core text (bytes) and shows them with tab
// stops: the columns of the file table, spread over the list's width when
// it is wider than the table. Its pop-up menu (right button released over
// the list) chooses how paths show, adds or removes the project settings
// and code-by-category blocks, picks the list font and dumps the list to
// the printer, a file or the clipboard.
//
// The Options menu opens the option dialogs; after the general options the
// recent-file items are rebuilt when their number or their paths changed,
// and the caption follows a changed debug level. The commands that drive VB
// are not in this version: their items are there, disabled, with the
// tooltip "Not in this version.".
#pragma once

#include <QMainWindow>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "project/project.h"
#include "reports/project_info.h"
#include "ui/not_in_this_version.h"

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QPushButton;

namespace tlx {

class Host;

// The window's size as designed, before any stored place is applied; also
// the smallest size it may take.
constexpr int kMainDesignWidth = 4185;   // twips
constexpr int kMainDesignHeight = 3270;  // twips

inline constexpr const char* kOpenProjectHint = "Open a VB project from the file menu.";

// The caption: "Trimlex Pro", the version, and " (DebugMode=n)" when the
// debug level n is not 0.
std::string MainWindowCaption(const Options& options);

// Where the window goes at load. The stored place counts only when its width
// or height is above 0 and differs from the current one; then every stored
// value replaces the current one except a stored 0 (or, for the size, a
// stored value not above 0). nullopt: the window stays as it is.
std::optional<TwipsRect> StoredMainWindowPlace(const WindowRect& stored, const TwipsRect& current);

// A line of the list as shown: the section marker is Windows-1252, the rest
// is decoded on its own (a path in it may be UTF-8).
QString ListLineText(const std::string& line);

// What a dropped file is: a project, a report, or something ignored. Goes
// by the extension, in any letter case.
enum class DroppedFile { Ignored, Project, Report };
DroppedFile KindOfDroppedFile(const std::string& path);

// Prints lines, one to a printed line, in a fixed-pitch font, starting a
// new page when one is full.
void PrintLines(QPrinter& printer, const std::vector<std::string>& lines);

// Draws list items with tab stops (in pixels from the item's text start).
class TabStopDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setTabStops(QList<qreal> stops) { stops_ = std::move(stops); }
  const QList<qreal>& tabStops() const { return stops_; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QList<qreal> stops_;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds and loads the window and attaches it to host, which then sends
  // the project list here.
  MainWindow(App& app, Host& host, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Called when the window closes, after its place was stored in the options.
  void setOnClose(std::function<void()> on_close);

  // Replace the lines of the project list, or add one at its end; either
  // shows the list and paints it at once.
  void setProjectList(const std::vector<std::string>& lines);
  void addProjectListLine(const std::string& line);

  // Opens the project file at path (see above). True when it was read. A
  // file above 16 MiB is no project file and is not read.
  bool openProject(const std::string& path);
  // Reads the project file last opened again and rebuilds the list.
  bool getAndShowProject();
  // Handles a dropped file as a drop on the window does.
  void dropFile(const std::string& path);

  // The pop-up menu's commands.
  void setShowPaths(int choice);
  void toggleProjectSpecs();
  void toggleCodeByCategory();
  void chooseListFont();
  void dumpToPrinter();
  void dumpToFile();
  void dumpToClipboard();

  const Project& project() const { return project_; }
  bool projectLoaded() const { return project_.CodeFileCount > 0; }
  const std::vector<std::string>& listLines() const { return lines_; }
  const ListBlock& projectSpecsBlock() const { return specs_block_; }
  const ListBlock& codeByCategoryBlock() const { return category_block_; }
  // The tab stops set on the list, in dialog units.
  const std::vector<int>& listTabStops() const { return shown_stops_; }

  QListWidget* projectList() const { return lstProject; }
  QLabel* informationLabel() const { return lblInfo; }
  QFrame* hintFrame() const { return fraHint; }
  QPushButton* analyzeButton() const { return cmd[0]; }
  QPushButton* helpButton() const { return cmd[1]; }
  QPushButton* exitButton() const { return cmd[2]; }
  QMenu* popupMenu() const { return mnuPopup; }
  // Sets the caption for the options (MainWindowCaption).
  void showCaption();

  // A menu item by its object name (such as "mnuFileOpen").
  QAction* action(const char* name) const;

  // The window's place in twips: the position of its frame and the size of
  // its client area, the two values that move() and resize() take.
  TwipsRect placeInTwips() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildPopupMenu();
  void applyStoredPlace();
  void applyListBoxFont();
  void repaintProjectList();
  void showLines();
  void showList(bool visible);
  void applyTabStops();
  void rebuildRecentFileItems();
  void rebuildMenuState();
  void showPopupMenu(const QPoint& global_pos);
  void markPopupUsed();
  void addBlock(ListBlock& block, const std::vector<std::string>& block_lines);
  void removeBlock(ListBlock& block, ListBlock& other);
  ListMetrics listMetrics() const;
  std::optional<std::vector<std::string>> dumpLines();

  void fileOpen();
  void fileOpenReport();
  void openRecentFile(int entry);
  void analyze();
  void batch(int source);
  void loadOptions();
  void saveOptionsAs();
  void generalOptions();
  void codeOptions();
  void unrefItemHandling();
  void reportOptions();
  void itemReporting();
  void xrefReporting();
  void defaultDirectories();

  void reservedWords();
  void showHelpTopic(int topic);

  App& app_;
  Host& host_;
  std::function<void()> on_close_;
  std::string project_file_;  // the project file last opened
  Project project_;
  std::vector<std::string> lines_;
  std::vector<int> base_stops_;   // from the file table, in dialog units
  std::vector<int> shown_stops_;  // spread over the list's width
  double av_char_width_ = 1;
  ListBlock specs_block_, category_block_;
  bool popup_used_ = false;

  QLabel* lblInfo = nullptr;
  QListWidget* lstProject = nullptr;
  TabStopDelegate* delegate_ = nullptr;
  QFrame* fraHint = nullptr;
  std::array<QPushButton*, 3> cmd{};
  QAction* mnuRecentSeparator = nullptr;
  std::array<QAction*, kMaxRecentFiles> mnuRecent{};
  QMenu* mnuPopup = nullptr;
  std::array<QAction*, 3> mnuShowPaths{};
  QAction* mnuIncludeSpecs = nullptr;
  QAction* mnuIncludeCategories = nullptr;
};

}  // namespace tlx
