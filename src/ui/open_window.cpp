// The own "Open" window. See open_window.h.
#include "ui/open_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <cstring>

#include "app/file_utils.h"
#include "app/options.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {

namespace {

// Items keep the bytes of their name or path: a name that is not UTF-8
// shows decoded, but is given back as it is on disk.
constexpr int kBytesRole = Qt::UserRole;

// Copies the string's bytes one for one, its size given explicitly, so a name that is not valid
// UTF-8 or holds a NUL reaches the item unchanged and BytesOf returns exactly it.
QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
// Reads back what Bytes stored under kBytesRole; an item without that data gives an empty string.
std::string BytesOf(const QListWidgetItem* item) {
  const QByteArray bytes = item->data(kBytesRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
// A directory line of Depth 2 starts with 4 blanks.
constexpr int kIndentBlanks = 2;  // per level of the directory list

}  // namespace

// drives_ is read once here and the combo box gets one entry per drive in the same order, so a
// combo index is also an index into drives_; driveChosen and enterDirectory rely on that.
OpenWindow::OpenWindow(Host& host, Options* options, const WinePrefix& prefix, QWidget* parent)
    : QDialog(parent), host_(host), options_(options), drives_(DriveEntries(prefix)) {
  setObjectName("frmOpen");
  setModal(true);
  setSizeGripEnabled(true);

  lblFileName = new QLabel(QStringLiteral("File &Name:"), this);
  txtFileName = new QLineEdit(this);
  lblFiles = new QLabel(QStringLiteral("F&iles:"), this);
  lstFiles = new QListWidget(this);
  lblDirs = new QLabel(QStringLiteral("&Directories:"), this);
  lblDir = new QLabel(this);
  lblDir->setTextFormat(Qt::PlainText);
  lblDir->setMinimumWidth(1);  // a long path must not widen the window
  lstDirs = new QListWidget(this);
  lblDrives = new QLabel(QStringLiteral("Dri&ves:"), this);
  cboDrives = new QComboBox(this);
  for (const DriveEntry& drive : drives_) cboDrives->addItem(ToQString(drive.Label));
  lblFileName->setBuddy(txtFileName);
  lblFiles->setBuddy(lstFiles);
  lblDirs->setBuddy(lstDirs);
  lblDrives->setBuddy(cboDrives);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
  // Enter in the name box or either list never reaches this default button, because eventFilter
  // consumes it.
  cmdOK->setDefault(true);
  cmdCancel->setAutoDefault(false);
  cmdHelp->setAutoDefault(false);

  // Name box and files on the left, directories and drives in the middle,
  // buttons on the right; the lists take what the window grows by.
  auto* grid = new QGridLayout(this);
  grid->addWidget(lblFileName, 0, 0);
  grid->addWidget(txtFileName, 1, 0);
  grid->addWidget(lblFiles, 2, 0);
  // The file list spans rows 3 to 5, level with the directory list and the drive box; row 3 alone
  // takes extra height.
  grid->addWidget(lstFiles, 3, 0, 3, 1);
  grid->addWidget(lblDirs, 0, 1);
  grid->addWidget(lblDir, 1, 1);
  grid->addWidget(lstDirs, 2, 1, 2, 1);
  grid->addWidget(lblDrives, 4, 1);
  grid->addWidget(cboDrives, 5, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {cmdOK, cmdCancel, cmdHelp}) buttons->addWidget(button);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 6, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);

  // The filter sees Enter in these three controls before they or the dialog handle it.
  for (QWidget* w : std::initializer_list<QWidget*>{txtFileName, lstFiles, lstDirs}) w->installEventFilter(this);
  // textEdited fires only for typing, not for setText, so the name that prepare or a click puts in
  // the box leaves the selection alone.
  connect(txtFileName, &QLineEdit::textEdited, this, [this] { lstFiles->clearSelection(); });
  connect(lstFiles, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { txtFileName->setText(item->text()); });
  connect(lstFiles, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    lstFiles->setCurrentItem(item);  // the file double-clicked is the one chosen
    item->setSelected(true);
    ok();
  });
  // Items hold the full path, so a double click goes straight there; if it cannot be read, nothing
  // changes.
  connect(lstDirs, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    goToDirectory(BytesOf(item));
  });
  // activated fires only when the person chooses, so enterDirectory's setCurrentIndex does not
  // call driveChosen again.
  connect(cboDrives, &QComboBox::activated, this, &OpenWindow::driveChosen);
  connect(cmdOK, &QPushButton::clicked, this, &OpenWindow::ok);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHelp, &QPushButton::clicked, this, [this] {
    if (help_) help_(help_topic_);
  });

  const ScreenDpi dpi = DpiOf(screen());
  // The stored size is used only when both sides are positive; otherwise the size hint, grown to
  // at least 6600 by 4200 twips.
  const WindowRect* stored = options_ != nullptr ? &options_->Windows[WinFileOpen] : nullptr;
  if (stored != nullptr && stored->Width > 0 && stored->Height > 0)
    resize(RectFromTwips({0, 0, stored->Width, stored->Height}, dpi).size());
  else
    resize(sizeHint().expandedTo(RectFromTwips({0, 0, 6600, 4200}, dpi).size()));
}

