#include "ui/qt/program_start.h"

#include <QApplication>
#include <QWindow>
#include <memory>

#include "app/http_page_source.h"
#include "app/settings.h"
#include "build_settings.h"
#include "platform/apartment.h"
#include "platform/program_dir.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/main_window.h"
#include "ui/qt/message_box.h"

namespace velunar {
namespace {

// Holds the UI thread in the apartment the regular-expression objects rely on.
class ApartmentScope {
 public:
  ApartmentScope() { platform::EnterApartment(); }
  ~ApartmentScope() { platform::LeaveApartment(); }
  ApartmentScope(const ApartmentScope&) = delete;
  ApartmentScope& operator=(const ApartmentScope&) = delete;
};

}  // namespace

int ProgramStart(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(AppIcon());
  // Lets the desktop match the window to the installed entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(build::kAppId));
  ApartmentScope apartment;

  const std::string programDir = platform::ProgramDir();
  platform::MakeCurrentDirectory(programDir);
  Settings settings = Settings::ForBuild(programDir);
  HttpPageSource pages(settings.timeouts);

  MainWindow window(std::move(settings), pages);
  window.winId();
  if (window.windowHandle() == nullptr || window.windowHandle()->handle() == nullptr) {
    ShowMessageBox(QStringLiteral("无法创建主窗口，程序将退出。"));
    return -1;
  }
  window.show();
  window.activateWindow();
  QApplication::exec();
  return 0;
}

}  // namespace velunar
