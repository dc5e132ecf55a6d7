// The help built into the program: its pages, the topic numbers the dialogs
// ask for, and the search over the pages' words.
//
// Each page is a Markdown file under src/ui/help/, compiled into the program
// as a Qt resource (help.qrc), so the help needs no file beside the program
// and no outside viewer. A page answers one or more topic numbers; a number
// no page answers opens the contents. The Help menu's "Technical Support"
// finds its page by keyword.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tlx {

struct HelpPage {
  const char* Name;         // the file under help/, without ".md"
  const char* Title;        // as the contents list shows it
  std::vector<int> Topics;  // the topic numbers it answers
};

// Every page, in the order of the contents.
const std::vector<HelpPage>& HelpPages();

// The page of a topic number; the contents page for a number no page answers.
const HelpPage& HelpPageForTopic(int topic);

// The page named name (a file name under help/, with or without ".md"), or
// nullptr.
const HelpPage* HelpPageNamed(const QString& name);

// The page whose title matches keyword without regard to case, or nullptr.
const HelpPage* HelpPageForKeyword(const QString& keyword);

// The resource path of a page: ":/help/<name>.md".
QString HelpPagePath(const HelpPage& page);

// The Markdown text of a page (empty when the resource is missing).
QString HelpPageText(const HelpPage& page);

// The pages holding every word of words (blank-separated, without regard to
// case), most occurrences first; all pages for no word.
std::vector<const HelpPage*> SearchHelp(const QString& words);

}  // namespace tlx
