// The report viewer. See report_viewer.h.
#include "ui/report_viewer.h"

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

#include "app/error_trap.h"
#include "app/file_chooser.h"
#include "app/file_utils.h"
#include "platform/staged_file.h"
#include "reports/printed_pages.h"
#include "text/number_format.h"
#include "ui/printer_font.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {

namespace {

constexpr std::size_t kLoadPiece = 256 * 1024;
constexpr std::size_t kHeadBytes = 64 * 1024;
constexpr int kViewerHelpTopic = 1500;
const QString kSectionMark = QString(QChar(0xA7));

// Text decoded piece by piece: CrLf becomes one line end (a piece may end
// between the two), a lone Cr stays a line end of its own.
struct PieceDecoder {
  bool Utf8 = true;
  QStringDecoder Decoder{QStringConverter::Utf8};
  bool PendingCr = false;

  QString Decode(const char* data, std::size_t size) {
    QString text = Utf8 ? Decoder.decode(QByteArrayView(data, static_cast<qsizetype>(size)))
                        : FromWindows1252(std::string_view(data, size));
    if (PendingCr) {
      if (!text.startsWith(QLatin1Char('\n'))) text.prepend(QLatin1Char('\r'));
      PendingCr = false;
    }
    if (text.endsWith(QLatin1Char('\r'))) {
      text.chop(1);
      PendingCr = true;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
  }
  // What is left at the end of the file.
  QString Finish() { return PendingCr ? QStringLiteral("\r") : QString(); }
};

std::u16string U16(const QString& text) { return text.toStdU16String(); }

}  // namespace

ReportViewer::ReportViewer(App& app, Host& host, QWidget* parent)
    : QMainWindow(parent), app_(app), host_(host), printer_(QPrinter::HighResolution) {
  setObjectName("frmViewer");
  if (parent != nullptr) setWindowFlag(Qt::Window);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  txtReport = new QPlainTextEdit(central);
  txtReport->setObjectName("rtfReport");
  txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  lblStatus = new QLabel(central);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblStatus->setTextFormat(Qt::PlainText);
  layout->addWidget(txtReport, 1);
  layout->addWidget(lblStatus);
  setCentralWidget(central);
  buildMenus();

  connect(txtReport, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!busy_) showLineStatus();
  });

  // Without a printer, PDF on Letter paper stands in for one.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::Letter));
  }

  setWindowTitle("TLX Viewer");
  resize(RectFromTwips({0, 0, 9600, 7200}, DpiOf(screen())).size());
  applyStoredPlace();
  txtReport->setFont(FontOf(app_.options.ViewerFont, txtReport->font()));
  showLineStatus();
}

ReportViewer::~ReportViewer() {
  if (busy_) qApp->removeEventFilter(this);
}

QAction* ReportViewer::addCommand(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
                                  std::function<void()> command) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(name);
  if (!keys.isEmpty()) action->setShortcut(keys);
  connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
    if (!busy_) command();
  });
  return action;
}

