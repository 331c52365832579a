// Preloaded into the real program (LD_PRELOAD) by the start-up figure. Qt's widgets hand
// every finished paint of a window to QBackingStore::flush in the GUI library; this
// definition comes first in the lookup, so the first paint lands here. It writes the time
// (CLOCK_MONOTONIC, nanoseconds) to the descriptor named by VELUNAR_PAINT_FD and ends the
// process at once, so that nothing after the first paint is timed or run.

#include <unistd.h>

#include <QBackingStore>
#include <cstdio>
#include <cstdlib>
#include <ctime>

void QBackingStore::flush(const QRegion&, QWindow*, const QPoint&) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* fd = std::getenv("VELUNAR_PAINT_FD")) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    if (write(std::atoi(fd), line, static_cast<std::size_t>(n)) != n) _exit(2);
  }
  _exit(0);
}
