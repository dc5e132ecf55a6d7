// The main window. See main_window.h.
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextOption>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "run/batch.h"
#include "app/error_trap.h"
#include "app/file_chooser.h"
#include "app/file_utils.h"
#include "app/options.h"
#include "app/recent_files.h"
#include "run/run_pipeline.h"
#include "app/status.h"
#include "oledb/odf_catalogue.h"
#include "platform/staged_file.h"
#include "project/project_reader.h"
#include "reports/code_categories.h"
#include "run/startup.h"
#include "text/collate.h"
#include "ui/help_pages.h"
#include "ui/help_window.h"
#include "ui/list_editor.h"
#include "ui/host_windows.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {

namespace {

// The topic shown both by the Help button and by F1 in the main window.
constexpr int kHelpTopic = 900;

// The largest file the window reads as a project file. Real project files
// are a few kilobytes; reading a file of gigabytes line by line would hold
// the window for minutes before saying it is none.
constexpr std::uintmax_t kMaxProjectFileSize = 16u << 20;
// Joined to app_.HelpDir by showHelpTopic, so the help directory must end with its separator.
const char* const kHelpFile = "TRIMLX.HLP";

// The hourglass while a command works.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so nested WaitCursors restore in reverse order. Copying
  // is deleted so that each set is matched by exactly one restore.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The item is disabled, and the menus are built with tooltips visible, so the tooltip gives the
// reason.
void SetNotInThisVersion(QAction* action) {
  action->setEnabled(false);
  action->setToolTip(kNotInThisVersion);
}

// The object name lets action() find the item later with findChild. A shortcut is set only when
// one is given.
QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption, const char* shortcut = nullptr) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  if (shortcut != nullptr) item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
  return item;
}

// The lines of a text that ends its lines with CrLf.
std::vector<std::string> SplitCrLf(const std::string& text) {
  // A final CrLf does not add an empty last line, while an empty line between two CrLfs is kept:
  // "a\r\n\r\nb" gives {"a", "", "b"}, "a\r\n" gives {"a"}, and empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(CrLf, begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + CrLf.size();
  }
  return lines;
}

}  // namespace

// For example, DebugMode 2 adds " (DebugMode=2)" after the name and version; with 0 the caption is
// the name and version alone.
std::string MainWindowCaption(const Options& options) {
  std::string caption = std::string(ProgramName) + ProgramVersion;
  if (options.DebugMode != 0) caption += " (DebugMode=" + std::to_string(options.DebugMode) + ")";
  return caption;
}

// A stored place applies only when a stored width or height is set (greater than 0) and differs
// from the current one. Zero fields fall back to the current values. For example, stored {0, 0,
// 9000, 0} with current {120, 240, 8000, 6000} gives {120, 240, 9000, 6000}. A change of position
// alone returns nullopt.
std::optional<TwipsRect> StoredMainWindowPlace(const WindowRect& stored, const TwipsRect& current) {
  bool width_differs = stored.Width > 0 && stored.Width != current.Width;
  bool height_differs = stored.Height > 0 && stored.Height != current.Height;
  if (!width_differs && !height_differs) return std::nullopt;
  return TwipsRect{stored.Left != 0 ? stored.Left : current.Left,
                   stored.Top != 0 ? stored.Top : current.Top,
                   stored.Width > 0 ? stored.Width : current.Width,
                   stored.Height > 0 ? stored.Height : current.Height};
}

// A line starting with kSectionMarker shows "§ " in place of the marker; any other line is shown
// as it is. The list, the printer and the clipboard all use this, so all three look the same.
QString ListLineText(const std::string& line) {
  if (line.compare(0, kSectionMarker.size(), kSectionMarker) == 0)
    return QString(QChar(0xA7)) + QLatin1Char(' ') + ToQString(std::string_view(line).substr(kSectionMarker.size()));
  return ToQString(line);
}

// Only the extension after the last dot of the file name counts, compared without regard to case.
// "A.VBP" is a project, "notes.TXT" a report, and "proj.vbp.bak" or a name with no dot is ignored.
DroppedFile KindOfDroppedFile(const std::string& path) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return DroppedFile::Ignored;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  if (EqualsNoCase(ext, "mak") || EqualsNoCase(ext, "vbp")) return DroppedFile::Project;
  if (EqualsNoCase(ext, "txt")) return DroppedFile::Report;
  return DroppedFile::Ignored;
}

// If the printer cannot be started, nothing is printed and nothing is said.
void PrintLines(QPrinter& printer, const std::vector<std::string>& lines) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(10);
  painter.setFont(font);
  const QFontMetricsF metrics(font, &printer);
  // The printable area is moved to the origin, so y counts down from its top edge.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
      -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
  qreal y = 0;
  for (const std::string& line : lines) {
    // A new page starts only when the next line would not fit and the page already holds a line,
    // so even a line taller than the page is printed.
    if (y > 0 && y + metrics.height() > page.height()) {
      printer.newPage();
      y = 0;
    }
    painter.drawText(QPointF(0, y + metrics.ascent()), ListLineText(line));
    y += metrics.height();
  }
  painter.end();
}