void ReportViewer::buildMenus() {
  auto command = [this](void (ReportViewer::*member)()) { return [this, member] { (this->*member)(); }; };
  QPlainTextEdit* text = txtReport;

  QMenu* file = menuBar()->addMenu("&File      ");
  file->setObjectName("mnuFile");
  addCommand(file, "mnuOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), command(&ReportViewer::openFile));
  addCommand(file, "mnuPrint", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), command(&ReportViewer::printReport));
  addCommand(file, "mnuPrinterSetup", "Printer &Setup...", {}, command(&ReportViewer::printerSetup));
  addCommand(file, "mnuClose", "&Close", QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { close(); });

  mnuEdit = menuBar()->addMenu("&Edit       ");
  mnuEdit->setObjectName("mnuEdit");
  mnuUndo = addCommand(mnuEdit, "mnuUndo", "&Undo", {}, [text] { text->undo(); });
  mnuCut = addCommand(mnuEdit, "mnuCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), [text] { text->cut(); });
  mnuCopy = addCommand(mnuEdit, "mnuCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [text] { text->copy(); });
  mnuPaste =
      addCommand(mnuEdit, "mnuPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [text] { text->paste(); });
  mnuDelete = addCommand(mnuEdit, "mnuDelete", "&Delete", QKeySequence(Qt::Key_Delete),
                         [text] { text->textCursor().removeSelectedText(); });
  addCommand(mnuEdit, "mnuSelectSection", "&Select Section", QKeySequence(Qt::CTRL | Qt::Key_L),
             command(&ReportViewer::selectSection));
  addCommand(mnuEdit, "mnuSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A),
             [text] { text->selectAll(); });
  connect(mnuEdit, &QMenu::aboutToShow, this, &ReportViewer::updateEditMenu);

  QMenu* fonts = menuBar()->addMenu("F&onts       ");
  fonts->setObjectName("mnuFonts");
  addCommand(fonts, "mnuSetFont", "&Set Font...", {}, command(&ReportViewer::setTextFont));

  QMenu* search = menuBar()->addMenu("&Search        ");
  search->setObjectName("mnuSearch");
  addCommand(search, "mnuFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), command(&ReportViewer::find));
  addCommand(search, "mnuFindNext", "Find &Next", QKeySequence(Qt::Key_F3), command(&ReportViewer::findNext));
  QAction* find_prev = addCommand(search, "mnuFindPrev", "Find &Prev", QKeySequence(Qt::SHIFT | Qt::Key_F3),
                                  command(&ReportViewer::findPrev));
  find_prev->setVisible(false);
  find_prev->setEnabled(false);
  addCommand(search, "mnuNextSection", "Next &Section", QKeySequence(Qt::CTRL | Qt::Key_S),
             command(&ReportViewer::nextSection));
  addCommand(search, "mnuPrevSection", "Prev S&ection", QKeySequence(Qt::CTRL | Qt::Key_E),
             command(&ReportViewer::prevSection));
  addCommand(search, "mnuGoToLine", "&Go to Line...", QKeySequence(Qt::CTRL | Qt::Key_G),
             command(&ReportViewer::goToLine));

  // Help is an item of the menu bar itself.
  QAction* help = menuBar()->addAction("&Help");
  help->setObjectName("mnuHelp");
  connect(help, &QAction::triggered, this, [this] {
    if (app_.HelpAvailable) host_.ShowHelp(app_.HelpDir + "TRIMLX.HLP", kViewerHelpTopic);
  });
}

void ReportViewer::applyStoredPlace() {
  const WindowRect& stored = app_.options.Windows[WinViewer];
  if (stored.Width > 0 && stored.Height > 0) {
    const QRect pixels =
        RectFromTwips({stored.Left, stored.Top, stored.Width, stored.Height}, DpiOf(screen()));
    move(pixels.topLeft());
    resize(pixels.size());
  }
  if (stored.State == 1) setWindowState(Qt::WindowMinimized);
  if (stored.State == 2) setWindowState(Qt::WindowMaximized);
}

QString ReportViewer::statusText() const { return lblStatus->text(); }

void ReportViewer::showLineStatus() {
  const QTextCursor caret = txtReport->textCursor();
  lblStatus->setText(ToQString(ViewerStatusLine(caret.blockNumber() + 1, txtReport->document()->blockCount())));
}

void ReportViewer::setBusy(bool busy) {
  busy_ = busy;
  menuBar()->setEnabled(!busy);
  txtReport->setReadOnly(busy);
  if (busy) {
    cancel_ = false;
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

// Ends a load or print; a close asked for meanwhile happens now.
void ReportViewer::finishBusy() {
  setBusy(false);
  if (close_pending_) {
    close_pending_ = false;
    close();
  }
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
  if (printing_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancel_ = true;
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void ReportViewer::closeEvent(QCloseEvent* event) {
  if (busy_) {
    cancel_ = true;
    close_pending_ = true;
    event->ignore();
    return;
  }
  WindowRect& stored = app_.options.Windows[WinViewer];
  const Qt::WindowStates state = windowState();
  const bool normal = !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  const QRect place = normal ? QRect(pos(), size()) : normalGeometry();
  const TwipsRect twips = RectToTwips(place, DpiOf(screen()));
  stored.Left = twips.Left;
  stored.Top = twips.Top;
  stored.Width = twips.Width;
  stored.Height = twips.Height;
  stored.State = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
  app_.options.ViewerFont = SpecOf(txtReport->font());
  event->accept();
}

// ---- Loading ----

bool ReportViewer::loadFile(const std::string& path) {
  if (busy_) return false;
  FileHandle file = MyOpen(app_, host_, path, OpenMode::Input);
  if (!file) return false;
  struct stat st {};
  const std::int64_t length = ::fstat(::fileno(file.get()), &st) == 0 ? st.st_size : 0;
  if (length > kViewerMaxBytes) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox(path + " is too large for the viewer: " + FormatThousands(length) + " bytes (at most " +
                         FormatThousands(kViewerMaxBytes) + ").",
                     MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
    return false;
  }
  lblStatus->setText(ToQString(LoadingStatusLine(path, length)));
  setBusy(true);
  // A text that is not well-formed UTF-8 is read again as Windows-1252.
  ReadResult read = readFile(file.get(), true);
  if (read == ReadResult::NotUtf8) read = readFile(file.get(), false);
  const bool loaded = read == ReadResult::Loaded;
  if (loaded) {
    path_ = path;
    txtReport->moveCursor(QTextCursor::Start);
    if (head_.HasInfo) printer_.setPageOrientation(head_.Info.Orientation == 1 ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
    setWindowTitle(ToQString(ViewerCaption(path)));
  }
  finishBusy();
  if (!loaded) return false;
  showLineStatus();
  return true;
}

// Reads the file from its start into the text box: Loaded, NotUtf8 when
// utf8 asked for UTF-8 and the text is not, Stopped when a close stopped it
// or the error trap was told of a failure.
ReportViewer::ReadResult ReportViewer::readFile(std::FILE* file, bool utf8) {
  QTextDocument* document = txtReport->document();
  document->setUndoRedoEnabled(false);
  std::string piece(kLoadPiece, '\0');
  PieceDecoder decoder;
  decoder.Utf8 = utf8;
  // A retry after a failed read starts again from the file's start.
  const StepResult read = RunStep(app_, host_, "MyOpen", [&] {
    head_ = ViewerHead{};
    document->clear();
    decoder.Decoder.resetState();
    decoder.PendingCr = false;
    QTextCursor end(document);
    if (std::fseek(file, 0, SEEK_SET) != 0) throw FileError(errno);
    for (bool first = true;; first = false) {
      const std::size_t size = std::fread(piece.data(), 1, piece.size(), file);
      if (size == 0) {
        if (std::ferror(file)) throw FileError(errno != 0 ? errno : EIO);
        break;
      }
      std::size_t offset = 0;
      if (first) {
        head_ = ReadViewerHead(std::string_view(piece.data(), std::min(size, kHeadBytes)));
        if (head_.HasInfo && !head_.Info.FontName.empty()) {
          QFont font = txtReport->font();
          font.setFamily(ToQString(head_.Info.FontName));
          if (head_.Info.FontSize > 0) font.setPointSizeF(head_.Info.FontSize);
          txtReport->setFont(font);
        }
        offset = head_.BodyOffset;
      }
      const QString text = decoder.Decode(piece.data() + offset, size - offset);
      if (utf8 && decoder.Decoder.hasError()) return;
      end.insertText(text);
      QCoreApplication::processEvents();
      if (cancel_) return;
    }
    end.insertText(decoder.Finish());
  });
  document->setUndoRedoEnabled(true);
  if (read != StepResult::Done || cancel_) return ReadResult::Stopped;
  return utf8 && decoder.Decoder.hasError() ? ReadResult::NotUtf8 : ReadResult::Loaded;
}

// ---- Commands ----

void ReportViewer::openFile() {
  const std::string path = GetDirOrFile(app_, host_, 1);
  if (!path.empty()) loadFile(path);
}

void ReportViewer::moveCaret(int position) {
  QTextCursor caret = txtReport->textCursor();
  caret.setPosition(position);
  txtReport->setTextCursor(caret);
  txtReport->ensureCursorVisible();
}

void ReportViewer::searchFrom(int position, QTextDocument::FindFlags flags) {
  const QTextCursor match = txtReport->document()->find(search_text_, position, flags);
  if (match.isNull()) {
    lblStatus->setText(ToQString(NotFoundStatusLine(FromQString(search_text_))));
    last_found_ = -1;
    return;
  }
  txtReport->setTextCursor(match);
  txtReport->ensureCursorVisible();
  last_found_ = match.selectionEnd();
}

void ReportViewer::find() {
  const QTextCursor caret = txtReport->textCursor();
  if (caret.hasSelection() && search_text_.isEmpty()) search_text_ = caret.selectedText();
  const std::optional<std::string> answer =
      host_.InputBox("Enter text to search for:", "Search", FromQString(search_text_));
  if (!answer || answer->empty()) return;
  search_text_ = ToQString(*answer);
  searchFrom(txtReport->textCursor().position());
}

void ReportViewer::findNext() {
  if (last_found_ < 0 || search_text_.isEmpty()) {
    find();
    return;
  }
  searchFrom(last_found_);
}

// Searches backwards from the start of the last match (from the caret when
// there is none).
void ReportViewer::findPrev() {
  if (search_text_.isEmpty()) return;
  const QTextCursor caret = txtReport->textCursor();
  const int from = last_found_ >= 0 ? std::max(0, last_found_ - static_cast<int>(search_text_.size()))
                                    : caret.selectionStart();
  searchFrom(from, QTextDocument::FindBackward);
}

void ReportViewer::nextSection() {
  search_text_ = kSectionMark;
  const QTextCursor mark = txtReport->document()->find(kSectionMark, txtReport->textCursor().position());
  if (mark.isNull()) return;
  last_found_ = mark.selectionEnd();
  moveCaret(mark.selectionEnd());
}

void ReportViewer::prevSection() {
  search_text_ = kSectionMark;
  const QTextCursor mark = txtReport->document()->find(kSectionMark, txtReport->textCursor().position(),
                                                       QTextDocument::FindBackward);
  if (mark.isNull()) return;
  // One before the mark, except at the text's first two positions.
  int position = mark.selectionStart();
  if (position >= 2) --position;
  last_found_ = position;
  moveCaret(position);
}

void ReportViewer::selectSection() {
  QTextDocument* document = txtReport->document();
  const int caret = txtReport->textCursor().position();
  const QTextCursor before = document->find(kSectionMark, caret, QTextDocument::FindBackward);
  const QTextCursor after = document->find(kSectionMark, caret);
  // From the start of the marked line (the margin before the mark).
  const int start = before.isNull() ? 0 : std::max(0, before.selectionStart() - app_.options.MargCols);
  const int end = after.isNull() ? document->characterCount() - 1 : after.selectionStart();
  QTextCursor selection(document);
  selection.setPosition(start);
  selection.setPosition(end, QTextCursor::KeepAnchor);
  txtReport->setTextCursor(selection);
}

void ReportViewer::goToLine() {
  const std::optional<std::string> answer = host_.InputBox("Line Number:", "Go To Line", "");
  if (!answer) return;
  const std::optional<std::int64_t> line = LineNumberAnswer(*answer, txtReport->document()->blockCount());
  if (!line) return;
  const QTextBlock block = txtReport->document()->findBlockByNumber(static_cast<int>(*line - 1));
  QTextCursor selection(block);
  selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  txtReport->setTextCursor(selection);
  txtReport->centerCursor();
}

void ReportViewer::setTextFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, txtReport->font(), this);
  if (!ok) return;
  txtReport->setFont(font);
  app_.options.ViewerFont = SpecOf(font);
}

void ReportViewer::updateEditMenu() {
  const bool selected = txtReport->textCursor().hasSelection();
  mnuCut->setEnabled(selected);
  mnuCopy->setEnabled(selected);
  mnuDelete->setEnabled(selected);
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  mnuPaste->setEnabled(clipboard != nullptr && clipboard->hasText() && !clipboard->text().isEmpty());
  mnuUndo->setEnabled(txtReport->document()->isUndoAvailable());
}

// ---- Printing ----

int ReportViewer::pageLines(QPrinter& printer) const {
  const QFontMetricsF metrics(txtReport->font(), &printer);
  const double line = metrics.lineSpacing();
  return line > 0 ? static_cast<int>(printer.height() / line) : 0;
}

void ReportViewer::printerSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.setWindowTitle("Printer Setup");
  dialog.exec();
}

void ReportViewer::printReport() {
  const QFont font = txtReport->font();
  if (!PrinterHasFont(font)) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox(FromQString(font.family()) + " font not available; please select a different printer font.",
                     MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
    return;
  }
  const int body_lines = BodyLinesPerPage(pageLines(printer_), app_.options.MargRows);
  const bool selected = txtReport->textCursor().hasSelection();
  // A PDF is proposed beside the file shown.
  if (printer_.outputFormat() == QPrinter::PdfFormat && !path_.empty())
    printer_.setOutputFileName(ToQString(WithExtension(path_, "pdf")));
  printer_.setPrintRange(QPrinter::AllPages);
  QPrintDialog dialog(&printer_, this);
  dialog.setMinMax(1, PageCount(txtReport->document()->blockCount(), body_lines));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, selected);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (dialog.exec() != QDialog::Accepted) return;
  switch (printer_.printRange()) {
    case QPrinter::Selection: printTo(printer_, PrintRange::Selection); break;
    case QPrinter::PageRange:
      printTo(printer_, PrintRange::Pages, std::max(printer_.fromPage(), 1), std::max(printer_.toPage(), 1));
      break;
    default: printTo(printer_, PrintRange::All); break;
  }
}

bool ReportViewer::askKillPrintJob() {
  if (app_.options.ErrorBeep) host_.Beep();
  return host_.MessageBox("Kill current print job?", MsgIcon::Question, MsgButtons::YesNo, "Please Confirm") ==
         MsgResult::Yes;
}

bool ReportViewer::printTo(QPrinter& printer, PrintRange range, int from, int to) {
  if (busy_) return false;
  QTextDocument* document = txtReport->document();
  const QFont font = txtReport->font();
  const std::int64_t line_count = document->blockCount();
  PageSetup setup;
  for (std::size_t i = 0; i < setup.Heading.size(); ++i) setup.Heading[i] = U16(ToQString(head_.Heading[i]));
  setup.SkipRepeatedHeading = head_.HasInfo;
  setup.BodyLines = BodyLinesPerPage(pageLines(printer), app_.options.MargRows);
  setup.MargRows = app_.options.MargRows;
  setup.TextCols = app_.options.TextCols;
  setup.LastLine = line_count;
  if (range == PrintRange::Pages) {
    const LineRange lines = PagesToLines(from, to, setup.BodyLines, line_count);
    setup.FirstLine = lines.First;
    setup.LastLine = lines.Last;
    setup.FirstPage = from;
  } else if (range == PrintRange::Selection) {
    const QTextCursor selection = txtReport->textCursor();
    setup.FirstLine = document->findBlock(selection.selectionStart()).blockNumber() + 1;
    setup.LastLine = document->findBlock(selection.selectionEnd()).blockNumber() + 1;
    setup.Label = u"Selected Text: Page";
  }

  // A PDF is written under a temporary name and takes its place when done.
  StagedFile staged;
  const QString final_name = printer.outputFileName();
  const bool to_file = printer.outputFormat() == QPrinter::PdfFormat && !final_name.isEmpty();
  if (to_file) {
    const StepResult stage = RunStep(app_, host_, "PrintReport", [&] {
      const int error = StageFile(FromQString(final_name), false, staged);
      if (error != 0) throw FileError(error);
      const int closed = CloseStaged(staged);
      if (closed != 0) throw FileError(closed);
    });
    if (stage != StepResult::Done) {
      DiscardStaged(staged);
      return false;
    }
    if (!staged.TempPath.empty()) printer.setOutputFileName(ToQString(staged.TempPath));
  }

  setBusy(true);
  printing_ = true;
  QPainter painter;
  bool printing = RunStep(app_, host_, "PrintReport", [&] {
                    if (!painter.begin(&printer)) throw RunTimeError(75, "Path/File access error");
                  }) == StepResult::Done;
  bool killed = false;
  if (printing) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double line_height = metrics.lineSpacing();
    const double width = printer.width();
    // Lines are taken one after another; a block is found by its number
    // only when the order breaks.
    QTextBlock block;
    std::int64_t block_line = 0;
    const LineSource line_of = [&](std::int64_t n) {
      if (block.isValid() && n == block_line + 1) {
        block = block.next();
      } else {
        block = document->findBlockByNumber(static_cast<int>(n - 1));
      }
      block_line = n;
      return block.isValid() ? U16(block.text()) : std::u16string();
    };
    const FitLength fit_length = [&](std::u16string_view line) {
      const QString text = QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
      if (metrics.horizontalAdvance(text) <= width) return line.size();
      std::size_t low = 0, high = line.size();  // low fits, high does not
      while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(static_cast<qsizetype>(middle))) <= width)
          low = middle;
        else
          high = middle;
      }
      return low;
    };
    PageCursor cursor = StartPages(setup);
    PrintedPage page;
    bool first_page = true;
    while (!killed && NextPrintedPage(setup, cursor, line_of, fit_length, page)) {
      lblStatus->setText("Printing: Please Wait (or ESC to Cancel)");
      if (!first_page) printer.newPage();
      first_page = false;
      for (std::size_t i = 0; i < page.Lines.size() && !killed; ++i) {
        const QString text = QString::fromStdU16String(page.Lines[i]);
        painter.drawText(QPointF(0, static_cast<double>(i) * line_height + metrics.ascent()), text);
        QCoreApplication::processEvents();
        if (cancel_) {
          cancel_ = false;
          killed = askKillPrintJob();
        }
      }
    }
    if (killed) printer.abort();
    painter.end();
  }
  printing_ = false;
  if (to_file) {
    printer.setOutputFileName(final_name);
    if (printing && !killed) {
      const StepResult commit = RunStep(app_, host_, "PrintReport", [&] {
        const int error = CommitStaged(staged);
        if (error != 0) throw FileError(error);
      });
      if (commit != StepResult::Done) printing = false;
    } else {
      DiscardStaged(staged);
    }
  }
  finishBusy();
  showLineStatus();
  return printing && !killed;
}

}  // namespace tlx
