// The report viewer (frmViewer): shows a report, or any text file, in an
// editable text box; finds text, moves from section to section and to a
// line, edits and copies, changes the font, and prints the report with its
// heading and a page label at the top of every page.
//
// Loading reads the start of the file back as report_viewing.h says (the
// viewer header's font is applied, the header lines are not shown, the four
// heading lines are kept for printing) and then the text in pieces of
// 256 KB, letting the window's events run between them, so that a report of
// a hundred megabytes fills the box while the window stays alive. Text that
// is well-formed UTF-8 is read as UTF-8, anything else (the program's own
// reports) as Windows-1252; line ends may be CrLf, Lf or Cr. A file larger
// than kViewerMaxBytes is refused with a message; a file that cannot be
// opened or read goes to the error trap as "MyOpen".
//
// Searching never looks at case. Find asks for the text (a selection is
// proposed when nothing was searched for yet) and searches from the caret;
// Find Next goes on after the last match, or asks again when the last
// search failed. Next Section and Prev Section move to the next and the
// previous section sign (the titles of a report's sections begin with one)
// and make it the text Find Next looks for.
//
// Printing lays out its pages with printed_pages.h, in the text's font, on
// the platform's printer or, where there is none, into a PDF file whose
// name the print dialog proposes beside the file shown. The PDF is written
// under a temporary name and takes its place only when complete. ESC asks
// "Kill current print job?"; an error while printing goes to the error
// trap as "PrintReport".
//
// While the viewer loads or prints, its commands wait: the menus are off,
// the text cannot be edited, and closing the window stops the work first.
// Closing stores the window's place in the viewer's window record and the
// font of the text in Viewer.Font.
#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/app_state.h"
#include "reports/report_viewing.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace tlx {

// The largest file the viewer loads (the box holds two bytes a character and
// more for every line).
constexpr std::int64_t kViewerMaxBytes = std::int64_t{256} << 20;

class ReportViewer : public QMainWindow {
  Q_OBJECT

 public:
  // Opens the window at its stored place with the Viewer font; nothing is
  // loaded yet.
  ReportViewer(App& app, Host& host, QWidget* parent = nullptr);
  ~ReportViewer() override;

  // Shows path. False when it was not loaded: the viewer is busy, the file
  // is too large, or it could not be read (said through the host).
  bool loadFile(const std::string& path);

  // The menu commands.
  void openFile();
  void printReport();
  void printerSetup();
  void find();
  void findNext();
  void findPrev();
  void nextSection();
  void prevSection();
  void selectSection();
  void goToLine();
  void setTextFont();
  // Enables the Edit menu's items as when the menu opens.
  void updateEditMenu();

  // What to print: the whole text, pages from..to, or the selected text.
  enum class PrintRange { All, Pages, Selection };
  // Prints on printer as the print dialog chose (printReport asks first).
  // False when nothing was printed: cancelled, or a failure was reported.
  bool printTo(QPrinter& printer, PrintRange range, int from = 1, int to = 1);

  QPlainTextEdit* textBox() const { return txtReport; }
  QString statusText() const;
  const std::string& filePath() const { return path_; }
  const ViewerHead& head() const { return head_; }
  bool busy() const { return busy_; }
  QPrinter& printer() { return printer_; }
  // Text lines on a page of printer in the text's font.
  int pageLines(QPrinter& printer) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* addCommand(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
                      std::function<void()> command);
  void buildMenus();
  void applyStoredPlace();
  enum class ReadResult { Loaded, NotUtf8, Stopped };
  ReadResult readFile(std::FILE* file, bool utf8);
  void searchFrom(int position, QTextDocument::FindFlags flags = {});
  void moveCaret(int position);
  void showLineStatus();
  void setBusy(bool busy);
  void finishBusy();
  bool askKillPrintJob();

  App& app_;
  Host& host_;
  QPlainTextEdit* txtReport = nullptr;
  QLabel* lblStatus = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuUndo = nullptr;
  QAction* mnuCut = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuPaste = nullptr;
  QAction* mnuDelete = nullptr;

  std::string path_;
  ViewerHead head_;
  QString search_text_;
  int last_found_ = -1;  // the position after the last match; -1 after a failed search
  bool busy_ = false;
  bool printing_ = false;
  bool cancel_ = false;         // ESC while printing, or a close while busy
  bool close_pending_ = false;  // the window was closed while busy
  QPrinter printer_;
};

}  // namespace tlx
