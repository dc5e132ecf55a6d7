// The default directories dialog. See directories_dialog.h.
#include "ui/directories_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/file_utils.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "ui/qt_text.h"

namespace tlx {

namespace {

// The captions are in field order, with "&" marking each accelerator; fieldEntered strips the "&"
// for the heading above the lists.
constexpr const char* kCaptions[] = {"&Temp", "&New Project", "New E&xecutable", "&Report"};
// The fields map to consecutive Dirs entries starting at DirTemp, in caption order.
constexpr int kFirstDir = DirTemp;  // field i edits Dirs[kFirstDir + i]

// Every '&' is dropped. For example, "New E&xecutable" becomes "New Executable".
std::string WithoutAccessKeys(const char* caption) {
  std::string text;
  for (const char* c = caption; *c != '\0'; ++c)
    if (*c != '&') text += *c;
  return text;
}

std::string Trimmed(const QString& text) { return FromQString(text.trimmed()); }

}  // namespace

// This is a prefix test, so any text starting with the alias, in any letter case, skips directory
// validation and is not shown in the lists.
bool IsProjectAlias(const std::string& text) { return StartsWithNoCase(text, "$Project"); }

DirectoriesDialog::DirectoriesDialog(App& app, Host& host, QWidget* parent) : OptionDialog(app, host, parent) {
  setObjectName("MiscDirs");
  setWindowTitle(QStringLiteral("Set Default Directories"));

  auto* grid = new QGridLayout;
  auto* left = new QVBoxLayout;
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QString::fromLatin1(kCaptions[i]), this);
    auto* field = new QLineEdit(ToQString(copy_.Dirs[static_cast<std::size_t>(kFirstDir + i)]), this);
    field->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    label->setBuddy(field);
    // The dialog filters each field's events to see focus entering and leaving.
    field->installEventFilter(this);
    labels_[static_cast<std::size_t>(i)] = label;
    fields_[static_cast<std::size_t>(i)] = field;
    // Seeding checked_ with the starting text means leaving an untouched field triggers no
    // validation.
    checked_[static_cast<std::size_t>(i)] = Trimmed(field->text());
    left->addWidget(label);
    left->addWidget(field);
  }
  left->addStretch();
  lblNote_ = new QLabel(QStringLiteral("Note: \"$PROJECT\" works as an alias for the directory of the project being analyzed."),
                        this);
  lblNote_->setWordWrap(true);
  left->addWidget(lblNote_);

  auto* right = new QVBoxLayout;
  lblSet_ = new QLabel(this);
  cboDrive_ = new QComboBox(this);
  // Only valid, ready volumes are listed, sorted by root path so showDirectory can find a volume's
  // entry by text.
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) cboDrive_->addItem(volume.rootPath());
  cboDrive_->model()->sort(0);
  lblFree_ = new QLabel(this);
  lstDirs_ = new QListWidget(this);
  lstDirs_->setMinimumHeight(fontMetrics().height() * 10);
  right->addWidget(lblSet_);
  right->addWidget(cboDrive_);
  right->addWidget(lblFree_);
  right->addWidget(lstDirs_, 1);

  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);
  bodyLayout()->addLayout(grid);

  connect(cboDrive_, &QComboBox::activated, this, &DirectoriesDialog::driveChosen);
  connect(lstDirs_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { directoryOpened(item->text()); });
  // Selects the first field at start, which sets the heading and, when the Temp field holds an
  // existing absolute directory, fills the lists.
  fieldEntered(0);
}

bool DirectoriesDialog::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    if (watched != fields_[static_cast<std::size_t>(i)]) continue;
    if (event->type() == QEvent::FocusIn) fieldEntered(i);
    // Checked once the focus has gone where it goes, outside the focus
    // change itself.
    if (event->type() == QEvent::FocusOut) QTimer::singleShot(0, this, [this, i] { checkLeftField(i); });
  }
  // The event is passed on, not consumed, so the fields still handle their own focus events.
  return OptionDialog::eventFilter(watched, event);
}

