// The "Decision Time!" dialog. See decision_dialog.h.
#include "ui/decision_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "rewrite/code_generation.h"
#include "ui/qt_text.h"

namespace tlx {

// Every widget pointer that answer() reads later is set here, so the dialog must be fully built
// before answer() is called.
DecisionDialog::DecisionDialog(const UnreferencedQuestion& question, QWidget* parent) : HelpDialog(parent) {
  setWindowTitle(QStringLiteral("Decision Time!"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  lblText = new QLabel(QStringLiteral("The following item is unreferenced, and the handling option for items of "
                                      "this type is set to \"Interactive.\"  Please decide how to handle it."),
                       this);
  lblText->setWordWrap(true);
  lblItem = new QLabel(ToQString(question.ItemLine), this);
  lblWhere = new QLabel(ToQString(question.WhereLine), this);
  for (QLabel* label : {lblText, lblItem, lblWhere}) {
    // PlainText shows the item and location lines exactly as given, so characters such as < or &
    // in a name are not read as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
  }

  // The action code is also the index into optChoice, so code 4, which is not listed, keeps its
  // nullptr slot.
  struct Choice {
    int action;
    const char* caption;
    bool shown;
  };
  const Choice choices[] = {
      {actIgnore, "&Ignore   (Leave as is)", true},
      {actLeaveAndMark, "Leave && &Mark", true},
      {actCommentOut, "Leave but &Comment Out", !question.ForLabel},
      {actRemove, "&Remove", true},
      {actCommentCode, "Comment Code, Leave &Declared", question.ForProcedure},
  };
  // Buttons for choices the item cannot take are still created and stored, only hidden, so
  // choice() returns a button for every listed code; answer() ignores hidden ones.
  for (const Choice& c : choices) {
    auto* button = new QRadioButton(QString::fromLatin1(c.caption), this);
    button->setVisible(c.shown);
    optChoice[static_cast<std::size_t>(c.action)] = button;
    layout->addWidget(button);
  }
  // Falls back to Ignore when the preselected code is out of range, is 4, or names a hidden
  // choice. For example, Selected 2 with ForLabel set hides Comment Out, so Ignore starts checked.
  QRadioButton* selected = choice(question.Selected);
  if (selected == nullptr || selected->isHidden()) selected = optChoice[actIgnore];
  selected->setChecked(true);

  chkThisType = new QCheckBox(QStringLiteral("Apply this action to all unref items of this &type from now on"), this);
  chkAll = new QCheckBox(QStringLiteral("Apply this action to &ALL unref items from now on"), this);
  chkNoBeep = new QCheckBox(QStringLiteral("Don't &Beep"), this);
  // For procedures the ALL box is hidden, and answer() then reports All as false even if the box
  // is ticked.
  chkAll->setVisible(!question.ForProcedure);
  chkNoBeep->setChecked(question.NoBeep);
  for (QCheckBox* box : {chkThisType, chkAll, chkNoBeep}) layout->addWidget(box);

  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdHelp = new QPushButton(QStringLiteral("Help"), this);
  // As the default button, OK is what Return triggers.
  cmdOK->setDefault(true);
  buttons->addStretch();
  for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHelp, &QPushButton::clicked, this, &DecisionDialog::help);
}

// Returns nullptr for codes below 0 or above 5, and for 4, whose slot is never filled.
QRadioButton* DecisionDialog::choice(int action) const {
  if (action < 0 || action >= static_cast<int>(optChoice.size())) return nullptr;
  return optChoice[static_cast<std::size_t>(action)];
}

// NoBeep is read before the result check, so a cancelled dialog still passes back the beep box;
// every other field keeps its UnreferencedAnswer default unless OK was pressed.
UnreferencedAnswer DecisionDialog::answer() const {
  UnreferencedAnswer a;
  a.NoBeep = chkNoBeep->isChecked();
  if (result() != QDialog::Accepted) return a;
  a.Cancelled = false;
  // Only a shown, checked button sets Action; if none qualifies, Action keeps its default.
  for (int action = 0; action < static_cast<int>(optChoice.size()); ++action) {
    QRadioButton* button = optChoice[static_cast<std::size_t>(action)];
    if (button != nullptr && !button->isHidden() && button->isChecked()) a.Action = action;
  }
  a.ThisType = chkThisType->isChecked();
  a.All = !chkAll->isHidden() && chkAll->isChecked();
  return a;
}

// The dialog lives on the stack. exec() blocks until OK, Cancel or Escape closes it, and answer()
// reads the widgets before the dialog is destroyed on return.
UnreferencedAnswer AskDecision(const UnreferencedQuestion& question, QWidget* parent, std::function<void()> help) {
  DecisionDialog dialog(question, parent);
  dialog.setHelp(std::move(help));
  dialog.exec();
  return dialog.answer();
}

}  // namespace tlx