// The text is cleared before the style draws the item, so the style paints only the background,
// selection and focus. The text is then drawn here with this delegate's tab stops.
void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString text = item.text;
  item.text.clear();
  const QWidget* widget = item.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  // The text stays inside the focus frame's horizontal margin plus one pixel on each side.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRectF area = QRectF(item.rect).adjusted(margin, 0, -margin, 0);
  QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
  layout.setWrapMode(QTextOption::NoWrap);
  QList<QTextOption::Tab> tabs;
  for (qreal stop : stops_) tabs << QTextOption::Tab(stop, QTextOption::LeftTab);
  layout.setTabs(tabs);
  painter->save();
  painter->setFont(item.font);
  const bool selected = (item.state & QStyle::State_Selected) != 0;
  painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(area, text, layout);
  painter->restore();
}

// The list's viewport is watched for right-button releases and resizes, and the list itself for
// context-menu events (see eventFilter).
MainWindow::MainWindow(App& app, Host& host, QWidget* parent)
    : QMainWindow(parent), app_(app), host_(host) {
  setObjectName("frmTrimlex");
  setAcceptDrops(true);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  lblInfo = new QLabel(central);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lstProject = new QListWidget(central);
  lstProject->setObjectName("lstProject");
  lstProject->setUniformItemSizes(true);
  lstProject->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstProject->setTextElideMode(Qt::ElideNone);
  // The delegate is parented to the list, which owns it.
  delegate_ = new TabStopDelegate(lstProject);
  lstProject->setItemDelegate(delegate_);
  lstProject->viewport()->installEventFilter(this);
  lstProject->installEventFilter(this);

  // The hint in the list's place while no project is shown: 60 twips right
  // of and 240 twips below the corner of a sunken frame.
  fraHint = new QFrame(central);
  fraHint->setObjectName("fraHint");
  fraHint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* hint_layout = new QVBoxLayout(fraHint);
  const ScreenDpi dpi = DpiOf(screen());
  // Twips become pixels per axis, using the screen's horizontal and vertical resolution
  // separately.
  hint_layout->setContentsMargins(TwipsToPixels(60, dpi.X), TwipsToPixels(240, dpi.Y), 0, 0);
  auto* hint = new QLabel(kOpenProjectHint, fraHint);
  hint->setObjectName("lblHint");
  hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  hint_layout->addWidget(hint, 0, Qt::AlignLeft | Qt::AlignTop);
  hint_layout->addStretch();

  // The buttons share the width in thirds below the list.
  auto* buttons = new QHBoxLayout;
  const char* const captions[] = {"&Analyze", "Help", "E&xit"};
  for (int i = 0; i < 3; ++i) {
    // cmd[0] to cmd[2] are Analyze, Help and Exit. Equal stretch with an Ignored width policy
    // makes each take a third of the row, whatever its caption.
    cmd[static_cast<std::size_t>(i)] = new QPushButton(captions[i], central);
    cmd[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("cmd%1").arg(i));
    cmd[static_cast<std::size_t>(i)]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    buttons->addWidget(cmd[static_cast<std::size_t>(i)], 1);
  }
  connect(cmd[0], &QPushButton::clicked, this, [this] { analyze(); });
  connect(cmd[1], &QPushButton::clicked, this, [this] { showHelpTopic(kHelpTopic); });
  connect(cmd[2], &QPushButton::clicked, this, [this] { close(); });

  // The list and the hint frame share the same stretch, and showList keeps only one of them
  // visible, so the visible one fills the space.
  layout->addWidget(lblInfo);
  layout->addWidget(lstProject, 1);
  layout->addWidget(fraHint, 1);
  layout->addLayout(buttons);
  setCentralWidget(central);

  buildMenus();
  buildPopupMenu();

  showList(false);
  lblInfo->setText("Project Information");
  setWindowTitle(ToQString(MainWindowCaption(app_.options)));

  // The size designed in twips is also the minimum. A stored place can only change the window from
  // there, because applyStoredPlace compares against the size set just before it.
  const QSize designed = RectFromTwips({0, 0, kMainDesignWidth, kMainDesignHeight}, dpi).size();
  setMinimumSize(designed);
  resize(designed);
  applyStoredPlace();
  applyListBoxFont();
  rebuildRecentFileItems();
  rebuildMenuState();

  // A host that keeps windows learns of this one. The destructor detaches the window only if the
  // host still points to it, so a window attached later stays attached.
  if (auto* windows = dynamic_cast<HostWindows*>(&host_)) windows->attachMainWindow(this);
}

MainWindow::~MainWindow() {
  if (auto* windows = dynamic_cast<HostWindows*>(&host_); windows != nullptr && windows->mainWindow() == this)
    windows->attachMainWindow(nullptr);
}

