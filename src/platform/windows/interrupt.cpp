#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>

namespace velunar::platform {
namespace {

std::atomic<bool> caught{false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI Note(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      caught = true;
      return TRUE;
    default:
      // Closing the console, logging off, shutting down: the system ends the process
      // once the handler returns, so there is no later point to stop at.
      return FALSE;
  }
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  caught = false;
  SetConsoleCtrlHandler(Note, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
  SetConsoleCtrlHandler(Note, FALSE);
}

bool InterruptCatcher::Caught() const {
  return caught;
}

}  // namespace velunar::platform
