// What every option dialog shares. See option_dialog.h.
#include "ui/option_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/qt_text.h"

namespace tlx {

namespace {
// Appended to app_.HelpDir as it stands, with no separator added.
const char* const kHelpFile = "TRIMLX.HLP";
}

OptionDialog::OptionDialog(App& app, Host& host, QWidget* parent)
    : HelpDialog(parent), app_(app), host_(host), copy_(app.options) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Closing this dialog does not count toward quitting the application when it is the last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  body_ = new QVBoxLayout;
  layout->addLayout(body_, 1);
  cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
  // As the default button, OK is pressed by Enter in any field.
  cmdOK_->setDefault(true);
  cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cmdHelp_ = new QPushButton(QStringLiteral("Help"), this);
  // Cancel never takes the focus: leaving a field for it checks nothing.
  cmdCancel_->setFocusPolicy(Qt::NoFocus);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {cmdOK_, cmdCancel_, cmdHelp_}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(cmdOK_, &QPushButton::clicked, this, &OptionDialog::ok);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHelp_, &QPushButton::clicked, this, [this] { help(); });
}

bool OptionDialog::run() {
  adjustSize();
  // adjustSize comes first because PlaceBeside reads the dialog's frame size; exec then blocks
  // until OK or Cancel.
  PlaceBeside(this, parentWidget(), app_.options.SlideCallingWindow != 0);
  return exec() == QDialog::Accepted;
}

// F1 does what the Help button does, and nothing while it is disabled.
void OptionDialog::help() {
  if (cmdHelp_->isEnabled()) host_.ShowHelp(app_.HelpDir + kHelpFile, helpTopic());
}

void OptionDialog::ok() {
  // When store refuses, accept is skipped, so the dialog stays open and the edits stay in it.
  if (store()) accept();
}

void StoreCheck(int& option, const QCheckBox* box) {
  // Writes only when the box's state differs from the option's truth, so an option of 2 stays 2
  // while its box stays checked; unchecking it stores 0, and checking it again stores 1.
  if ((option != 0) != box->isChecked()) option = box->isChecked() ? 1 : 0;
}

void StoreChoice(int& option, int shown, int now) {
  // Example: shown 3 and now 3 keep the option, even a value outside the list; now 5 stores 5; now
  // -1 (no selection) stores nothing.
  if (now != shown && now >= 0) option = now;
}

void StoreText(std::string& option, const QLineEdit* field) {
  // The comparison is made on QString, so an option whose bytes do not survive the conversion is
  // rewritten only once the field's text differs.
  if (field->text() != ToQString(option)) option = FromQString(field->text());
}

void FitRowsToGrid(QTableWidget* table) {
  QHeaderView* rows = table->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is one font line plus 8 pixels, and the user cannot resize it.
  rows->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both scroll bars off, the height is header, rows and two frames: a 24-pixel header, 5
  // rows of 22 and a 1-pixel frame give 24 + 110 + 2 = 136.
  const int height = table->horizontalHeader()->sizeHint().height() + rows->defaultSectionSize() * table->rowCount() +
                     2 * table->frameWidth();
  table->setFixedHeight(height);
}

void PlaceBeside(QWidget* dialog, QWidget* parent, bool slide) {
  // With no parent, or a hidden one, the dialog keeps whatever position it has.
  if (parent == nullptr || !parent->isVisible()) return;
  QWidget* window = parent->window();
  const QRect caller = window->frameGeometry();
  const QSize size = dialog->frameGeometry().size();
  // Centred by default: the dialog's centre goes on the calling window's centre.
  QPoint at(caller.center().x() - size.width() / 2, caller.center().y() - size.height() / 2);
  if (slide) {
    at = QPoint(caller.right() + 1, caller.top());
    const QRect screen = window->screen() != nullptr ? window->screen()->availableGeometry() : QRect();
    if (screen.isValid()) {
      // When the right side lacks room, the dialog goes to the caller's left, but never past the
      // screen's left edge.
      if (at.x() + size.width() > screen.right() + 1) at.setX(std::max(screen.left(), caller.left() - size.width()));
      // The max keeps the range valid when the dialog is taller than the screen; it is then pinned
      // to the screen's top.
      at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
  }
  dialog->move(at);
}

}  // namespace tlx
