/*
 * Sets up what the program needs before its window: the current directory, the build's settings
 * and an HTTP client, inside an entered apartment.
 */
#include "app/program.h"

#include <string>

#include "app/program_text.h"
#include "platform/apartment.h"
#include "platform/program_dir.h"

namespace velunar {
namespace {

Settings SettingsForTheProgramDirectory() {
  const std::string programDir = platform::ProgramDir();
  platform::MakeCurrentDirectory(programDir);
  return Settings::ForBuild(programDir);
}

}  // namespace

ProgramSession::Apartment::Apartment() {
  platform::EnterApartment();
}

ProgramSession::Apartment::~Apartment() {
  platform::LeaveApartment();
}

// Members are made in declaration order, so `settings_` is complete when `transport_` reads its
// time-outs.
ProgramSession::ProgramSession()
    : settings_(SettingsForTheProgramDirectory()), transport_(settings_.timeouts) {}

Text WindowFailedMessage() {
  return ProgramText("无法创建主窗口，程序将退出。");
}

}  // namespace velunar