void MainWindow::buildMenus() {
  auto menu = [this](const char* name, const char* caption) {
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->setToolTipsVisible(true);
    return m;
  };

  QMenu* file = menu("mnuFile", "&File");
  connect(AddMenuItem(file, "mnuFileOpen", "&Open VB Project", "Ctrl+O"), &QAction::triggered, this, [this] { fileOpen(); });
  connect(AddMenuItem(file, "mnuFileOpenReport", "Open TLX &Report", "Ctrl+T"), &QAction::triggered, this,
          [this] { fileOpenReport(); });
  file->addSeparator();
  connect(AddMenuItem(file, "mnuFileExit", "&Exit"), &QAction::triggered, this, [this] { close(); });
  // The separator and the kMaxRecentFiles hidden items below it are filled in later by
  // rebuildRecentFileItems. Each item captures its own index.
  mnuRecentSeparator = file->addSeparator();
  mnuRecentSeparator->setObjectName("mnuRecentSeparator");
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    QAction* item = file->addAction(QString());
    item->setObjectName(QStringLiteral("mnuRecent%1").arg(i));
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, i] { openRecentFile(i); });
    mnuRecent[static_cast<std::size_t>(i)] = item;
  }

  QMenu* batch_menu = menu("mnuBatch", "&Batch");
  // The three batch items pass 0, 1 and 2, which batch() casts to BatchSource.
  connect(AddMenuItem(batch_menu, "mnuBatchProject", "&Analyze"), &QAction::triggered, this, [this] { batch(0); });
  connect(AddMenuItem(batch_menu, "mnuBatchDirectory", "Analyze All In &Directory..."), &QAction::triggered, this,
          [this] { batch(1); });
  connect(AddMenuItem(batch_menu, "mnuBatchList", "Analyze All In &List File..."), &QAction::triggered, this,
          [this] { batch(2); });

  QMenu* options = menu("mnuOptions", "&Options");
  SetNotInThisVersion(AddMenuItem(options, "mnuOptGeneral", "&General Options...", "Ctrl+G"));
  options->addSeparator();
  SetNotInThisVersion(AddMenuItem(options, "mnuOptCode", "&Code Options...", "Ctrl+C"));
  SetNotInThisVersion(AddMenuItem(options, "mnuOptUnref", "&Unref Item Handling...", "Ctrl+H"));
  options->addSeparator();
  SetNotInThisVersion(AddMenuItem(options, "mnuOptReport", "&Report Options...", "Ctrl+R"));
  SetNotInThisVersion(AddMenuItem(options, "mnuOptItems", "&Item Reporting...", "Ctrl+I"));
  SetNotInThisVersion(AddMenuItem(options, "mnuOptXRef", "&XRef Reporting...", "Ctrl+X"));
  options->addSeparator();
  SetNotInThisVersion(AddMenuItem(options, "mnuOptDirs", "&Default Directories...", "Ctrl+D"));
  options->addSeparator();
  connect(AddMenuItem(options, "mnuOptLoad", "&Load Options...", "Ctrl+L"), &QAction::triggered, this,
          [this] { loadOptions(); });
  connect(AddMenuItem(options, "mnuOptSaveAs", "Save Options &As...", "Ctrl+S"), &QAction::triggered, this,
          [this] { saveOptionsAs(); });

  QMenu* vb = menu("mnuVB", "&VB");
  SetNotInThisVersion(AddMenuItem(vb, "mnuVB3", "Run VB&3", "F3"));
  SetNotInThisVersion(AddMenuItem(vb, "mnuVB4_16", "Run VB&4 16", "F4"));
  SetNotInThisVersion(AddMenuItem(vb, "mnuVB4_32", "Run &VB4 32", "Ctrl+V"));
  SetNotInThisVersion(AddMenuItem(vb, "mnuVB5", "Run VB&5", "F5"));
  // Named so that rebuildMenuState can hide it together with the two save items.
  QAction* save_separator = vb->addSeparator();
  save_separator->setObjectName("mnuVBSaveSeparator");
  SetNotInThisVersion(AddMenuItem(vb, "mnuVBAsciiSave", "&ASCII Save"));
  SetNotInThisVersion(AddMenuItem(vb, "mnuVBBinarySave", "&Binary Save"));
  vb->addSeparator();
  connect(AddMenuItem(vb, "mnuVBReservedWords", "Reserved &Words...", "Ctrl+W"), &QAction::triggered, this,
          [this] { reservedWords(); });

  // The help window of the pages built into the program (help_window.h).
  QMenu* help = menu("mnuHelp", "&Help");
  connect(AddMenuItem(help, "mnuHelpContents", "&Contents"), &QAction::triggered, this,
          [] { OpenHelpWindow()->showContents(); });
  connect(AddMenuItem(help, "mnuHelpSearch", "&Search Help For..."), &QAction::triggered, this,
          [] { OpenHelpWindow()->showSearch(QString()); });
  connect(AddMenuItem(help, "mnuHelpSupport", "&Technical Support"), &QAction::triggered, this, [] {
    HelpWindow* window = OpenHelpWindow();
    if (const HelpPage* page = HelpPageForKeyword(QStringLiteral("Technical Support"))) window->showPage(*page);
  });
  help->addSeparator();
  connect(AddMenuItem(help, "mnuHelpUsing", "Using &Help"), &QAction::triggered, this, [] {
    HelpWindow* window = OpenHelpWindow();
    if (const HelpPage* page = HelpPageNamed(QStringLiteral("using-help"))) window->showPage(*page);
  });
  help->addSeparator();
  connect(AddMenuItem(help, "mnuHelpAbout", "&About Trimlex Pro..."), &QAction::triggered, this, [this] {
    QMessageBox::about(this, QStringLiteral("About Trimlex Pro"),
                       QStringLiteral("<b>%1%2</b><p>Finds what a Visual Basic project (VB3 to VB6) declares and never "
                                      "uses, reports it, and writes an optimised copy of the project.</p>")
                           .arg(QString::fromUtf8(ProgramName), QString::fromUtf8(ProgramVersion)));
  });

  // Added to the window rather than to a menu, so F1 works anywhere in the main window.
  auto* f1 = new QAction(this);
  f1->setObjectName("mnuF1");
  f1->setShortcut(QKeySequence(Qt::Key_F1));
  connect(f1, &QAction::triggered, this, [this] { showHelpTopic(kHelpTopic); });
  addAction(f1);
}

