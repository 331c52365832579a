#pragma once

#include "app/http_client_transport.h"
#include "app/settings.h"
#include "base/types.h"

namespace velunar {

// What the program holds for its life, whichever window it shows: the UI thread in the
// apartment the regular-expression objects rely on, the program directory as the current
// directory, the settings of the build and one HTTP client. Made on the UI thread once the
// toolkit is up, before the window.
class ProgramSession {
 public:
  ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  const Settings& settings() const { return settings_; }
  Transport& transport() { return transport_; }

 private:
  // Enters the apartment before the rest is made, and leaves it after the rest is gone.
  struct Apartment {
    Apartment();
    ~Apartment();
  };

  Apartment apartment_;
  Settings settings_;
  HttpClientTransport transport_;
};

// Shown when the main window cannot be made; the program then exits with
// kWindowFailedExitCode.
Text WindowFailedMessage();
inline constexpr int kWindowFailedExitCode = -1;

}  // namespace velunar
