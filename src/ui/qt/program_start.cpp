/*
 * Builds the application, the session and the window in that order, then runs the event loop until
 * the program ends. The locals go in reverse order, so the window is gone before the session whose
 * transport it uses.
 */
#include "ui/qt/program_start.h"

#include <QApplication>
#include <QWindow>

#include "app/program.h"
#include "build_settings.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/main_window.h"
#include "ui/qt/message_box.h"
#include "ui/qt/qt_text.h"

namespace velunar {

int ProgramStart(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(AppIcon());
  ProgramSession session;
  // Lets the desktop match the window to the installed entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(build::kAppId));

  MainWindow window(session.settings(), session.transport());
  // Asking for the id makes the native window now, so that a failure is seen below before anything
  // is shown.
  window.winId();
  if (window.windowHandle() == nullptr || window.windowHandle()->handle() == nullptr) {
    ShowMessageBox(ToQString(WindowFailedMessage()));
    return kWindowFailedExitCode;
  }
  window.show();
  window.activateWindow();
  QApplication::exec();
  return 0;
}

}  // namespace velunar
