// For the window tests: acting on a modal dialog once it is shown.
//
// A modal dialog's exec() runs until the dialog closes, so a test that
// calls what opens one cannot drive it afterwards. OnNextDialog schedules
// the driving instead: as soon as a visible modal widget of type D is
// active, action runs on it (once).
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace tlx::test {

template <typename D>
void OnNextDialog(std::function<void(D*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

}  // namespace tlx::test
