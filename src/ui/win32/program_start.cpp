#include "ui/win32/program_start.h"

#include <commctrl.h>
#include <windows.h>

#include "app/http_page_source.h"
#include "app/settings.h"
#include "platform/apartment.h"
#include "platform/program_dir.h"
#include "ui/win32/main_window.h"

namespace velunar::win32 {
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

int ProgramStart() {
  const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  ApartmentScope apartment;

  const std::string programDir = platform::ProgramDir();
  platform::MakeCurrentDirectory(programDir);
  Settings settings = Settings::ForBuild(programDir);
  HttpPageSource pages(settings.timeouts);

  MainWindow window(std::move(settings), pages);
  if (window.Handle() == nullptr) {
    MessageBoxW(nullptr, L"无法创建主窗口，程序将退出。", L"信息：", MB_OK | MB_ICONERROR);
    return -1;
  }
  window.QuitWhenClosed();
  window.Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace velunar::win32
