// Tests of the help built into the program: every topic the program can ask
// for has a page of its own, links between pages lead somewhere, the search
// finds pages, and the window follows the Help menu. Run with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <set>

#include "app/app_state.h"
#include "app/file_chooser.h"
#include "app/scripted_host.h"
#include "ui/help_pages.h"
#include "ui/help_window.h"
#include "ui/main_window.h"

namespace {

// Every topic number a dialog, a window or start-up asks for: the file
// chooser's kinds, and the numbers the windows and dialogs name.
std::set<int> TopicsTheProgramAsksFor() {
  std::set<int> topics = {100,  200,  400,  500,  600,  700,  800,  900,  1100, 1300, 1400, 1500, 1610, 1611,
                          1612, 1613, 1614, 1800, 2000, 2100, 2200, 2300, 2400, 2600};
  tlx::App app;
  for (int kind = 0; kind <= 30; ++kind)
    if (const int topic = tlx::FileRequestFor(app, kind).HelpTopic; topic != 0) topics.insert(topic);
  return topics;
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTopicHasAPageOfItsOwn() {
    const std::set<int> topics = TopicsTheProgramAsksFor();
    QVERIFY(topics.contains(3000) && topics.contains(2700) && topics.contains(2010));  // from the file chooser
    for (const int topic : topics) {
      const tlx::HelpPage& page = tlx::HelpPageForTopic(topic);
      QVERIFY2(QLatin1String(page.Name) != QLatin1String("contents"), qPrintable(QString::number(topic)));
      QVERIFY2(tlx::HelpPageText(page).startsWith("# "), page.Name);
    }
    // An unknown number opens the contents rather than nothing.
    QCOMPARE(QLatin1String(tlx::HelpPageForTopic(4711).Name), QLatin1String("contents"));
    QVERIFY(tlx::HelpPageForKeyword(" technical support ") != nullptr);
  }

  void everyLinkLeadsToAPageAndEveryPageIsInTheContents() {
    const QRegularExpression link(QStringLiteral(R"(\]\(([^)]+)\))"));
    const QString contents = tlx::HelpPageText(tlx::HelpPages().front());
    for (const tlx::HelpPage& page : tlx::HelpPages()) {
      const QString text = tlx::HelpPageText(page);
      QVERIFY2(!text.isEmpty(), page.Name);
      for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString target = it.next().captured(1);
        QVERIFY2(tlx::HelpPageNamed(target) != nullptr, qPrintable(QString(page.Name) + " links to " + target));
      }
      if (&page != &tlx::HelpPages().front())
        QVERIFY2(contents.contains(QString("(%1.md)").arg(page.Name)), page.Name);
    }
  }

  void searchFindsThePagesWithEveryWord() {
    const std::vector<const tlx::HelpPage*> found = tlx::SearchHelp("ORDER-by-type");
    QVERIFY(found.empty());
    const std::vector<const tlx::HelpPage*> both = tlx::SearchHelp("marking string");
    QVERIFY(!both.empty());
    for (const tlx::HelpPage* page : both) {
      const QString text = tlx::HelpPageText(*page);
      QVERIFY(text.contains("marking", Qt::CaseInsensitive) && text.contains("string", Qt::CaseInsensitive));
    }
    QCOMPARE(tlx::SearchHelp("").size(), tlx::HelpPages().size());
  }

  void theWindowShowsTopicsAndGoesBack() {
    tlx::HelpWindow* window = tlx::OpenHelpWindow();
    QCOMPARE(window->windowTitle(), QString("Trimlex Pro Help"));
    window->showTopic(100);
    QCOMPARE(window->currentPageName(), QString("batch"));
    QVERIFY(window->browser()->toPlainText().contains("Batch Processing"));
    window->showTopic(1800);
    QCOMPARE(window->currentPageName(), QString("unreferenced-items"));
    window->browser()->backward();
    QCOMPARE(window->currentPageName(), QString("batch"));
    window->showSearch("status window");
    QVERIFY(window->searchResults()->count() > 0);
    QCOMPARE(tlx::OpenHelpWindow(), window);  // one window for the program
  }

  // While a modal dialog waits, help opens as a window of that dialog, so
  // it can be used; the dialog goes on waiting.
  void helpDuringAModalDialogBelongsToIt() {
    QDialog dialog;
    QPointer<tlx::HelpWindow> opened;
    QTimer::singleShot(0, [&] {
      opened = tlx::OpenHelpWindow();
      opened->showTopic(700);
      dialog.accept();
    });
    dialog.exec();
    QVERIFY(opened != nullptr);
    QCOMPARE(opened->parentWidget(), static_cast<QWidget*>(&dialog));
    QCOMPARE(opened->currentPageName(), QString("consolidation"));
  }

  void theHelpMenuOpensItsPages() {
    tlx::App app;
    tlx::ScriptedHost host;
    tlx::MainWindow window(app, host);
    auto trigger = [&](const char* name) {
      auto* item = window.findChild<QAction*>(name);
      QVERIFY2(item != nullptr && item->isEnabled(), name);
      item->trigger();
    };
    trigger("mnuHelpSupport");
    QCOMPARE(tlx::OpenHelpWindow()->currentPageName(), QString("support"));
    trigger("mnuHelpUsing");
    QCOMPARE(tlx::OpenHelpWindow()->currentPageName(), QString("using-help"));
    trigger("mnuHelpContents");
    QCOMPARE(tlx::OpenHelpWindow()->currentPageName(), QString("contents"));
    trigger("mnuHelpSearch");
    QVERIFY(tlx::OpenHelpWindow()->searchBox()->isVisible());  // the search tab is the one shown
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
