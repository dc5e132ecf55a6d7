// The Status window. See status_window.h.
#include "ui/status_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/host_windows.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {

namespace {

constexpr int kDesignWidth = 6000;  // twips
constexpr int kBarHeight = 24;      // pixels
const char* const kHelpFile = "TRIMLX.HLP";

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The two pictures the minimized window alternates between.
QIcon BlinkIcon(bool lit) {
  // Draws a 32 by 32 picture: a black frame, a middle band filled only when lit is true, and a
  // marker block at each end, all in the strip's own colours.
  QPixmap picture(32, 32);
  picture.fill(ProgressStrip::kBackground);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 31, 31);
  painter.fillRect(QRect(3, 12, 26, 8), lit ? ProgressStrip::kFill : ProgressStrip::kBackground);
  painter.fillRect(QRect(3, 10, 3, 12), ProgressStrip::kMarker);
  painter.fillRect(QRect(26, 10, 3, 12), ProgressStrip::kMarker);
  return QIcon(picture);
}

}  // namespace

// --- ProgressStrip -------------------------------------------------------

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Both size hints and the fixed vertical policy keep every strip exactly kBarHeight pixels tall,
// while the width stretches with the layout.
QSize ProgressStrip::sizeHint() const { return {200, kBarHeight}; }
QSize ProgressStrip::minimumSizeHint() const { return {40, kBarHeight}; }

// The layout is asked for at paint time for the current bar width; with no source set, a default
// BarLayout is painted, which gives an empty strip.
BarLayout ProgressStrip::currentBar() const { return source_ ? source_(barWidth()) : BarLayout{}; }

void ProgressStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // Everything below paints inside the 1-pixel frame; a strip too small to have an inside gets
  // only its background and frame.
  QRect inner = rect().adjusted(1, 1, -1, -1);
  if (inner.isEmpty()) return;

  BarLayout bar = currentBar();
  QRegion filled;
  for (const BarSpan& span : bar.Filled) {
    // Span offsets are measured from the inner left edge, so with inner.left() 1, a span from 10
    // to 30 fills x 11 to 30, width 20. Parts outside the strip are clipped away, and empty ones
    // are skipped so the filled region stays exact.
    QRect part(inner.left() + span.From, inner.top(), span.To - span.From, inner.height());
    part = part.intersected(inner);
    if (part.isEmpty()) continue;
    painter.fillRect(part, kFill);
    filled += part;
  }

  QString text = ToQString(bar.Text);
  if (bar.HasMarkers && !text.isEmpty()) {
    QFontMetrics metrics(font());
    std::vector<int> widths;
    widths.reserve(static_cast<size_t>(text.size()));
    // Letters are placed one by one, so each one's advance is measured; SpreadPositions returns
    // one x per letter, relative to the inner left edge, inside the markers less the gap.
    for (QChar c : text) widths.push_back(metrics.horizontalAdvance(c));
    int gap = kMarkerWidth;  // keep the letters off the markers
    std::vector<int> xs = SpreadPositions(widths, bar.LeftMarker + gap, bar.RightMarker - gap);
    // Centres the text vertically: with height 22, ascent 12 and descent 3, the baseline sits at
    // top plus (22 + 12 - 3) / 2, which is top plus 15.
    int baseline = inner.top() + (inner.height() + metrics.ascent() - metrics.descent()) / 2;
    // The letters stay between the markers: dark ones, then the same letters
    // light where they cross the fill.
    QRect gap_rect(inner.left() + bar.LeftMarker, inner.top(), bar.RightMarker - bar.LeftMarker, inner.height());
    gap_rect = gap_rect.intersected(inner);
    // Pass 0 draws all letters dark, clipped to the space between the markers. Pass 1 redraws the
    // same letters white, clipped to where the fill overlaps that space, and is skipped when they
    // don't overlap.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) {
        painter.setClipRect(gap_rect);
        painter.setPen(Qt::black);
      } else {
        QRegion light = filled.intersected(gap_rect);
        if (light.isEmpty()) break;
        painter.setClipRegion(light);
        painter.setPen(Qt::white);
      }
      for (qsizetype i = 0; i < text.size(); ++i)
        painter.drawText(inner.left() + xs[static_cast<size_t>(i)], baseline, QString(text[i]));
    }
    // Turned off so the markers drawn next are not cut to the text clip.
    painter.setClipping(false);
  }

  if (bar.HasMarkers) {
    // Markers are drawn last, over fill and text, centred on their positions and clamped so a
    // marker at 0 or at the full width still lies wholly inside the frame.
    for (int at : {bar.LeftMarker, bar.RightMarker}) {
      int x = inner.left() + at - kMarkerWidth / 2;
      x = std::clamp(x, inner.left(), inner.right() - kMarkerWidth + 1);
      painter.fillRect(QRect(x, inner.top(), kMarkerWidth, inner.height()), kMarker);
    }
  }
}

