#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>

namespace velunar::platform {
namespace {

std::atomic<int> caught{0};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI Note(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ++caught;
      return TRUE;
    default:
      // Closing the console, logging off, shutting down: the system ends the process
      // once the handler returns, so there is no later point to stop at.
      return FALSE;
  }
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  caught = 0;
  SetConsoleCtrlHandler(Note, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
  SetConsoleCtrlHandler(Note, FALSE);
}

int InterruptCatcher::Count() const {
  return caught;
}

}  // namespace velunar::platform
