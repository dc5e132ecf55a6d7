// The help window, "Trimlex Pro Help": the pages built into the program
// (help_pages.h) in a text browser, with the contents and a word search
// beside them, and Back and Forward over the pages seen.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace tlx {

struct HelpPage;

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page of a topic number (the contents for an unknown number).
  void showTopic(int topic);
  void showPage(const HelpPage& page);
  // The contents list beside the contents page.
  void showContents();
  // The search tab with words searched (none: every page listed).
  void showSearch(const QString& words);

  // The page shown: its name under help/ ("contents", "batch", ...).
  QString currentPageName() const;
  QTextBrowser* browser() const { return browser_; }
  QLineEdit* searchBox() const { return search_box_; }
  QListWidget* searchResults() const { return results_; }

 private:
  void search();
  void followPage();

  QTabWidget* tabs_;
  QListWidget* contents_;
  QLineEdit* search_box_;
  QListWidget* results_;
  QTextBrowser* browser_;
};

// The program's one help window, shown and brought forward; made at the
// first call. While a modal dialog waits, the help window becomes a window
// of that dialog, so that it can be used without closing the dialog (it goes
// with the dialog, and the next call makes it again).
HelpWindow* OpenHelpWindow();

}  // namespace tlx
