// The Status window: what a long pass is doing, shown while it runs.
//
// Lines for the action, the file and the routine; the pass percentage with
// its bar and the run percentage with its bar; the free memory and disk
// space with how much of each the run has used, and the elapsed time; the
// Idle, Cancel and Help buttons. Everything shown is read from the status
// state of the core (app/status.h), which the passes change through its
// procedures; the Qt host hands every field it receives to fieldChanged,
// and the window then follows the state: it shows or hides itself with
// StatusState::Visible, runs its timer as the state says, and carries out
// the "shrink" and "restore" commands.
//
// The bars are drawn by the core's layout rules (PassBarLayout,
// OverallBarLayout): filled spans in navy on white, markers in dark red, the
// text spread out letter by letter between the markers (and cut at them when
// it does not fit), white where it crosses a filled span.
//
// The buttons work only when the passes yield (Yield on); Help only when the
// help file is there. Escape, the Cancel button and a click on the "Memory"
// caption ask to cancel. While idle, a click on the action line minimizes
// the window; minimized, its icon blinks with the timer.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/app_state.h"
#include "app/status.h"

class QLabel;
class QPushButton;

namespace tlx {

// A progress bar drawn from a BarLayout, which its source computes for the
// bar's drawing width (inside a one-pixel frame) each time it is painted.
class ProgressStrip : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kBackground{255, 255, 255};
  static inline const QColor kFill{0, 0, 128};
  static inline const QColor kMarker{160, 0, 0};
  static constexpr int kMarkerWidth = 3;

  using Source = std::function<BarLayout(int width)>;

  explicit ProgressStrip(QWidget* parent = nullptr);
  void setSource(Source source) { source_ = std::move(source); }
  // The layout as painted now.
  BarLayout currentBar() const;
  int barWidth() const { return width() > 2 ? width() - 2 : 0; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Source source_;
};

class StatusWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window, hidden. A Qt host gets it attached, so that every
  // status field reaches it, until the window goes.
  StatusWindow(App& app, Host& host, QWidget* parent = nullptr);
  ~StatusWindow() override;

  // A field of the status state was set (or a command sent as AComplete).
  void fieldChanged(StatusField field, const std::string& text);
  // One tick of the timer, as the timer runs it.
  void tick();
  // The figures' sources (tests give fixed ones).
  void setMeters(const StatusMeters& meters) { meters_ = meters; }

  QLabel* actionLabel() const { return lblAction_; }
  QLabel* fileLabel() const { return lblFile_; }
  QLabel* routineLabel() const { return lblRoutine_; }
  QLabel* routineCaption() const { return lblRoutineCaption_; }
  QLabel* completeLabel() const { return lblComplete_; }
  QLabel* acompleteLabel() const { return lblAComplete_; }
  QLabel* memoryCaption() const { return lblMemoryCaption_; }
  QLabel* memoryUsedLabel() const { return lblMemory1_; }
  QLabel* memoryFreeLabel() const { return lblMemory2_; }
  QLabel* diskUsedLabel() const { return lblDisk1_; }
  QLabel* diskFreeLabel() const { return lblDisk2_; }
  QLabel* timeLabel() const { return lblTime_; }
  ProgressStrip* passBar() const { return progress_; }
  ProgressStrip* overallBar() const { return aprogress_; }
  QPushButton* idleButton() const { return cmdIdle_; }
  QPushButton* cancelButton() const { return cmdCancel_; }
  QPushButton* helpButton() const { return cmdHelp_; }
  const QTimer& timer() const { return timer_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();  // labels, bars, buttons, timer and visibility from the state
  void showAtOpeningPlace();
  void shrink();
  void restorePlace();
  void setLowerPartVisible(bool visible);
  void onIdle();
  void onCancel();
  void onHelp();

  App& app_;
  Host& host_;
  StatusMeters meters_;
  QTimer timer_;
  bool shrunk_ = false;

  QLabel* lblCaption_ = nullptr;
  QLabel* lblAction_ = nullptr;
  QLabel* lblFileCaption_ = nullptr;
  QLabel* lblFile_ = nullptr;
  QLabel* lblRoutineCaption_ = nullptr;
  QLabel* lblRoutine_ = nullptr;
  QLabel* lblComplete_ = nullptr;
  ProgressStrip* progress_ = nullptr;
  QLabel* lblAComplete_ = nullptr;
  ProgressStrip* aprogress_ = nullptr;
  QLabel* lblMemoryCaption_ = nullptr;
  QLabel* lblMemory1_ = nullptr;
  QLabel* lblMemory2_ = nullptr;
  QLabel* lblDiskCaption_ = nullptr;
  QLabel* lblDisk1_ = nullptr;
  QLabel* lblDisk2_ = nullptr;
  QLabel* lblTimeCaption_ = nullptr;
  QLabel* lblTime_ = nullptr;
  QWidget* lower_ = nullptr;  // everything below the pass bar, hidden while shrunk
  QPushButton* cmdIdle_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
};

}  // namespace tlx
