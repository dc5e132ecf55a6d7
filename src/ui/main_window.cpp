// The main window. See main_window.h.
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <utility>

#include "ui/qt_host.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {

std::string MainWindowCaption(const Options& options) {
  std::string caption = std::string(ProgramName) + ProgramVersion;
  if (options.DebugMode != 0) caption += " (DebugMode=" + std::to_string(options.DebugMode) + ")";
  return caption;
}

std::optional<TwipsRect> StoredMainWindowPlace(const WindowRect& stored, const TwipsRect& current) {
  bool width_differs = stored.Width > 0 && stored.Width != current.Width;
  bool height_differs = stored.Height > 0 && stored.Height != current.Height;
  if (!width_differs && !height_differs) return std::nullopt;
  return TwipsRect{stored.Left != 0 ? stored.Left : current.Left,
                   stored.Top != 0 ? stored.Top : current.Top,
                   stored.Width > 0 ? stored.Width : current.Width,
                   stored.Height > 0 ? stored.Height : current.Height};
}

MainWindow::MainWindow(App& app, QtHost& host, QWidget* parent)
    : QMainWindow(parent), app_(app), host_(host) {
  setObjectName("frmTrimlex");

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  lblInfo = new QLabel(central);
  lblInfo->setObjectName("lblInfo");
  lstProject = new QListWidget(central);
  lstProject->setObjectName("lstProject");
  lblInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  layout->addWidget(lblInfo);
  layout->addWidget(lstProject, 1);
  layout->addStretch();  // keeps the label at the top while the list is hidden
  setCentralWidget(central);

  lstProject->hide();
  lblInfo->setText("Project Information");
  setWindowTitle(ToQString(MainWindowCaption(app_.options)));

  resize(RectFromTwips({0, 0, kMainDesignWidth, kMainDesignHeight}, DpiOf(screen())).size());
  applyStoredPlace();
  applyListBoxFont();

  host_.attachMainWindow(this);
}

MainWindow::~MainWindow() {
  if (host_.mainWindow() == this) host_.attachMainWindow(nullptr);
}

void MainWindow::setOnClose(std::function<void()> on_close) { on_close_ = std::move(on_close); }

void MainWindow::setProjectList(const std::vector<std::string>& lines) {
  lstProject->clear();
  for (const std::string& line : lines) lstProject->addItem(ToQString(line));
  lstProject->show();
  repaintProjectList();
}

void MainWindow::addProjectListLine(const std::string& line) {
  lstProject->addItem(ToQString(line));
  lstProject->show();
  repaintProjectList();
}

// The core fills the list from passes that may not let events run for a
// while, so the list is laid out and painted now rather than later.
void MainWindow::repaintProjectList() {
  if (!lstProject->isVisible()) return;
  lstProject->doItemsLayout();
  lstProject->viewport()->repaint();
}

TwipsRect MainWindow::placeInTwips() const {
  return RectToTwips(QRect(pos(), size()), DpiOf(screen()));
}

void MainWindow::applyStoredPlace() {
  std::optional<TwipsRect> place = StoredMainWindowPlace(app_.options.Windows[WinMain], placeInTwips());
  if (!place) return;
  QRect pixels = RectFromTwips(*place, DpiOf(screen()));
  move(pixels.topLeft());
  resize(pixels.size());
}

void MainWindow::applyListBoxFont() {
  const FontSpec& spec = app_.options.ListBoxFont;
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
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
    TwipsRect place = placeInTwips();
    WindowRect& stored = app_.options.Windows[WinMain];
    stored.Left = place.Left;
    stored.Top = place.Top;
    stored.Width = place.Width;
    stored.Height = place.Height;
  }
  if (on_close_) on_close_();
  event->accept();
}

}  // namespace tlx
