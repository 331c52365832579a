// Started by the Windows process tests as a program with a window would be:
//   test_window_child FILE MS   writes its process id to FILE.pid, waits MS milliseconds,
//                               creates FILE, and only then takes messages (from then on
//                               it is ready for input), for a minute at most

#include <windows.h>

#include <cwchar>
#include <fstream>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 2;
  const std::wstring file = argv[1];
  std::ofstream((file + L".pid").c_str(), std::ios::binary) << GetCurrentProcessId();
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  std::ofstream(file.c_str(), std::ios::binary);
  SetTimer(nullptr, 0, 60'000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) {
    DispatchMessageW(&message);
  }
  return 0;
}
