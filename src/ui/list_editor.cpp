// The list editor. See list_editor.h.
#include "ui/list_editor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "text/collate.h"
#include "ui/qt_text.h"

namespace tlx {

namespace {

// Joined to app_.HelpDir in help().
const char* const kHelpFileName = "TRIMLX.HLP";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Only spaces count as blank, so empty text is blank but text holding a tab is not.
bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// A negative from starts at 0, and a from at or past the end gives -1.
int FirstEntryStartingWith(const std::vector<std::string>& entries, std::string_view text, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(entries.size()); ++i)
    if (StartsWithNoCase(entries[i], text)) return i;
  return -1;
}

// The search resumes after the last hit only when the text is unchanged and that hit succeeded.
// LastFound is reset first, so after a miss the next press starts again at 0. With entries
// "print", "private" and text "pri", presses give 0, then 1, then -1 once "pri", "pr" and "p" all
// fail from 2. Empty text gives -1 without searching.
int FindListEntry(const std::vector<std::string>& entries, const std::string& text, ListFind& state) {
  int from = text == state.LastText && state.LastFound >= 0 ? state.LastFound + 1 : 0;
  state.LastText = text;
  state.LastFound = -1;
  for (std::string_view prefix = text; !prefix.empty(); prefix.remove_suffix(1)) {
    int found = FirstEntryStartingWith(entries, prefix, from);
    if (found >= 0) {
      state.LastFound = found;
      return found;
    }
  }
  return -1;
}

ListEditor::ListEditor(App& app, Host& host, WordListKind which, QWidget* parent)
    : HelpDialog(parent), app_(app), host_(host), which_(which) {
  const bool reserved = which == ReservedWordList;
  setWindowTitle(reserved ? "Reserved Word List" : "Debug Statement List");

  auto* lblEntry = new QLabel("E&ntry", this);
  txtEntry = new QLineEdit(this);
  txtEntry->setObjectName("txtEntry");
  lblEntry->setBuddy(txtEntry);
  lstWords = new QListWidget(this);
  lstWords->setObjectName("lstWords");
  lstWords->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets eventFilter turn the Delete key on the list into deleteEntry.
  lstWords->installEventFilter(this);
  chkConfirm = new QCheckBox("&Confirm Changes", this);
  chkConfirm->setChecked(true);
  lblFile = new QLabel(reserved ? "Reserved Word F&ile" : "Debug Statement F&ile", this);
  txtFile = new QLineEdit(this);
  txtFile->setObjectName("txtFile");
  lblFile->setBuddy(txtFile);

  cmdAdd = new QPushButton("&Add", this);
  cmdReplace = new QPushButton("&Replace", this);
  cmdDelete = new QPushButton("&Delete", this);
  cmdFind = new QPushButton("&Find", this);
  cmdOK = new QPushButton("OK", this);
  cmdCancel = new QPushButton("Cancel", this);
  cmdReread = new QPushButton("R&eread", this);
  cmdHelp = new QPushButton("&Help", this);
  // With auto-default off on every button, only Add is the default, so Enter never triggers OK.
  for (QPushButton* b : {cmdAdd, cmdReplace, cmdDelete, cmdFind, cmdOK, cmdCancel, cmdReread, cmdHelp})
    b->setAutoDefault(false);
  cmdAdd->setDefault(true);  // Enter in the entry field adds

  auto* edit_buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdAdd, cmdReplace, cmdDelete, cmdFind}) edit_buttons->addWidget(b);
  edit_buttons->addStretch();
  auto* window_buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdOK, cmdCancel, cmdReread, cmdHelp}) window_buttons->addWidget(b);
  auto* grid = new QGridLayout(this);
  grid->addWidget(lblEntry, 0, 0);
  grid->addWidget(txtEntry, 1, 0);
  grid->addWidget(lstWords, 2, 0);
  grid->addLayout(edit_buttons, 1, 1, 2, 1);
  grid->addWidget(chkConfirm, 3, 0);
  grid->addWidget(lblFile, 4, 0);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(txtFile);
  grid->addLayout(file_row, 5, 0);
  grid->addLayout(window_buttons, 3, 1, 3, 1);
  grid->setRowStretch(2, 1);

  connect(txtEntry, &QLineEdit::textEdited, this, &ListEditor::entryEdited);
  connect(txtEntry, &QLineEdit::textChanged, this, &ListEditor::entryChanged);
  // Selection changes made by the program itself are ignored through picking_. itemClicked also
  // refills the entry, covering a click on the row that is already selected, which changes no
  // selection.
  connect(lstWords, &QListWidget::itemSelectionChanged, this, [this] {
    if (!picking_) entryPicked(selectedRow());
  });
  connect(lstWords, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { entryPicked(lstWords->row(item)); });
  connect(cmdAdd, &QPushButton::clicked, this, &ListEditor::addEntry);
  connect(cmdReplace, &QPushButton::clicked, this, &ListEditor::replaceEntry);
  connect(cmdDelete, &QPushButton::clicked, this, &ListEditor::deleteEntry);
  connect(cmdFind, &QPushButton::clicked, this, &ListEditor::findEntry);
  connect(cmdOK, &QPushButton::clicked, this, &ListEditor::okClicked);
  connect(cmdCancel, &QPushButton::clicked, this, &ListEditor::reject);
  connect(cmdReread, &QPushButton::clicked, this, &ListEditor::reread);
  connect(cmdHelp, &QPushButton::clicked, this, &ListEditor::help);

  cmdHelp->setEnabled(app_.HelpAvailable);
  fill();
}