void OpenWindow::prepare(const FileRequest& request) {
  // Cleared first, so a request that ends in Cancel or Escape answers "".
  result_.clear();
  setWindowTitle(ToQString(request.Title));
  directory_choice_ = request.Directory;
  help_topic_ = request.HelpTopic;
  cmdHelp->setEnabled(request.HelpTopic != 0);
  for (QWidget* w : std::initializer_list<QWidget*>{lblFileName, txtFileName, lblFiles, lstFiles})
    w->setVisible(!request.HideFileList);
  // Set before the directory loop below, because enterDirectory lists files with pattern_.
  pattern_ = InitialPattern(request);
  txtFileName->setText(ToQString(request.FileName));
  // The first directory that can be read: the request's, the one the window
  // was on, the working directory, the root.
  bool there = false;
  // dir_ is the previous request's directory and is empty on first use, so it is skipped then. If
  // even "/" fails, dir_ and the lists keep what they showed before.
  for (const std::string& dir : {request.StartDir, dir_, FromQString(QDir::currentPath()), std::string("/")})
    if (!there && !dir.empty()) there = goToDirectory(dir);

  const ScreenDpi dpi = DpiOf(screen());
  QScreen* screen_now = screen();
  // Without a screen, placement uses a fixed 15360 by 11520 twips work area.
  const TwipsRect work = screen_now != nullptr ? RectToTwips(screen_now->availableGeometry(), dpi)
                                               : TwipsRect{0, 0, 15360, 11520};
  const TwipsRect size = RectToTwips(QRect(QPoint(0, 0), this->size()), dpi);
  const TwipsRect place = DialogPlaceNear(request.Left, request.Top, size.Width, size.Height, work);
  move(RectFromTwips(place, dpi).topLeft());
  // Focus and full selection let the first keystroke replace the suggested name.
  txtFileName->setFocus();
  txtFileName->selectAll();
}

bool OpenWindow::goToDirectory(const std::string& dir) { return enterDirectory(dir) == 0; }

// Lists before touching any state, so a failure returns its code with dir_, drive_ and the lists
// unchanged; driveChosen passes that code to strerror.
int OpenWindow::enterDirectory(const std::string& dir) {
  DirectoryListing listing;
  if (const int error = ReadDirectoryListing(dir, pattern_, listing); error != 0) return error;
  dir_ = StripBackslash(dir);
  // drive_ must be current before fillDirectories, which builds the tree from
  // drives_[drive_].Root.
  drive_ = DriveIndexOf(drives_, dir_);
  cboDrives->setCurrentIndex(static_cast<int>(drive_));
  lblDir->setText(ToQString(dir_));
  lblDir->setToolTip(ToQString(dir_));
  fillDirectories(listing.Subdirs);
  fillFiles(listing.Files);
  return 0;
}

// Rebuilds only the file list for the current dir_ with the current pattern_; the directory list
// and drive stay as they are.
void OpenWindow::refreshFiles() {
  DirectoryListing listing;
  ReadDirectoryListing(dir_, pattern_, listing);
  fillFiles(listing.Files);
}

void OpenWindow::fillFiles(const std::vector<std::string>& files) {
  lstFiles->clear();
  for (const std::string& name : files) {
    auto* item = new QListWidgetItem(ToQString(name));
    item->setData(kBytesRole, Bytes(name));
    lstFiles->addItem(item);
  }
}