void MainWindow::buildPopupMenu() {
  // Connects an item straight to a member function, for the items that take no argument.
  auto command = [this](QMenu* menu, const char* name, const char* caption, void (MainWindow::*run)()) {
    QAction* item = AddMenuItem(menu, name, caption);
    connect(item, &QAction::triggered, this, run);
    return item;
  };
  mnuPopup = new QMenu(this);
  mnuPopup->setObjectName("mnuPopup");
  QMenu* paths = mnuPopup->addMenu("&Show Paths...");
  paths->setObjectName("mnuShowPaths");
  const char* const path_captions[] = {"&No Paths", "&Sub-Paths from Project Directory", "&Full Paths"};
  // The three items are checkable but not grouped; setShowPaths and rebuildMenuState keep exactly
  // one checked.
  for (int i = 0; i < 3; ++i) {
    QAction* item = AddMenuItem(paths, "", path_captions[i]);
    item->setObjectName(QStringLiteral("mnuShowPaths%1").arg(i));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, i] { setShowPaths(i); });
    mnuShowPaths[static_cast<std::size_t>(i)] = item;
  }
  mnuIncludeSpecs = command(mnuPopup, "mnuIncludeSpecs", "Include &Project Settings on List",
                            &MainWindow::toggleProjectSpecs);
  mnuIncludeSpecs->setCheckable(true);
  mnuIncludeCategories = command(mnuPopup, "mnuIncludeCategories", "Include &Code by Category Info on List",
                                 &MainWindow::toggleCodeByCategory);
  mnuIncludeCategories->setCheckable(true);
  command(mnuPopup, "mnuListFont", "Listbox &Font", &MainWindow::chooseListFont);
  QMenu* dump = mnuPopup->addMenu("Dump List...");
  dump->setObjectName("mnuDump");
  command(dump, "mnuDumpPrinter", "To &Printer", &MainWindow::dumpToPrinter);
  command(dump, "mnuDumpFile", "To &File", &MainWindow::dumpToFile);
  command(dump, "mnuDumpClipboard", "To &Clipboard", &MainWindow::dumpToClipboard);
}

QAction* MainWindow::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

void MainWindow::setOnClose(std::function<void()> on_close) { on_close_ = std::move(on_close); }

// --- The list ------------------------------------------------------------

// Lines from elsewhere (a batch, a run) replace the project's: the blocks
// and the table's tab stops go with them.
void MainWindow::setProjectList(const std::vector<std::string>& lines) {
  specs_block_ = ListBlock{};
  category_block_ = ListBlock{};
  mnuIncludeSpecs->setChecked(false);
  mnuIncludeCategories->setChecked(false);
  // With no base stops, applyTabStops clears the delegate's stops, so the new lines are drawn
  // without columns.
  base_stops_.clear();
  applyTabStops();
  lines_ = lines;
  showLines();
}

void MainWindow::addProjectListLine(const std::string& line) {
  // Appends to both lines_ and the widget without rebuilding, and paints at once so each line
  // shows as it arrives.
  lines_.push_back(line);
  lstProject->addItem(ListLineText(line));
  showList(true);
  repaintProjectList();
}