// Words are read from index 1, matching okClicked, which rebuilds each list with an empty element
// at index 0. The stable sort keeps entries that are equal ignoring case in their stored order.
void ListEditor::fill() {
  entries_.clear();
  if (which_ == ReservedWordList) {
    for (int i = 1; i <= app_.words.ReservedCount(); ++i) entries_.push_back(ReservedEntryText(app_.words.Reserved[i]));
  } else {
    for (int i = 1; i <= app_.words.DebugCount(); ++i) entries_.push_back(app_.words.DebugStatements[i]);
  }
  std::stable_sort(entries_.begin(), entries_.end(), NoCaseLess());

  // Clearing and refilling the list would otherwise fire itemSelectionChanged and overwrite the
  // entry field.
  picking_ = true;
  lstWords->clear();
  for (const std::string& entry : entries_) lstWords->addItem(ToQString(entry));
  lstWords->setCurrentRow(-1);
  picking_ = false;

  txtFile->setText(ToQString(app_.options.Files[which_]));
  txtEntry->clear();
  for (QPushButton* b : {cmdAdd, cmdReplace, cmdDelete, cmdFind}) b->setEnabled(false);
  list_changed_ = false;
  // Find starts over after every fill, including after Reread.
  find_ = ListFind();
}

// upper_bound places the entry after any entry equal to it ignoring case, and the same row is used
// for the list box, so entries_ and the list stay aligned row for row. selectRow suppresses
// entryPicked, so the entry field is not refilled.
void ListEditor::insertEntry(const std::string& entry) {
  auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, NoCaseLess());
  int row = static_cast<int>(at - entries_.begin());
  entries_.insert(at, entry);
  picking_ = true;
  lstWords->insertItem(row, ToQString(entry));
  picking_ = false;
  selectRow(row);
  list_changed_ = true;
}

// row must be a valid index. takeItem hands over the item, which is deleted here, and the current
// row is cleared so no row stays selected.
void ListEditor::removeEntry(int row) {
  entries_.erase(entries_.begin() + row);
  picking_ = true;
  delete lstWords->takeItem(row);
  lstWords->setCurrentRow(-1);
  picking_ = false;
  list_changed_ = true;
}

void ListEditor::selectRow(int row) {
  picking_ = true;
  lstWords->setCurrentRow(row);
  if (row >= 0) lstWords->scrollToItem(lstWords->item(row));
  picking_ = false;
}

// With Confirm Changes unticked, every change goes ahead without a question.
bool ListEditor::confirm(const std::string& question) {
  if (!chkConfirm->isChecked()) return true;
  if (app_.options.ErrorBeep) host_.Beep();
  return host_.MessageBox(question, MsgIcon::Question, MsgButtons::YesNo, "Please Confirm") == MsgResult::Yes;
}

// A changed file field alone also counts as a change.
bool ListEditor::changed() const {
  return list_changed_ || FromQString(txtFile->text()) != app_.options.Files[which_];
}

std::string ListEditor::entryText() const { return FromQString(txtEntry->text()); }

// The current row can be set while the row is unselected; only a selected current row counts.
int ListEditor::selectedRow() const {
  int row = lstWords->currentRow();
  if (row < 0 || !lstWords->item(row)->isSelected()) return -1;
  return row;
}

// Only typing raises textEdited, so the setText here does not call this slot again, though it
// still raises textChanged. The cursor is clamped in case lower-casing shortens the text.
void ListEditor::entryEdited(const QString& text) {
  QString lower = text.toLower();
  if (lower == text) return;
  int cursor = txtEntry->cursorPosition();
  txtEntry->setText(lower);
  txtEntry->setCursorPosition(std::min(cursor, static_cast<int>(lower.size())));
}

