// The list editor: one window that maintains either word list, the
// reserved words ("Reserved Word List") or the debug statements ("Debug
// Statement List").
//
// The list box is kept in CompareNoCase order, the order the reserved words
// are searched in; an object word shows as the word followed by " object".
// Text typed into the entry field is lower-cased as it is typed. Add, Replace
// and Delete change only the window's copy of the list, asking first while
// "Confirm Changes" is ticked; OK stores the file name, rebuilds the list in
// memory from the list box and writes it (an emptied list is not written);
// Cancel asks before it loses changes; Reread reads the file named in the
// field afresh. Every question and message goes through the Host.
//
// Find selects the first entry beginning with the typed text; pressed again
// with the same text it goes on after the entry it found last. When nothing
// begins with the text, the text is shortened by its last character until
// something matches or nothing is left.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "ui/help_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tlx {

// 0-based position of the first of entries, from position from on, that
// begins with text (case-insensitive); -1 when there is none.
int FirstEntryStartingWith(const std::vector<std::string>& entries, std::string_view text, int from = 0);

// What Find remembers between two presses.
struct ListFind {
  std::string LastText;
  int LastFound = -1;
};

// The entry Find selects for text, or -1; updates state.
int FindListEntry(const std::vector<std::string>& entries, const std::string& text, ListFind& state);

class ListEditor : public HelpDialog {
  Q_OBJECT

 public:
  // Builds the window for one list and fills it from app.words.
  ListEditor(App& app, Host& host, WordListKind which, QWidget* parent = nullptr);

  // True after Reread found no reserved-word list and the person would not
  // or could not locate one: the program must end (app.ExitStatus is set).
  bool programMustEnd() const { return program_must_end_; }

  // The window's copy of the list, in list-box order.
  const std::vector<std::string>& entries() const { return entries_; }

  QLineEdit* entryField() const { return txtEntry; }
  QLineEdit* fileField() const { return txtFile; }
  QLabel* fileLabel() const { return lblFile; }
  QListWidget* listBox() const { return lstWords; }
  QCheckBox* confirmBox() const { return chkConfirm; }
  QPushButton* addButton() const { return cmdAdd; }
  QPushButton* replaceButton() const { return cmdReplace; }
  QPushButton* deleteButton() const { return cmdDelete; }
  QPushButton* findButton() const { return cmdFind; }
  QPushButton* okButton() const { return cmdOK; }
  QPushButton* cancelButton() const { return cmdCancel; }
  QPushButton* rereadButton() const { return cmdReread; }
  QPushButton* helpButton() const { return cmdHelp; }

 public slots:
  // Cancel, Escape and the title bar's close button.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill();
  void insertEntry(const std::string& entry);
  void removeEntry(int row);
  void selectRow(int row);
  bool confirm(const std::string& question);
  bool changed() const;
  std::string entryText() const;
  int selectedRow() const;

  void entryEdited(const QString& text);
  void entryChanged(const QString& text);
  void entryPicked(int row);
  void addEntry();
  void replaceEntry();
  void deleteEntry();
  void findEntry();
  void okClicked();
  void reread();
  void help() override;

  App& app_;
  Host& host_;
  WordListKind which_;
  std::vector<std::string> entries_;
  bool list_changed_ = false;
  bool program_must_end_ = false;
  bool picking_ = false;  // the program, not the person, is moving the selection
  ListFind find_;

  QLineEdit* txtEntry = nullptr;
  QLineEdit* txtFile = nullptr;
  QLabel* lblFile = nullptr;
  QListWidget* lstWords = nullptr;
  QCheckBox* chkConfirm = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdReplace = nullptr;
  QPushButton* cmdDelete = nullptr;
  QPushButton* cmdFind = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdReread = nullptr;
  QPushButton* cmdHelp = nullptr;
};

// Shows the editor for one list modally. False when the program must end
// (see ListEditor::programMustEnd).
bool RunListEditor(App& app, Host& host, WordListKind which, QWidget* parent = nullptr);

}  // namespace tlx