void MainWindow::showLines() {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines_.size()));
  for (const std::string& line : lines_) texts << ListLineText(line);
  // Painting is switched off during the clear and the refill, so the list is not drawn once per
  // item.
  lstProject->setUpdatesEnabled(false);
  lstProject->clear();
  lstProject->addItems(texts);
  lstProject->setUpdatesEnabled(true);
  showList(true);
  repaintProjectList();
}

void MainWindow::showList(bool visible) {
  lstProject->setVisible(visible);
  fraHint->setVisible(!visible);
}

// The core fills the list from passes that may not let events run for a
// while, so the list is laid out and painted now rather than later.
void MainWindow::repaintProjectList() {
  // Nothing is done while the list is hidden; showLines makes it visible before calling this.
  if (!lstProject->isVisible()) return;
  lstProject->doItemsLayout();
  lstProject->viewport()->repaint();
}

ListMetrics MainWindow::listMetrics() const {
  const QFontMetricsF metrics(lstProject->font());
  ListMetrics m;
  // Measures text as it is shown, with the section mark in the list's current font. The metrics
  // are captured by value, so the function stays usable after this call.
  m.Width = [metrics](std::string_view text) { return metrics.horizontalAdvance(ListLineText(std::string(text))); };
  m.AvCharWidth = av_char_width_;
  return m;
}

// Tab stops in dialog units are quarters of the average character.
void MainWindow::applyTabStops() {
  shown_stops_.clear();
  QList<qreal> pixels;
  if (!base_stops_.empty()) {
    shown_stops_ = SpreadTabStops(base_stops_, lstProject->viewport()->width(), av_char_width_);
    // Stops come back in dialog units, a quarter of the average character each. For example, stop
    // 40 with an average width of 7 px is 70 px. With no base stops, nothing is computed.
    for (int stop : shown_stops_) pixels << stop * av_char_width_ / 4;
  }
  delegate_->setTabStops(pixels);
  lstProject->viewport()->update();
}

bool MainWindow::getAndShowProject() {
  const QFontMetricsF metrics(lstProject->font());
  // The average width over the 26 lower-case letters: 182 px gives 7. The floor of 1 keeps tab
  // stops from collapsing to zero.
  av_char_width_ = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26;
  if (av_char_width_ <= 0) av_char_width_ = 1;
  // Clears the blocks and stops and shows one blank line while the project is read.
  setProjectList({""});
  WaitCursor wait;

  app_.CurrentProjectFile = project_file_;
  Project project;
  project.Spec.Path = project_file_;
  // On failure project_ becomes an empty Project, and the list keeps its single blank line.
  if (!GetVBProject(app_, host_, project, true)) {
    project_ = Project{};
    return false;
  }
  project_ = std::move(project);
  lblInfo->setText(ToQString(project_.Spec.FileName + " Project Information"));
  // The flag is true only until the pop-up menu has been used; markPopupUsed then removes the
  // right-click hint line.
  ProjectInfo info = ProjectInfoList(app_, host_, project_, listMetrics(), !popup_used_, std::time(nullptr));
  lines_ = std::move(info.Lines);
  base_stops_ = std::move(info.TabStops);
  // The lines are shown first, and then the stops are spread over the viewport's width.
  showLines();
  applyTabStops();
  return true;
}

bool MainWindow::openProject(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A size of over 16 MiB is refused. When the size cannot be read (for example, the file is
  // missing), the check is skipped and the project reader reports the problem.
  if (!ec && size > kMaxProjectFileSize) {
    project_ = Project{};
    setProjectList({"", path + " is too large to be a project file."});
    rebuildMenuState();
    return false;
  }
  project_file_ = path;
  // The project's folder becomes the directory the choosers start in.
  app_.options.Dirs[DirProject] = ParentPath(path, 0);
  const bool read = getAndShowProject();
  // Only a project that could be read goes to the top of the recent files.
  if (read) ManageRecentFiles(app_.options, path);
  rebuildRecentFileItems();
  rebuildMenuState();
  return read;
}

void MainWindow::rebuildRecentFileItems() {
  const RecentFileItems items = RebuildRecentFileItems(app_.options);
  bool any = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    mnuRecent[i]->setText(ToQString(items[i].Caption));
    mnuRecent[i]->setVisible(items[i].Visible);
    any = any || items[i].Visible;
  }
  // The separator shows only when at least one recent file is shown.
  mnuRecentSeparator->setVisible(any);
}

void MainWindow::rebuildMenuState() {
  const ProjectMenuState state = MenuStateFor(project_, app_.options.ReportShowPaths);
  QAction* batch_project = action("mnuBatchProject");
  batch_project->setEnabled(state.BatchProjectEnabled);
  batch_project->setText(ToQString(state.BatchProjectCaption));
  for (const char* name : {"mnuVBSaveSeparator", "mnuVBAsciiSave", "mnuVBBinarySave"})
    action(name)->setVisible(state.SaveItemsVisible);
  action("mnuVBAsciiSave")->setText(ToQString(state.AsciiSaveCaption));
  action("mnuVBBinarySave")->setText(ToQString(state.BinarySaveCaption));
  // Exactly one of the three path choices is checked, the one the state reports.
  for (int i = 0; i < 3; ++i) mnuShowPaths[static_cast<std::size_t>(i)]->setChecked(i == state.ShowPathsChecked);
}