// Replace and Delete are turned off only when the field is empty, not when it holds only spaces.
void ListEditor::entryChanged(const QString& text) {
  bool words = !IsBlank(FromQString(text));
  cmdAdd->setEnabled(words);
  cmdFind->setEnabled(words);
  if (text.isEmpty()) {
    cmdReplace->setEnabled(false);
    cmdDelete->setEnabled(false);
  }
}

// Rows outside entries_ are ignored, which also covers -1 for no selection.
void ListEditor::entryPicked(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  txtEntry->setText(ToQString(entries_[row]));
  cmdReplace->setEnabled(true);
  cmdDelete->setEnabled(true);
}

// Since the list is sorted, only the first entry beginning with the text is compared with it in
// full. The entry field is cleared on every path, including a refused or declined add.
void ListEditor::addEntry() {
  std::string text = entryText();
  if (IsBlank(text)) {
    host_.Beep();
  } else {
    int first = FirstEntryStartingWith(entries_, text);
    if (first >= 0 && entries_[first] == text) {
      host_.Beep();
      host_.MessageBox(Quoted(text) + " is already on the list.", MsgIcon::Information, MsgButtons::OK, "Pointless!");
    } else if (confirm("Add " + Quoted(text) + " to list?")) {
      insertEntry(text);
    }
  }
  txtEntry->clear();
}

// Removing and then inserting puts the new text at its sorted place, rather than at the old row.
void ListEditor::replaceEntry() {
  int row = selectedRow();
  std::string text = entryText();
  if (row < 0 || IsBlank(text)) {
    host_.Beep();
    return;
  }
  if (!confirm("Replace " + Quoted(entries_[row]) + " with " + Quoted(text) + " on list?")) return;
  removeEntry(row);
  insertEntry(text);
}

// Replace and Delete go off because removeEntry leaves no row selected.
void ListEditor::deleteEntry() {
  int row = selectedRow();
  if (row < 0) {
    host_.Beep();
    return;
  }
  if (!confirm("Delete " + Quoted(entries_[row]) + " from list?")) return;
  removeEntry(row);
  cmdReplace->setEnabled(false);
  cmdDelete->setEnabled(false);
}

void ListEditor::findEntry() {
  int row = FindListEntry(entries_, entryText(), find_);
  if (row >= 0) selectRow(row);
}

// A blank file name is refused only when the list has entries. The words are rebuilt from entries_
// with an empty element at index 0, and an emptied list is stored in memory but not written.
void ListEditor::okClicked() {
  if (changed()) {
    std::string file = FromQString(txtFile->text());
    if (!entries_.empty() && IsBlank(file)) {
      host_.Beep();
      host_.MessageBox("Please supply a filename.", MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
      return;
    }
    app_.options.Files[which_] = file;
    if (which_ == ReservedWordList) {
      app_.words.Reserved.assign(1, ReservedWord{});
      for (const std::string& entry : entries_) app_.words.Reserved.push_back(ParseReservedEntry(entry));
    } else {
      app_.words.DebugStatements.assign(1, std::string());
      for (const std::string& entry : entries_) app_.words.DebugStatements.push_back(entry);
    }
    if (!entries_.empty()) GetPut_Reserved(app_, host_, ListMode::Write, which_);
  }
  accept();
}

// Unchanged windows close at once; when there are changes, anything but Yes keeps the window open.
void ListEditor::reject() {
  if (changed()) {
    if (app_.options.ErrorBeep) host_.Beep();
    if (host_.MessageBox("Lose your changes?", MsgIcon::Question, MsgButtons::YesNo, "Changes Made") != MsgResult::Yes)
      return;
  }
  QDialog::reject();
}

// The field's file name is stored before reading, so the read uses it. On failure the window
// closes with program_must_end_ set. On success, fill discards unsaved edits.
void ListEditor::reread() {
  app_.options.Files[which_] = FromQString(txtFile->text());
  if (!GetPut_Reserved(app_, host_, ListMode::Read, which_)) {
    program_must_end_ = true;
    QDialog::reject();
    return;
  }
  fill();
}

void ListEditor::help() {
  if (!app_.HelpAvailable) return;
  // Each list opens its own help topic.
  host_.ShowHelp(app_.HelpDir + kHelpFileName, which_ == ReservedWordList ? 500 : 1613);
}

// Returning true consumes the Delete key so the list box never sees it.
bool ListEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstWords && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    deleteEntry();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// The result reports only whether the program must end, not whether the person chose OK or Cancel.
bool RunListEditor(App& app, Host& host, WordListKind which, QWidget* parent) {
  ListEditor editor(app, host, which, parent);
  editor.exec();
  return !editor.programMustEnd();
}

}  // namespace tlx
