// The Qt host. See qt_host.h.
#include "ui/qt_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "app/app_state.h"
#include "app/options.h"
#include "ui/batch_dialog.h"
#include "ui/decision_dialog.h"
#include "ui/generate_dialog.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/open_window.h"
#include "ui/printer_font.h"
#include "ui/report_viewer.h"
#include "ui/qt_text.h"
#include "ui/status_window.h"
#include "ui/twips.h"

namespace tlx {

namespace {

// A message box that a Yes/No or Abort/Retry/Ignore set makes answerable
// only by a button: Escape and the title bar's close button do nothing. Qt
// would otherwise take No or Abort for them.
class ProgramMessageBox : public QMessageBox {
 public:
  ProgramMessageBox(QWidget* parent, bool button_only) : QMessageBox(parent), button_only_(button_only) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (button_only_ && event->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (button_only_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool button_only_;
};

QMessageBox::Icon QtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// The buttons of a set in the order shown; the first is the default except
// where noted.
std::vector<QMessageBox::StandardButton> QtButtons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return {QMessageBox::Ok};
    case MsgButtons::OKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MsgButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok};
}

MsgResult ResultOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
  }
  return MsgResult::Cancel;
}

// Texts for display: the program breaks lines with CrLf.
QString DisplayText(const std::string& text) {
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

QWidget* QtHost::dialogParent() const {
  // A question belongs to the window the person is using: a dialog that is
  // open over the others, else the active window. Without one (the program
  // in the background), the Generate dialog while the person works in it
  // has the questions its checks ask, then the main window, the report
  // viewer and the Status window, whichever is shown. A question with no
  // owner at all would be a window of its own, and closing it could end
  // the program.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* const candidates[] = {generate_dialog_.get(), main_window_, viewer_.data(), status_window_};
  for (QWidget* window : candidates)
    if (window != nullptr && window->isVisible()) return window;
  return nullptr;
}

MsgResult QtHost::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                             const std::string& title) {
  // Escape (or closing the box) answers No in a Yes/No question and Cancel
  // where there is one; Abort/Retry/Ignore must be answered with a button.
  const bool button_only = buttons == MsgButtons::AbortRetryIgnore;
  ProgramMessageBox box(dialogParent(), button_only);
  box.setIcon(QtIcon(icon));
  box.setWindowTitle(ToQString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(DisplayText(text));
  std::vector<QMessageBox::StandardButton> set = QtButtons(buttons);
  for (QMessageBox::StandardButton button : set) box.addButton(button);
  box.setDefaultButton(buttons == MsgButtons::AbortRetryIgnore ? QMessageBox::Retry : set.front());
  if (buttons == MsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
  return ResultOf(box.exec());
}

std::optional<std::string> QtHost::InputBox(const std::string& prompt, const std::string& title,
                                            const std::string& default_text) {
  QInputDialog dialog(dialogParent());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQString(title));
  dialog.setLabelText(DisplayText(prompt));
  dialog.setTextValue(ToQString(default_text));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQString(dialog.textValue());
}

void QtHost::Beep() { QApplication::beep(); }

UnreferencedAnswer QtHost::AskUnreferenced(const UnreferencedQuestion& question) {
  return AskDecision(question, dialogParent(), [this] {
    if (!help_file_.empty()) ShowHelp(help_file_, kDecisionHelpTopic);
  });
}

const std::string& QtHost::statusText(StatusField field) const {
  return status_texts_[static_cast<std::size_t>(field)];
}

void QtHost::SetStatus(StatusField field, const std::string& text) {
  status_texts_[static_cast<std::size_t>(field)] = text;
  if (status_window_ != nullptr) status_window_->fieldChanged(field, text);
}

// A pass yields between items, up to a few hundred thousand times in the
// analysis of a large project: sleeping each time would make the run hours
// long, and letting events run each time costs more than the items. So the
// pass never sleeps here, and events run when kYieldInterval has passed
// since they last ran, which keeps a click on Cancel waiting no longer than
// that past the pass's next yield.
void QtHost::Pause(int ms) {
  constexpr auto kYieldInterval = std::chrono::milliseconds(20);
  const auto now = std::chrono::steady_clock::now();
  if (now - last_events_ < kYieldInterval) return;
  QCoreApplication::processEvents();
  last_events_ = std::chrono::steady_clock::now();
}

void QtHost::SetProjectList(const std::vector<std::string>& lines) {
  if (main_window_ != nullptr) main_window_->setProjectList(lines);
}

void QtHost::AddProjectListLine(const std::string& line) {
  if (main_window_ != nullptr) main_window_->addProjectListLine(line);
}

// "Desc (*.a)|*.a;*.b|..." as Qt's name filters: each description, without
// the patterns it shows itself, followed by its patterns in parentheses,
// separated by blanks.
static QStringList NameFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    QString description = parts[i];
    const int open = description.indexOf('(');
    if (open >= 0) description.truncate(open);
    filters << description.trimmed() + " (" + patterns.simplified() + ")";
  }
  return filters;
}

