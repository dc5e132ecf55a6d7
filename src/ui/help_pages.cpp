// The help's pages and topics (see help_pages.h).
#include "ui/help_pages.h"

#include <QFile>
#include <algorithm>

// The resources of a static library are registered by hand, outside any
// namespace.
static void RegisterHelpResources() { Q_INIT_RESOURCE(help); }

namespace tlx {

namespace {

// The contents page answers topic 0 and every number no other page answers.
constexpr const char* kContentsName = "contents";

}  // namespace

// Built once, on the first call, and never changed afterwards, so the references and pointers that
// the other functions hand out stay valid for the life of the program. The order is the order of
// the contents, and front() must stay the contents page, because HelpPageForTopic and showContents
// both take front(). A page with an empty topic list ({}) is reached only by name, by keyword or
// by search.
const std::vector<HelpPage>& HelpPages() {
  static const std::vector<HelpPage> pages = {
      {kContentsName, "Contents", {0}},
      {"using-help", "Using Help", {}},
      {"whats-new", "What's New in This Version", {400}},
      {"main-window", "The Main Window", {900}},
      {"open-project", "Opening a Project", {3000}},
      {"project-info", "The Project Information List", {910}},
      {"generate-report", "Generating Reports", {2200}},
      {"generate-code", "Generating Code (the Optimised Copy)", {2100}},
      {"report-viewer", "The Report Viewer", {1500}},
      {"batch", "Batch Processing", {100}},
      {"unreferenced-items", "Handling Unreferenced Items", {1800}},
      {"item-reporting", "Item Reporting", {2300}},
      {"general-options", "General Options", {2000}},
      {"debug-output", "Debug Output Files", {2010}},
      {"code-options", "Code Options: Project", {1610}},
      {"vb-interaction", "Code Options: VB Interaction", {1611}},
      {"reordering", "Code Options: Reordering", {1612}},
      {"debug-code", "Code Options: Debug Code", {1613}},
      {"advanced-code", "Code Options: Assertions, Strings and Comments", {1614}},
      {"consolidation", "Consolidating Globals", {700}},
      {"default-typing", "Default Data Typing for the Consolidated Module", {1100}},
      {"string-matching", "String Matching Parameters", {2600}},
      {"assertion-code", "Assertion Code", {200}},
      {"report-options", "Report Options", {600}},
      {"xref-options", "Cross-Reference Options", {2400}},
      {"directories", "Default Directories", {800}},
      {"options-files", "Options Files", {2700}},
      {"reserved-words", "The Reserved Word List", {500}},
      {"object-libraries", "Object Libraries and ODF Files", {2900}},
      {"vb-control", "While Visual Basic Runs", {1300}},
      {"vb-dialog", "Unexpected VB Dialogs", {1400}},
      {"support", "Technical Support", {}},
  };
  return pages;
}

// Checks the pages in order and returns the first one that lists the number, so if two pages list
// a number, the earlier one wins. For example, 1800 finds "unreferenced-items", while 4711 finds
// nothing and falls back to front(), the contents page.
const HelpPage& HelpPageForTopic(int topic) {
  for (const HelpPage& page : HelpPages())
    if (std::find(page.Topics.begin(), page.Topics.end(), topic) != page.Topics.end()) return page;
  return HelpPages().front();
}

const HelpPage* HelpPageNamed(const QString& name) {
  // Keeps only the text after the last '/', so a browser path such as "/help/batch.md" becomes
  // "batch.md" and then "batch"; a bare "batch" passes through unchanged. The name comparison
  // below is case-sensitive.
  QString bare = name.section('/', -1);
  if (bare.endsWith(QStringLiteral(".md"))) bare.chop(3);
  for (const HelpPage& page : HelpPages())
    if (bare == QLatin1String(page.Name)) return &page;
  return nullptr;
}

const HelpPage* HelpPageForKeyword(const QString& keyword) {
  // Only the ends are trimmed, so " technical support " matches "Technical Support". The whole
  // title must match, and its inner spacing must be the same.
  const QString wanted = keyword.trimmed();
  for (const HelpPage& page : HelpPages())
    if (wanted.compare(QLatin1String(page.Title), Qt::CaseInsensitive) == 0) return &page;
  return nullptr;
}

// The pages' resources are registered before the first path to one is made.
QString HelpPagePath(const HelpPage& page) {
  // The comma expression runs RegisterHelpResources when this static is first initialised, so the
  // resources are registered once, before any path is used; the cast only keeps the variable from
  // counting as unused.
  static const bool registered = (RegisterHelpResources(), true);
  (void)registered;
  // For example, "batch" gives ":/help/batch.md".
  return QStringLiteral(":/help/") + page.Name + QStringLiteral(".md");
}

QString HelpPageText(const HelpPage& page) {
  QFile file(HelpPagePath(page));
  // A resource that is missing or cannot be opened yields an empty string rather than an error, so
  // the search below then sees only the page's title.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

std::vector<const HelpPage*> SearchHelp(const QString& words) {
  // Splits on spaces only, and empty parts are dropped. With blank input the list is empty, so
  // `all` stays true and every page comes back with 0 hits, in contents order.
  const QStringList wanted = words.split(' ', Qt::SkipEmptyParts);
  std::vector<std::pair<int, const HelpPage*>> found;
  for (const HelpPage& page : HelpPages()) {
    // The page text is read again for every page on every search. The title is included, so a word
    // that appears only in the title still counts.
    const QString text = QLatin1String(page.Title) + ' ' + HelpPageText(page);
    int hits = 0;
    bool all = true;
    for (const QString& word : wanted) {
      // Counts substring occurrences, ignoring case, so "string" also matches inside "strings".
      // For example, 3 hits for one word and 2 for another give 5.
      const int n = static_cast<int>(text.count(word, Qt::CaseInsensitive));
      if (n == 0) all = false;
      hits += n;
    }
    if (all) found.emplace_back(hits, &page);
  }
  // The stable sort puts the most hits first, and pages with equal hits keep their contents order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const HelpPage*> pages;
  for (const auto& [hits, page] : found) pages.push_back(page);
  return pages;
}

}  // namespace tlx