// --- StatusWindow -------------------------------------------------------------

StatusWindow::StatusWindow(App& app, Host& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      app_(app),
      host_(host) {
  setObjectName("frmStatus");
  setWindowTitle("Status");

  auto* grid = new QGridLayout;
  lblCaption_ = NewLabel(this, "lblCaption");
  lblAction_ = NewLabel(this, "Action");
  lblFileCaption_ = NewLabel(this, "lblFileCaption", "File:");
  lblFile_ = NewLabel(this, "File");
  lblRoutineCaption_ = NewLabel(this, "lblRoutineCaption");
  lblRoutine_ = NewLabel(this, "Routine");
  lblComplete_ = NewLabel(this, "Complete");
  progress_ = new ProgressStrip(this);
  progress_->setObjectName("Progress");
  // Ignored horizontal policy with a 1-pixel minimum lets long action, file or routine text be cut
  // off instead of widening the window.
  for (QLabel* text : {lblAction_, lblFile_, lblRoutine_}) {
    text->setMinimumWidth(1);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  // Clicks on the action label reach eventFilter.
  lblAction_->installEventFilter(this);
  lblComplete_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for "Resuming" plus 4 pixels; the lower grid copies this width to its first column
  // so both halves line up.
  lblComplete_->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("Resuming") + 4);
  grid->addWidget(lblCaption_, 0, 0);
  grid->addWidget(lblAction_, 0, 1);
  grid->addWidget(lblFileCaption_, 1, 0);
  grid->addWidget(lblFile_, 1, 1);
  grid->addWidget(lblRoutineCaption_, 2, 0);
  grid->addWidget(lblRoutine_, 2, 1);
  grid->addWidget(lblComplete_, 3, 0);
  grid->addWidget(progress_, 3, 1);
  grid->setColumnStretch(1, 1);

  lower_ = new QWidget(this);
  auto* lower_grid = new QGridLayout(lower_);
  lower_grid->setContentsMargins(0, 0, 0, 0);
  lblAComplete_ = NewLabel(lower_, "AComplete");
  lblAComplete_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblAComplete_->setMinimumWidth(lblComplete_->minimumWidth());
  aprogress_ = new ProgressStrip(lower_);
  aprogress_->setObjectName("AProgress");
  lblMemoryCaption_ = NewLabel(lower_, "lblMemoryCaption");
  lblMemoryCaption_->installEventFilter(this);
  lblMemory1_ = NewLabel(lower_, "Memory1");
  lblMemory2_ = NewLabel(lower_, "Memory2");
  lblDiskCaption_ = NewLabel(lower_, "lblDiskCaption");
  lblDisk1_ = NewLabel(lower_, "Disk1");
  lblDisk2_ = NewLabel(lower_, "Disk2");
  lblTimeCaption_ = NewLabel(lower_, "lblTimeCaption");
  lblTime_ = NewLabel(lower_, "Time");
  for (QLabel* figure : {lblMemory2_, lblDisk2_}) figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lower_grid->addWidget(lblAComplete_, 0, 0);
  lower_grid->addWidget(aprogress_, 0, 1, 1, 2);
  lower_grid->addWidget(lblMemoryCaption_, 1, 0);
  lower_grid->addWidget(lblMemory1_, 1, 1);
  lower_grid->addWidget(lblMemory2_, 1, 2);
  lower_grid->addWidget(lblDiskCaption_, 2, 0);
  lower_grid->addWidget(lblDisk1_, 2, 1);
  lower_grid->addWidget(lblDisk2_, 2, 2);
  lower_grid->addWidget(lblTimeCaption_, 3, 0);
  lower_grid->addWidget(lblTime_, 3, 1, 1, 2);
  lower_grid->setColumnMinimumWidth(0, lblComplete_->minimumWidth());
  lower_grid->setColumnStretch(1, 1);
  lower_grid->setColumnStretch(2, 1);

  cmdIdle_ = new QPushButton("&Idle", lower_);
  cmdIdle_->setObjectName("cmdIdle");
  cmdCancel_ = new QPushButton("&Cancel", lower_);
  cmdCancel_->setObjectName("cmdCancel");
  cmdHelp_ = new QPushButton("&Help", lower_);
  cmdHelp_->setObjectName("cmdHelp");
  // With auto-default off, Enter does not press any of these buttons.
  for (QPushButton* button : {cmdIdle_, cmdCancel_, cmdHelp_}) button->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdIdle_);
  buttons->addWidget(cmdCancel_);
  buttons->addWidget(cmdHelp_);
  lower_grid->addLayout(buttons, 4, 0, 1, 3);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lower_);
  layout->addStretch(1);
  // The shrunk window is lower than the lines above the bar want.
  layout->setSizeConstraint(QLayout::SetNoConstraint);

  // Both sources read app_.status when the strip paints, so the update() calls in refresh() redraw
  // them from the latest state.
  progress_->setSource([this](int width) { return PassBarLayout(app_.status, width); });
  aprogress_->setSource([this](int width) {
    return OverallBarLayout(app_.CurrentProjectName, app_.status.AComplete, width);
  });

  connect(cmdIdle_, &QPushButton::clicked, this, &StatusWindow::onIdle);
  connect(cmdCancel_, &QPushButton::clicked, this, &StatusWindow::onCancel);
  connect(cmdHelp_, &QPushButton::clicked, this, &StatusWindow::onHelp);
  connect(&timer_, &QTimer::timeout, this, &StatusWindow::tick);

  // Width comes from kDesignWidth converted at the screen's horizontal DPI, and height from the
  // size hint. refresh() may already show the window.
  resize(TwipsToPixels(kDesignWidth, DpiOf(screen()).X), sizeHint().height());
  refresh();

  // Registration happens only when the host is a HostWindows; the destructor unregisters only if
  // this window is still the registered one.
  if (auto* windows = dynamic_cast<HostWindows*>(&host_)) windows->attachStatusWindow(this);
}