// Lines up to and including the current directory get the open icon, the lines after it the closed
// one.
void OpenWindow::fillDirectories(const std::vector<std::string>& subdirs) {
  lstDirs->clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  bool below = false;  // past the current directory: its subdirectories
  for (const DirectoryLine& line : DirectoryLines(drives_[drive_].Root, dir_, subdirs)) {
    auto* item = new QListWidgetItem(below ? closed : open,
                                     QString(line.Depth * kIndentBlanks, QLatin1Char(' ')) + ToQString(line.Text));
    item->setData(kBytesRole, Bytes(line.Path));
    lstDirs->addItem(item);
    // below flips only after the current line is added, so that line still gets the open icon, and
    // the line is selected.
    if (line.Current) {
      lstDirs->setCurrentItem(item);
      below = true;
    }
  }
  if (QListWidgetItem* current = lstDirs->currentItem()) lstDirs->scrollToItem(current);
}

// Gathers what the window shows and lets OpenWindowOkResult decide. The selected file counts only
// while the list is visible and the typed name only while the box is, so a directory-only request
// sends neither. With no answer the window stays open.
void OpenWindow::ok() {
  OpenWindowView view;
  view.DirectoryChoice = directory_choice_;
  view.Dir = dir_;
  const QList<QListWidgetItem*> selected = lstFiles->selectedItems();
  if (!selected.isEmpty() && lstFiles->isVisible()) view.SelectedFile = BytesOf(selected.front());
  if (txtFileName->isVisible()) view.NameText = FromQString(txtFileName->text());
  for (int i = 0; i < lstFiles->count(); ++i) view.Files.push_back(BytesOf(lstFiles->item(i)));
  const std::optional<std::string> answer = OpenWindowOkResult(view);
  if (!answer) return;
  result_ = *answer;
  accept();
}

void OpenWindow::nameBoxEnter() {
  const NameBoxAction action = NameBoxEnter(FromQString(txtFileName->text()), dir_);
  switch (action.What) {
    case NameBoxAction::Nothing:
      break;
    case NameBoxAction::PressOk:
      ok();
      break;
    case NameBoxAction::ApplyPattern:
      pattern_ = action.Pattern;
      refreshFiles();
      break;
    // The new pattern is set before the move so the new listing is filtered by it. On success the
    // box shows the pattern; on failure the old pattern is restored, and the directory and lists
    // are still unchanged.
    case NameBoxAction::GoToDirectory: {
      const std::string before = pattern_;
      if (!action.Pattern.empty()) pattern_ = action.Pattern;
      if (goToDirectory(action.Dir))
        txtFileName->setText(ToQString(pattern_));
      else
        pattern_ = before;
      break;
    }
  }
}

// The index must name one of drives_; otherwise nothing happens.
void OpenWindow::driveChosen(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= drives_.size()) return;
  const DriveEntry& drive = drives_[static_cast<std::size_t>(index)];
  // Loops while the drive's root cannot be entered, asking each time; Retry tries again.
  while (const int error = enterDirectory(drive.Root)) {
    if (options_ != nullptr && options_->ErrorBeep) host_.Beep();
    const MsgResult answer = host_.MessageBox(std::string(std::strerror(error)) + " " + drive.Label,
                                              MsgIcon::Critical, MsgButtons::RetryCancel, "Whoops!");
    if (answer != MsgResult::Retry) {
      // The failed attempts changed nothing, so drive_ still names the drive of the directory
      // shown, and the box returns to it.
      cboDrives->setCurrentIndex(static_cast<int>(drive_));
      return;
    }
  }
}

// Every close, whether OK, Cancel or Escape, passes here, so the size is stored in twips for the
// next constructor to read.
void OpenWindow::done(int r) {
  if (options_ != nullptr) {
    const TwipsRect size = RectToTwips(QRect(QPoint(0, 0), this->size()), DpiOf(screen()));
    options_->Windows[WinFileOpen].Width = size.Width;
    options_->Windows[WinFileOpen].Height = size.Height;
  }
  QDialog::done(r);
}

// Enter belongs to the control that has it: the name box applies its rule,
// a list acts on its current item. None of them passes it on to OK.
bool OpenWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
  if (watched == txtFileName) {
    nameBoxEnter();
    return true;
  }
  // Enter acts like a double click on the current item. It is consumed even with no current item,
  // so it never presses OK.
  if (watched == lstDirs || watched == lstFiles) {
    auto* list = static_cast<QListWidget*>(watched);
    if (QListWidgetItem* item = list->currentItem()) emit list->itemActivated(item);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// F1 opens help only with a callback and a nonzero topic, and is consumed either way. Other keys,
// Escape among them, go to QDialog.
void OpenWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    if (help_ && help_topic_ != 0) help_(help_topic_);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tlx
