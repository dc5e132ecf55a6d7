// The help window (see help_window.h).
#include "ui/help_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/help_pages.h"

namespace tlx {

namespace {

// The page of a list entry is its name, kept as the entry's data.
QListWidgetItem* PageItem(const HelpPage& page, QListWidget* list) {
  // Giving the list as parent inserts the item and makes the list its owner. The page name stored
  // as data is what open_item and followPage later match against.
  auto* item = new QListWidgetItem(QString::fromUtf8(page.Title), list);
  item->setData(Qt::UserRole, QString::fromLatin1(page.Name));
  return item;
}

}  // namespace

// Qt::Window keeps the widget a separate top-level window even when OpenHelpWindow gives it a
// dialog as parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmHelp");
  setWindowTitle(QStringLiteral("Trimlex Pro Help"));
  resize(900, 640);

  auto* contents_button = new QPushButton(QStringLiteral("&Contents"), this);
  auto* back = new QPushButton(QStringLiteral("&Back"), this);
  auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
  back->setObjectName("cmdBack");
  forward->setObjectName("cmdForward");
  // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
  // enable them once there is history.
  back->setEnabled(false);
  forward->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {contents_button, back, forward}) buttons->addWidget(button);
  buttons->addStretch();

  contents_ = new QListWidget(this);
  contents_->setObjectName("lstContents");
  for (const HelpPage& page : HelpPages()) PageItem(page, contents_);

  auto* search_page = new QWidget(this);
  search_box_ = new QLineEdit(search_page);
  search_box_->setObjectName("txtSearch");
  search_box_->setPlaceholderText(QStringLiteral("Words to find"));
  results_ = new QListWidget(search_page);
  results_->setObjectName("lstResults");
  auto* search_layout = new QVBoxLayout(search_page);
  search_layout->setContentsMargins(0, 0, 0, 0);
  auto* search_label = new QLabel(QStringLiteral("&Type the words to find:"), search_page);
  search_label->setBuddy(search_box_);
  search_layout->addWidget(search_label);
  search_layout->addWidget(search_box_);
  search_layout->addWidget(results_);

  // Contents is tab 0 and Search is tab 1; showContents and showSearch select the tabs by these
  // indices.
  tabs_ = new QTabWidget(this);
  tabs_->addTab(contents_, QStringLiteral("Contents"));
  tabs_->addTab(search_page, QStringLiteral("Search"));

  browser_ = new QTextBrowser(this);
  browser_->setObjectName("txtPage");
  browser_->setOpenExternalLinks(true);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({260, 640});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);

  // Escape puts the help away, as it does a dialog.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  connect(contents_button, &QPushButton::clicked, this, &HelpWindow::showContents);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  // sourceChanged fires for every page load, whether it comes from showPage, Back, Forward or a
  // followed link, so followPage keeps the contents selection in step with the page shown.
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::followPage);
  // Every keystroke runs a new search.
  connect(search_box_, &QLineEdit::textChanged, this, &HelpWindow::search);
  // Turns the item's stored name back into a page and does nothing when no page has that name.
  auto open_item = [this](QListWidgetItem* item) {
    if (const HelpPage* page = HelpPageNamed(item->data(Qt::UserRole).toString())) showPage(*page);
  };
  // Both clicks and activation open the page. When both fire for the same item, the second request
  // is skipped because showPage sees that the URL is already shown.
  connect(contents_, &QListWidget::itemActivated, this, open_item);
  connect(contents_, &QListWidget::itemClicked, this, open_item);
  connect(results_, &QListWidget::itemActivated, this, open_item);
  connect(results_, &QListWidget::itemClicked, this, open_item);

  // With the box still empty, this first search lists every page.
  search();
}

void HelpWindow::showTopic(int topic) { showPage(HelpPageForTopic(topic)); }

void HelpWindow::showPage(const HelpPage& page) {
  // For example, ":/help/batch.md" becomes "qrc:/help/batch.md", the URL form the browser loads
  // resources from.
  const QUrl url(QStringLiteral("qrc") + HelpPagePath(page));
  // Asking again for the page already shown makes no call, so the history and the Back button stay
  // as they were. MarkdownResource makes the browser parse the text as Markdown.
  if (browser_->source() != url) browser_->setSource(url, QTextDocument::MarkdownResource);
}

void HelpWindow::showContents() {
  tabs_->setCurrentIndex(0);
  showPage(HelpPages().front());
}

void HelpWindow::showSearch(const QString& words) {
  tabs_->setCurrentIndex(1);
  // setText fires textChanged only when the text differs from the current text, so the explicit
  // search() below also covers the case of the same words being asked for again.
  search_box_->setText(words);
  search();
  search_box_->setFocus();
}

QString HelpWindow::currentPageName() const {
  // The source path, such as "/help/batch.md", is turned back into its page. Before any page is
  // loaded no page matches, and the method returns an empty string.
  const HelpPage* page = HelpPageNamed(browser_->source().path());
  return page ? QString::fromLatin1(page->Name) : QString();
}

void HelpWindow::search() {
  results_->clear();
  for (const HelpPage* page : SearchHelp(search_box_->text())) PageItem(*page, results_);
}

// The contents list marks the page shown, however it was reached.
void HelpWindow::followPage() {
  const QString name = currentPageName();
  // If no row holds the name, the current selection is left as it is.
  for (int i = 0; i < contents_->count(); ++i)
    if (contents_->item(i)->data(Qt::UserRole).toString() == name) {
      contents_->setCurrentRow(i);
      return;
    }
}

HelpWindow* OpenHelpWindow() {
  // QPointer becomes null when the window is destroyed, for example together with a modal dialog
  // that was its parent, and the next call then creates a new window.
  static QPointer<HelpWindow> window;
  QWidget* modal = QApplication::activeModalWidget();
  if (window == nullptr) window = new HelpWindow(modal);
  else if (modal != nullptr && modal != window && !modal->isAncestorOf(window)) window->setParent(modal, Qt::Window);
  // A window with no parent is left out when Qt decides whether to quit after the last window
  // closes, so an open help window does not keep the program running.
  if (modal == nullptr && window->parentWidget() == nullptr) window->setAttribute(Qt::WA_QuitOnClose, false);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace tlx