std::string QtHost::ChooseFile(const FileRequest& request) {
  if (request.OwnWindow) return chooseWithOwnWindow(request);
  QFileDialog dialog(dialogParent(), ToQString(request.Title), ToQString(request.StartDir));
  if (request.Directory) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(request.MustExist && !request.Save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = NameFilters(request.Filter);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // Index 0 selects none in particular: the first is shown.
      dialog.selectNameFilter(filters[request.FilterIndex >= 1 && request.FilterIndex <= filters.size()
                                          ? request.FilterIndex - 1
                                          : 0]);
    }
    // A proposed name (not a pattern, which the filter already shows).
    if (!request.FileName.empty() && request.FileName.find_first_of("*?") == std::string::npos)
      dialog.selectFile(ToQString(request.FileName));
  }
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (request.HelpTopic != 0) {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [this, &request] {
      if (!help_file_.empty()) ShowHelp(help_file_, request.HelpTopic);
    });
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  return FromQString(chosen.front());
}

std::string QtHost::chooseWithOwnWindow(const FileRequest& request) {
  std::unique_ptr<OpenWindow> window = std::move(kept_open_window_);
  if (window == nullptr)
    window = std::make_unique<OpenWindow>(*this, app_ != nullptr ? &app_->options : nullptr,
                                          WinePrefix::Find(ProcessWineEnvironment()));
  window->setParent(dialogParent(), window->windowFlags());
  window->setHelp([this](int topic) {
    if (!help_file_.empty()) ShowHelp(help_file_, topic);
  });
  window->prepare(request);
  window->exec();
  // A kept window must not go with the main window: this host owns it.
  window->setParent(nullptr, window->windowFlags());
  std::string result = window->result();
  if (request.KeepLoaded) kept_open_window_ = std::move(window);
  return result;
}

BatchAnswer QtHost::AskBatch(const BatchQuestion& question) {
  return AskBatchProcess(question, main_window_, [this] {
    if (!help_file_.empty()) ShowHelp(help_file_, kBatchHelpTopic);
  });
}

// The pages are built into the program, so the help file's name does not
// matter. With PositionHelp, a help window made now stands beside the window
// that asked, at least MinHelpWidth percent of the screen wide.
void QtHost::ShowHelp(const std::string&, int topic) {
  QWidget* caller = dialogParent();
  HelpWindow* window = OpenHelpWindow();
  window->showTopic(topic);
  if (app_ == nullptr || !app_->options.PositionHelp || caller == nullptr || window->property("placed").toBool())
    return;
  window->setProperty("placed", true);
  QScreen* screen = caller->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int width = std::clamp(area.width() * std::clamp(app_->options.MinHelpWidth, 1, 100) / 100,
                               std::min(480, area.width()), area.width());
  const QRect beside = caller->frameGeometry();
  const int x = beside.right() + width <= area.right() ? beside.right() + 1
                : beside.left() - width >= area.left() ? beside.left() - width
                                                        : area.right() - width + 1;
  // The frame's title bar comes on top of the height given.
  window->resize(width, area.height() * 9 / 10);
  window->move(x, area.top());
}