// --- The pop-up menu -----------------------------------------------------

void MainWindow::showPopupMenu(const QPoint& global_pos) {
  // No pop-up appears until a project is loaded.
  if (!projectLoaded()) return;
  markPopupUsed();
  mnuPopup->exec(global_pos);
}

// The hint has served once the pop-up menu is found: it goes, for good.
void MainWindow::markPopupUsed() {
  if (popup_used_) return;
  popup_used_ = true;
  // The list is rebuilt only when a hint line was actually removed.
  if (RemoveHintLine(lines_, RightClickHint(project_))) showLines();
}

void MainWindow::addBlock(ListBlock& block, const std::vector<std::string>& block_lines) {
  WaitCursor wait;
  // AddListBlock inserts the block's lines into lines_ and records where they went. After the
  // rebuild, the block's first line is scrolled to the top; item() gives null for a row out of
  // range, and then nothing scrolls.
  AddListBlock(lines_, block, block_lines);
  showLines();
  lstProject->clearSelection();
  lstProject->setCurrentItem(nullptr);
  if (QListWidgetItem* first = lstProject->item(block.Start)) lstProject->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void MainWindow::removeBlock(ListBlock& block, ListBlock& other) {
  // Hidden so that the list is not painted between the removal and the rebuild; showLines shows it
  // again. The other block is passed so its recorded place can follow the removal.
  lstProject->hide();
  RemoveListBlock(lines_, block, other);
  showLines();
}

void MainWindow::toggleProjectSpecs() {
  markPopupUsed();
  if (specs_block_.Present)
    removeBlock(specs_block_, category_block_);
  else
    addBlock(specs_block_, ProjectSpecsBlock(project_));
  mnuIncludeSpecs->setChecked(specs_block_.Present);
}

void MainWindow::toggleCodeByCategory() {
  markPopupUsed();
  if (category_block_.Present) {
    removeBlock(category_block_, specs_block_);
    mnuIncludeCategories->setChecked(false);
    return;
  }
  // The checkmark is set before the count starts. The window is disabled so no other command can
  // start while AnalyzeCode runs.
  mnuIncludeCategories->setChecked(true);
  setEnabled(false);
  CodeCategoryGrid grid;
  std::vector<std::string> block;
  // The block is built from the grid's last row. A cancelled count clears AbortFlag, so later runs
  // are not stopped by it.
  if (AnalyzeCode(app_, host_, project_, grid))
    block = CodeCategoryBlock(app_.vocabulary, grid.back(), listMetrics());
  else
    app_.AbortFlag = false;  // a cancelled count leaves an empty block
  // After the status window closes, a short pause and activateWindow bring the main window back to
  // the front before the block is added.
  CloseStatus(app_, host_);
  setEnabled(true);
  host_.Pause(10);
  activateWindow();
  addBlock(category_block_, block);
}

void MainWindow::setShowPaths(int choice) {
  markPopupUsed();
  app_.options.ReportShowPaths = choice;
  for (int i = 0; i < 3; ++i) mnuShowPaths[static_cast<std::size_t>(i)]->setChecked(i == choice);
  // The project is read again, so its list shows the paths in the new style.
  getAndShowProject();
  rebuildMenuState();
}

void MainWindow::chooseListFont() {
  markPopupUsed();
  bool chosen = false;
  const QFont font = QFontDialog::getFont(&chosen, lstProject->font(), this, "Listbox Font");
  if (!chosen) return;
  FontSpec& spec = app_.options.ListBoxFont;
  spec.Name = FromQString(font.family());
  // A font sized in pixels has no point size, and 0 is stored; applyListBoxFont then keeps the
  // default size.
  spec.Size = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
  // Styles are stored as -1 for on and 0 for off; applyListBoxFont treats any nonzero value as on.
  spec.Bold = font.bold() ? -1 : 0;
  spec.Italic = font.italic() ? -1 : 0;
  spec.Strikethrough = font.strikeOut() ? -1 : 0;
  spec.Underline = font.underline() ? -1 : 0;
  applyListBoxFont();
  // The project is reread so that the columns are measured again with the new font.
  if (projectLoaded()) getAndShowProject();
}

// The lines to dump, aligned with blanks when the person wants it; nullopt
// when the question was cancelled.
std::optional<std::vector<std::string>> MainWindow::dumpLines() {
  if (app_.options.ErrorBeep) host_.Beep();
  const MsgResult answer = host_.MessageBox(
      "Replace tabs with spaces prior to dump?" + CrLf2 + "Note: This is recommended for proper column alignment.",
      MsgIcon::Question, MsgButtons::YesNoCancel, "Please Confirm");
  // Cancel gives nullopt; Yes gives the lines with tabs replaced by spaces; No gives them
  // unchanged.
  if (answer == MsgResult::Cancel) return std::nullopt;
  return answer == MsgResult::Yes ? ReplaceTabsWithSpaces(lines_) : lines_;
}

void MainWindow::dumpToPrinter() {
  markPopupUsed();
  const std::optional<std::vector<std::string>> lines = dumpLines();
  if (!lines) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  // Cancelling the print dialog prints nothing. Otherwise the dump text is split back into lines
  // for PrintLines.
  if (dialog.exec() != QDialog::Accepted) return;
  PrintLines(printer, SplitCrLf(DumpFileText(app_.options, *lines)));
}

void MainWindow::dumpToFile() {
  markPopupUsed();
  const std::optional<std::vector<std::string>> lines = dumpLines();
  if (!lines) return;
  const std::string path = GetDirOrFile(app_, host_, 15);
  if (path.empty()) return;
  // The list never takes the place of one of the project's own files.
  const std::string source = ProjectFileAt(project_, path);
  if (!source.empty()) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox(path + " is a file of the project " + project_.Spec.FileName + "; the list was not written.",
                     MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    return;
  }
  // A nonzero result is an error number, shown to the person through std::strerror.
  const int error = WriteFileWhole(path, DumpFileText(app_.options, *lines));
  if (error != 0) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox("The list could not be written to " + path + ": " + std::strerror(error) + ".",
                     MsgIcon::Critical, MsgButtons::OK, "Whoops!");
  }
}