StatusWindow::~StatusWindow() {
  timer_.stop();
  if (auto* windows = dynamic_cast<HostWindows*>(&host_); windows != nullptr && windows->statusWindow() == this)
    windows->attachStatusWindow(nullptr);
}

void StatusWindow::fieldChanged(StatusField field, const std::string& text) {
  // For AComplete these two texts are commands, not display text; refresh() still runs afterwards
  // and also puts the text into lblAComplete_.
  if (field == StatusField::AComplete && text == "shrink") {
    shrink();
  } else if (field == StatusField::AComplete && text == "restore") {
    restorePlace();
  }
  refresh();
}

void StatusWindow::tick() {
  // Read before StatusTick runs; while minimized, the icon alternates with TickToggle, and
  // changeEvent clears it once the window is no longer minimized.
  bool minimized = isMinimized();
  StatusTick(app_, host_, meters_, minimized);
  if (minimized) setWindowIcon(BlinkIcon(app_.status.TickToggle));
  refresh();
}

void StatusWindow::refresh() {
  const StatusState& s = app_.status;
  lblCaption_->setText(ToQString(s.LabelCaption));
  lblAction_->setText(ToQString(s.Action));
  lblFile_->setText(ToQString(s.File));
  lblRoutineCaption_->setText(ToQString(s.RoutineCaption));
  lblRoutine_->setText(ToQString(s.Routine));
  lblComplete_->setText(ToQString(s.Complete));
  lblComplete_->setVisible(s.ShowPassProgress);
  progress_->setVisible(s.ShowPassProgress);
  lblAComplete_->setText(ToQString(s.AComplete));
  lblAComplete_->setVisible(s.ShowOverall);
  aprogress_->setVisible(s.ShowOverall);
  lblMemoryCaption_->setText(s.ShowMemory ? "Memory" : "");
  lblDiskCaption_->setText(s.ShowDisk ? "Disk" : "");
  lblTimeCaption_->setText(s.ShowTime ? "Time" : "");
  lblMemory1_->setText(ToQString(s.Memory1));
  lblMemory2_->setText(ToQString(s.Memory2));
  lblDisk1_->setText(ToQString(s.Disk1));
  lblDisk2_->setText(ToQString(s.Disk2));
  lblTime_->setText(ToQString(s.Time));
  progress_->update();
  aprogress_->update();

  StatusButtons enabled = StatusButtonsOf(app_);
  cmdIdle_->setText(s.Idle ? "&Resume" : "&Idle");
  cmdIdle_->setEnabled(enabled.Idle);
  cmdCancel_->setEnabled(enabled.Cancel);
  cmdHelp_->setEnabled(enabled.Help);

  // The timer is restarted only when it is stopped or its interval changed; restarting on every
  // refresh would reset the countdown each time, and frequent refreshes could keep tick from
  // firing.
  if (!s.TimerRunning) {
    timer_.stop();
  } else if (!timer_.isActive() || timer_.interval() != s.TimerInterval) {
    timer_.start(s.TimerInterval);
  }

  // A shrunk window reappears where it is; otherwise it is placed at the opening place. Hiding
  // resets the shrunk state so the next show starts full size.
  if (s.Visible && !isVisible()) {
    if (shrunk_) {
      show();
    } else {
      showAtOpeningPlace();
    }
  } else if (!s.Visible && isVisible()) {
    hide();
    shrunk_ = false;
    setLowerPartVisible(true);
  }
}