TwipsRect QtHost::WorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return RectToTwips(screen->availableGeometry(), DpiOf(screen));
}

PrinterMetrics QtHost::Printer(const std::string& font_name, double font_size) {
  PrinterMetrics m;
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  std::unique_ptr<QPrinter> printer;
  if (!info.isNull()) {
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    m.Name = FromQString(info.printerName());
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Portrait);
    m.Name = "PDF";
  }
  m.Present = true;
  const QPageLayout page = printer->pageLayout();
  const QRectF paper = page.fullRect(QPageLayout::Inch);
  const QRectF printable = page.paintRect(QPageLayout::Inch);
  m.PaperWidth = paper.width();
  m.PaperHeight = paper.height();
  m.PrintableWidth = printable.width();
  m.PrintableHeight = printable.height();

  QFont font(ToQString(font_name));
  font.setPointSizeF(font_size > 0 ? font_size : 9);
  m.FontAvailable = !font_name.empty() && PrinterHasFont(font);
  const QFontMetricsF metrics(font, printer.get());
  const double dpi_x = printer->logicalDpiX(), dpi_y = printer->logicalDpiY();
  if (dpi_x > 0 && dpi_y > 0) {
    m.CharWidth = metrics.horizontalAdvance(QLatin1Char('e')) / dpi_x;
    m.LineHeight = metrics.height() / dpi_y;
  }
  return m;
}

// ---- The report viewer ----

QtHost::~QtHost() { delete viewer_.data(); }

ReportViewer* QtHost::reportViewer() const { return viewer_.data(); }

void QtHost::closeReportViewer() {
  if (viewer_ != nullptr) viewer_->close();
}

bool QtHost::ShowReport(const std::string& path, bool modal) {
  if (app_ == nullptr) return false;
  if (viewer_ != nullptr && viewer_->busy()) return false;
  const bool created = viewer_ == nullptr;
  if (created) {
    viewer_ = new ReportViewer(*app_, *this, main_window_);
    viewer_->setAttribute(Qt::WA_DeleteOnClose);
  }
  const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (viewer_->windowModality() != modality) {
    // Modality counts from the moment a window is shown.
    viewer_->hide();
    viewer_->setWindowModality(modality);
  }
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
  const QPointer<ReportViewer> viewer = viewer_;
  const bool loaded = viewer->loadFile(path);
  // A new viewer that could not load its file goes again.
  if (!loaded && created && viewer != nullptr) viewer->close();
  if (loaded && modal && viewer != nullptr && viewer->isVisible()) {
    QEventLoop wait;
    QObject::connect(viewer, &QObject::destroyed, &wait, &QEventLoop::quit);
    wait.exec();
  }
  return loaded;
}

void QtHost::Wait(int ms) {
  QCoreApplication::processEvents();
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  last_events_ = std::chrono::steady_clock::now();
}

QtHost::QtHost() = default;

GenerateChoice QtHost::AskGenerate(App& app, GenerateForm& form) {
  if (generate_dialog_ == nullptr) generate_dialog_ = std::make_unique<GenerateDialog>(app, *this);
  return generate_dialog_->ask(form);
}

bool QtHost::GenerateMinimized() {
  return generate_dialog_ != nullptr && generate_dialog_->isVisible() && generate_dialog_->isMinimized();
}

void QtHost::CloseGenerate() { generate_dialog_.reset(); }

void QtHost::ShowMainWindow(MainWindowShow how) {
  if (main_window_ == nullptr) return;
  switch (how) {
    case MainWindowShow::Hidden: main_window_->hide(); break;
    case MainWindowShow::Normal:  // back as it was before the run, maximized too
      main_window_->setWindowState(main_window_->windowState() & ~Qt::WindowMinimized);
      main_window_->show();
      break;
    case MainWindowShow::Minimized: main_window_->showMinimized(); break;
  }
}

void QtHost::SetBusyPointer(bool busy) {
  if (busy == busy_pointer_) return;
  busy_pointer_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace tlx