// Only an absolute path (starting with '/') that exists is shown; otherwise the lists keep the
// previous directory while the heading still changes.
void DirectoriesDialog::fieldEntered(int index) {
  current_ = index;
  lblSet_->setText(QString::fromLatin1("Set " + WithoutAccessKeys(kCaptions[index]) + " Directory"));
  const std::string text = Trimmed(field(index)->text());
  if (IsProjectAlias(text)) return;
  const std::string dir = StripBackslash(text);
  if (!dir.empty() && dir.front() == '/' && QDir(ToQString(dir)).exists()) showDirectory(dir);
}

void DirectoriesDialog::checkLeftField(int index) {
  // checking_ blocks re-entry, because ValidatePath may move the focus and fire another FocusOut
  // while it runs. Nothing is checked once the dialog is hidden.
  if (checking_ || !isVisible()) return;
  QLineEdit* edit = field(index);
  const std::string text = Trimmed(edit->text());
  // Text that is unchanged since it last passed, or that holds the alias, is not validated again.
  if (text == checked_[static_cast<std::size_t>(index)] || IsProjectAlias(text)) return;
  checking_ = true;
  const bool valid = ValidatePath(app_, host_, text, false);
  checking_ = false;
  if (valid) {
    checked_[static_cast<std::size_t>(index)] = text;
    return;
  }
  // A failing field takes the focus back with its text selected, so typing replaces it.
  edit->setFocus();
  edit->selectAll();
}

void DirectoriesDialog::showDirectory(const std::string& dir) {
  // shown_ is the base that directoryOpened resolves ".." and subdirectory names against.
  shown_ = dir;
  const QString path = ToQString(dir);
  const QStorageInfo volume(path);
  const int drive = cboDrive_->findText(volume.rootPath());
  if (drive >= 0) cboDrive_->setCurrentIndex(drive);
  // The free space is shown in whole KB, with the remainder dropped by integer division.
  lblFree_->setText(ToQString(FormatThousands(volume.bytesAvailable() / 1024) + " KB Free"));
  lstDirs_->clear();
  // The root has no parent, so it gets no ".." entry.
  if (dir != "/") lstDirs_->addItem(QStringLiteral(".."));
  QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  lstDirs_->addItems(names);
}

void DirectoriesDialog::driveChosen(int index) {
  if (index >= 0) showDirectory(FromQString(cboDrive_->itemText(index)));
}

void DirectoriesDialog::directoryOpened(const QString& name) {
  const std::string dir = name == QLatin1String("..") ? ParentPath(StripBackslash(shown_), 1)
                                                       : AddBackslash(shown_) + FromQString(name);
  // An empty parent path (going up from the top) is shown as the root "/".
  const std::string shown = dir.empty() ? "/" : dir;
  showDirectory(shown);
  const std::string text = AddBackslash(shown);
  field(current_)->setText(ToQString(text));
  // Marking the text as checked means a path picked from the list is not validated again when the
  // field loses focus.
  checked_[static_cast<std::size_t>(current_)] = text;
}

// All four fields are validated before any option is written. At the first failure, that field is
// reset to the stored directory, is focused, and false is returned with the options unchanged.
bool DirectoriesDialog::store() {
  std::array<std::string, 4> dirs;
  for (int i = 0; i < 4; ++i) {
    const std::string text = Trimmed(field(i)->text());
    if (!IsProjectAlias(text) && !ValidatePath(app_, host_, text, false)) {
      const std::string& stored = app_.options.Dirs[static_cast<std::size_t>(kFirstDir + i)];
      field(i)->setText(ToQString(stored));
      checked_[static_cast<std::size_t>(i)] = stored;
      field(i)->setFocus();
      return false;
    }
    dirs[static_cast<std::size_t>(i)] = AddBackslash(text);
  }
  // The stored options are written only after every field has passed, so a failure never leaves
  // them partly updated.
  for (int i = 0; i < 4; ++i) app_.options.Dirs[static_cast<std::size_t>(kFirstDir + i)] = dirs[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace tlx
