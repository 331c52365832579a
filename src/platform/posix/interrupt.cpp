#include "platform/interrupt.h"

#include <signal.h>

namespace velunar::platform {
namespace {

volatile sig_atomic_t caught = 0;  // how often, up to a limit that keeps it in range
struct sigaction before {};

void Note(int) {
  if (caught < 1000) caught = caught + 1;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  caught = 0;
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  // Calls that the signal breaks into go on: the request in flight ends as it would.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &before);
}

InterruptCatcher::~InterruptCatcher() {
  ::sigaction(SIGINT, &before, nullptr);
}

int InterruptCatcher::Count() const {
  return caught;
}

}  // namespace velunar::platform