void MainWindow::dumpToClipboard() {
  markPopupUsed();
  // CrLf is appended before splitting so that a text ending in CrLf keeps that end: "a\r\n"
  // becomes "a\r\n\r\n", which splits into {"a", ""} and joins back to "a\r\n". Each piece shows
  // section marks as "§ ".
  const std::vector<std::string> pieces = SplitCrLf(DumpClipboardText(app_.options, lines_) + CrLf);
  QStringList texts;
  for (const std::string& piece : pieces) texts << ListLineText(piece);
  QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\r\n")));
}

// --- Commands ------------------------------------------------------------

void MainWindow::fileOpen() {
  const std::string path = GetDirOrFile(app_, host_, 0);
  if (!path.empty()) openProject(path);
}

void MainWindow::fileOpenReport() {
  const std::string path = GetDirOrFile(app_, host_, 1);
  if (!path.empty()) host_.ShowReport(path, false);
}

void MainWindow::openRecentFile(int entry) {
  // An out-of-range entry is ignored before indexing RecentFiles, and an empty slot opens nothing.
  if (entry < 0 || entry >= kMaxRecentFiles) return;
  const std::string path = app_.options.RecentFiles[static_cast<std::size_t>(entry)];
  if (!path.empty()) openProject(path);
}

void MainWindow::analyze() {
  // With no project loaded, the chooser is offered first; if still none is loaded, nothing runs.
  if (!projectLoaded()) fileOpen();
  if (!projectLoaded()) return;
  RunProjectFile(app_, host_, project_.Spec.Path, false);
}

void MainWindow::batch(int source) {
  // Source 0 runs on the loaded project and needs one. Sources 1 and 2 pass an empty name.
  const std::string name = source == 0 ? project_.Spec.Path : std::string();
  if (source == 0 && !projectLoaded()) return;
  RunBatch(app_, host_, static_cast<BatchSource>(source), name);
}

void MainWindow::loadOptions() {
  const std::string file = GetDirOrFile(app_, host_, 9);
  if (file.empty()) return;
  Options& o = app_.options;
  // The options file chosen at start-up stays the one the exit compares
  // with, whatever the file read says.
  const std::string original = o.Files[FileOrigINI];
  bool read = true;
  RunStep(app_, host_, "GetPut_CFG", [&] { read = GetPut_CFG(CfgMode::Read, file, o, app_.machine); });
  o.Files[FileCurrentINI] = file;
  // The start-up options file is saved before the read and put back after it, whatever the file
  // read set. FileCurrentINI takes the file just read even when the read failed.
  o.Files[FileOrigINI] = original;
  // Missing directories are offered only after a successful read. The catalogue is loaded from the
  // chosen file in either case.
  if (read) OfferMissingDirectories(app_, host_);
  if (!read) {
    if (o.ErrorBeep) host_.Beep();
    host_.MessageBox("The options could not be read from " + file + ".", MsgIcon::Exclamation, MsgButtons::OK,
                     "Whoops!");
  }
  LoadOdfCatalogue(app_, host_, file, false);
  rebuildRecentFileItems();
  rebuildMenuState();
}