void StatusWindow::showAtOpeningPlace() {
  ScreenDpi dpi = DpiOf(screen());
  // The current width is kept, and the height comes from the size hint. StatusOpenPlace works in
  // twips, so sizes are converted to twips and the result back to pixels at this screen's DPI.
  QSize size(width(), sizeHint().height());
  TwipsRect place = StatusOpenPlace(host_.WorkArea(), PixelsToTwips(size.width(), dpi.X),
                                    PixelsToTwips(size.height(), dpi.Y));
  QRect pixels = RectFromTwips(place, dpi);
  resize(size);
  move(pixels.topLeft());
  show();
}

void StatusWindow::shrink() {
  StatusState& s = app_.status;
  ScreenDpi dpi = DpiOf(screen());
  // Only the first shrink records the place, so later shrinks never overwrite it with shrunk
  // geometry; nothing here clears PlaceRemembered.
  if (!s.PlaceRemembered) {
    s.PlaceRemembered = true;
    s.RememberedLeft = PixelsToTwips(x(), dpi.X);
    s.RememberedTop = PixelsToTwips(y(), dpi.Y);
    s.RememberedHeight = PixelsToTwips(height(), dpi.Y);
  }
  bool shown = isVisible();
  // The window is hidden while it is moved and resized, and shown again only if it was visible
  // before or the status wants it visible.
  hide();
  shrunk_ = true;
  setLowerPartVisible(false);
  QRect place = RectFromTwips(StatusShrunkPlace(host_.WorkArea(), PixelsToTwips(width(), dpi.X)), dpi);
  move(place.topLeft());
  resize(place.size());
  if (shown || s.Visible) show();
}

void StatusWindow::restorePlace() {
  const StatusState& s = app_.status;
  bool shown = isVisible();
  hide();
  shrunk_ = false;
  setLowerPartVisible(true);
  // The remembered left, top and height are restored, and the current width is kept; with nothing
  // remembered, only the layout changes back.
  if (s.PlaceRemembered) {
    ScreenDpi dpi = DpiOf(screen());
    move(TwipsToPixels(s.RememberedLeft, dpi.X), TwipsToPixels(s.RememberedTop, dpi.Y));
    resize(width(), TwipsToPixels(s.RememberedHeight, dpi.Y));
  }
  if (shown || s.Visible) show();
}

void StatusWindow::setLowerPartVisible(bool visible) {
  lower_->setVisible(visible);
  lblRoutineCaption_->setVisible(visible);
  lblRoutine_->setVisible(visible);
}

void StatusWindow::onIdle() {
  // Entering idle holds here until Resume (or Cancel) ends it; the pointer
  // is the normal one meanwhile and goes back to the pass's afterwards.
  bool entering = !app_.status.Idle;
  // The override is pushed only when entering idle and popped after ToggleIdle returns, so pushes
  // and pops stay paired.
  if (entering) QApplication::setOverrideCursor(Qt::ArrowCursor);
  ToggleIdle(app_, host_);
  if (entering) QApplication::restoreOverrideCursor();
  refresh();
}

void StatusWindow::onCancel() {
  // Checked here because Escape and a click on the memory caption reach this handler without going
  // through the button's enabled state.
  if (!StatusButtonsOf(app_).Cancel) return;
  AskCancel(app_, host_);
  refresh();
}

// HelpDir and the file name are joined as they are, with no separator added.
void StatusWindow::onHelp() { host_.ShowHelp(app_.HelpDir + kHelpFile, 0); }

void StatusWindow::keyPressEvent(QKeyEvent* event) {
  // Only a plain Escape acts as Cancel; other keys, and Escape with modifiers, go to the base
  // class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    onCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void StatusWindow::changeEvent(QEvent* event) {
  // Drops the blinking icon once the window leaves the minimized state.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) setWindowIcon(QIcon());
  QWidget::changeEvent(event);
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // A press on the memory caption acts as Cancel, and a press on the action label while idle
    // minimizes the window; both presses are consumed, and all other events pass through.
    if (watched == lblMemoryCaption_) {
      onCancel();
      return true;
    }
    if (watched == lblAction_ && app_.status.Idle) {
      showMinimized();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void StatusWindow::closeEvent(QCloseEvent* event) {
  // The window goes with the run, not with the window manager's close.
  if (app_.status.Visible) {
    // Close requests are refused while the status says visible; once the run clears Visible,
    // closing proceeds normally.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace tlx
