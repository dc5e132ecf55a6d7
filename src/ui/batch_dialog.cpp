// The "Batch Process" dialog. See batch_dialog.h.
#include "ui/batch_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/open_window_rules.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {

// Builds every widget from question. The boxes start as question sets them, and Help reaches
// HelpDialog's help slot.
BatchDialog::BatchDialog(const BatchQuestion& question, QWidget* parent) : HelpDialog(parent) {
  setObjectName("frmBatch");
  setWindowTitle(QStringLiteral("Batch Process"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  lblInfo = new QLabel(ToQString(question.Info), this);
  // Plain text, so paths with characters such as '<' show literally.
  lblInfo->setTextFormat(Qt::PlainText);
  lblInfo->setWordWrap(true);
  layout->addWidget(lblInfo);
  // Where the batch writes.
  QStringList places;
  for (const std::string& line : question.Places) places << ToQString(line);
  lblPlaces = new QLabel(places.join('\n'), this);
  lblPlaces->setTextFormat(Qt::PlainText);
  // With no Places lines the label is hidden rather than left as an empty gap.
  lblPlaces->setVisible(!places.isEmpty());
  layout->addWidget(lblPlaces);

  chkReports = new QCheckBox(QStringLiteral("Generate &Reports using Current Report Options"), this);
  chkCode = new QCheckBox(QStringLiteral("Generate &Code using Current Code Options"), this);
  chkNoStop = new QCheckBox(QStringLiteral("Run Batch &Nonstop"), this);
  chkReports->setChecked(question.Reports);
  chkCode->setChecked(question.Code);
  chkNoStop->setChecked(question.NoStop);
  for (QCheckBox* box : {chkReports, chkCode, chkNoStop}) layout->addWidget(box);
  chkSubdirectories = new QCheckBox(QStringLiteral("Include &Subdirectories"), this);
  // Only a question with a subdirectory count gets this box.
  chkSubdirectories->setVisible(!question.InfoWithSubdirectories.empty());
  layout->addWidget(chkSubdirectories);
  // Both texts are copied into the lambda, so toggling swaps the first line without touching
  // question after the constructor returns.
  const QString info = ToQString(question.Info), info_with = ToQString(question.InfoWithSubdirectories);
  connect(chkSubdirectories, &QCheckBox::toggled, this,
          [this, info, info_with](bool on) { lblInfo->setText(on ? info_with : info); });

  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
  // OK is the default button, so Enter accepts the dialog.
  cmdOK->setDefault(true);
  buttons->addStretch();
  for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHelp, &QPushButton::clicked, this, &BatchDialog::help);
}

// Reads the boxes only after OK accepted the dialog. Otherwise it returns a default BatchAnswer.
BatchAnswer BatchDialog::answer() const {
  BatchAnswer a;
  if (result() != QDialog::Accepted) return a;
  a.Cancelled = false;
  a.Reports = chkReports->isChecked();
  a.Code = chkCode->isChecked();
  a.NoStop = chkNoStop->isChecked();
  // isHidden looks only at the box's own visibility, whereas isVisible is false once the dialog
  // has closed. A box hidden for lack of subdirectories therefore answers false even if checked.
  a.Subdirectories = !chkSubdirectories->isHidden() && chkSubdirectories->isChecked();
  return a;
}

BatchAnswer AskBatchProcess(const BatchQuestion& question, QWidget* near_window, std::function<void()> help) {
  // An absent or invisible window gives neither a parent nor a caller rectangle.
  const bool near = near_window != nullptr && near_window->isVisible();
  BatchDialog dialog(question, near ? near_window : nullptr);
  dialog.setHelp(std::move(help));
  // Fixes the dialog's final size before it is placed.
  dialog.adjustSize();
  if (QScreen* screen = dialog.screen()) {
    const ScreenDpi dpi = DpiOf(screen);
    const TwipsRect work = RectToTwips(screen->availableGeometry(), dpi);
    const TwipsRect size = RectToTwips(QRect(QPoint(0, 0), dialog.size()), dpi);
    // With no caller, -1, -1 stands in for its position in DialogPlaceNear.
    const TwipsRect caller = near ? RectToTwips(near_window->frameGeometry(), dpi) : TwipsRect{-1, -1, 0, 0};
    dialog.move(RectFromTwips(DialogPlaceNear(caller.Left, caller.Top, size.Width, size.Height, work), dpi).topLeft());
  }
  // exec blocks until OK, Cancel or Escape, and the answer is read after the dialog has closed.
  dialog.exec();
  return dialog.answer();
}

}  // namespace tlx
