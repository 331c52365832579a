#include "ui/win32/program_start.h"

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>

#include "app/dialog_texts.h"
#include "app/program.h"
#include "ui/win32/main_window.h"
#include "ui/win32/wide_text.h"

namespace velunar::win32 {

int ProgramStart() {
  const INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  ProgramSession session;

  MainWindow window(session.settings(), session.transport());
  if (window.Handle() == nullptr) {
    MessageBoxW(nullptr, ToWide(WindowFailedMessage()).c_str(), ToWide(kMessageBoxTitle).c_str(),
                MB_OK | MB_TASKMODAL);
    return kWindowFailedExitCode;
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
