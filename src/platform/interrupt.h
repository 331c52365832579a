#pragma once

namespace velunar::platform {

// While one lives, the user's interrupt (Ctrl+C; on Windows also Ctrl+Break) no longer
// ends the process but is noted, so that the program can stop at a
// point of its choosing. The system's own handling is back once it is gone. One at a time.
class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // How often the user has interrupted since this catcher was made.
  int Count() const;
};

}  // namespace velunar::platform