void MainWindow::saveOptionsAs() {
  const std::string file = GetDirOrFile(app_, host_, 10);
  if (file.empty()) return;
  // The file becomes the current options file before the write, so it stays current even if the
  // write fails.
  app_.options.Files[FileCurrentINI] = file;
  bool written = false;
  RunStep(app_, host_, "GetPut_CFG",
          [&] { written = GetPut_CFG(CfgMode::Write, file, app_.options, app_.machine); });
  if (!written) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox("The options could not be written to " + file + ".", MsgIcon::Exclamation, MsgButtons::OK,
                     "Whoops!");
  }
}

void MainWindow::reservedWords() {
  if (RunListEditor(app_, host_, ReservedWordList, this)) return;
  // No reserved-word list could be found again: the program cannot go on.
  close();
  // close() runs closeEvent, which stores the place and calls on_close_. The event loop then ends
  // with ExitStatus, or 1 when that is 0.
  QCoreApplication::exit(app_.ExitStatus != 0 ? app_.ExitStatus : 1);
}

void MainWindow::showHelpTopic(int topic) { host_.ShowHelp(app_.HelpDir + kHelpFile, topic); }

void MainWindow::dropFile(const std::string& path) {
  // A file the program cannot open is said, never silently passed over.
  auto refuse = [&](const std::string& why) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox(path + why, MsgIcon::Exclamation, MsgButtons::OK, "Cannot Open");
  };
  try {
    std::error_code ec;
    // The non-throwing overloads are used. A path that exists but is not a regular file, such as a
    // directory, gets " is not a file."; a missing one gets " doesn't exist!". Exceptions from
    // opening are caught below and reported through the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
      refuse(std::filesystem::exists(path, ec) ? " is not a file." : " doesn't exist!");
      return;
    }
    switch (KindOfDroppedFile(path)) {
      case DroppedFile::Project: openProject(path); break;
      case DroppedFile::Report: host_.ShowReport(path, false); break;
      case DroppedFile::Ignored:
        refuse(" is neither a VB project (.vbp, .mak) nor a report (.txt); drop one of those to open it.");
        break;
    }
  } catch (const std::exception& error) {
    refuse(std::string(" could not be opened: ") + error.what());
  }
}

// --- Window events -------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted here; dropEvent then keeps only a local file.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first dropped URL is used, and only when it is a local file.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  dropFile(FromQString(urls.front().toLocalFile()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstProject->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The right-button release opens the pop-up and is consumed, so the list does not act on it as
    // a click.
    if (mouse->button() == Qt::RightButton) {
      showPopupMenu(mouse->globalPosition().toPoint());
      return true;
    }
  }
  if (watched == lstProject && event->type() == QEvent::ContextMenu) {
    auto* menu_event = static_cast<QContextMenuEvent*>(event);
    // Only a keyboard context-menu request opens the pop-up here. Every context-menu event is
    // consumed, so a mouse one does not open the menu a second time after the release.
    if (menu_event->reason() == QContextMenuEvent::Keyboard) showPopupMenu(menu_event->globalPos());
    return true;
  }
  // The columns follow the list's width.
  if (watched == lstProject->viewport() && event->type() == QEvent::Resize && !base_stops_.empty())
    applyTabStops();
  return QMainWindow::eventFilter(watched, event);
}

// Qt's pos() is the frame's corner while size() excludes the frame. This matches the move() and
// resize() calls in applyStoredPlace.
TwipsRect MainWindow::placeInTwips() const {
  return RectToTwips(QRect(pos(), size()), DpiOf(screen()));
}

void MainWindow::applyStoredPlace() {
  std::optional<TwipsRect> place = StoredMainWindowPlace(app_.options.Windows[WinMain], placeInTwips());
  // Nothing changes unless the stored size differs (see StoredMainWindowPlace).
  if (!place) return;
  QRect pixels = RectFromTwips(*place, DpiOf(screen()));
  move(pixels.topLeft());
  resize(pixels.size());
}

void MainWindow::applyListBoxFont() {
  const FontSpec& spec = app_.options.ListBoxFont;
  // An empty name means no font was stored, and the default is kept. Otherwise the font goes both
  // to the window and to the list.
  if (spec.Name.empty()) return;
  QFont font(ToQString(spec.Name));
  if (spec.Size > 0) font.setPointSizeF(spec.Size);
  font.setBold(spec.Bold != 0);
  font.setItalic(spec.Italic != 0);
  font.setStrikeOut(spec.Strikethrough != 0);
  font.setUnderline(spec.Underline != 0);
  setFont(font);
  lstProject->setFont(font);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Only a normal window's place is stored; a minimised, maximised or full-screen window keeps the
  // place stored before.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    TwipsRect place = placeInTwips();
    WindowRect& stored = app_.options.Windows[WinMain];
    stored.Left = place.Left;
    stored.Top = place.Top;
    stored.Width = place.Width;
    stored.Height = place.Height;
  }
  // The close is always accepted, after on_close_ has run.
  if (on_close_) on_close_();
  event->accept();
}

}  // namespace tlx
