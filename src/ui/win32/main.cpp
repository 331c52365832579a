/*
 * Starts the program through ProgramStart, whose result becomes the exit code.
 */
#include <windows.h>

#include "ui/win32/program_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return velunar::win32::ProgramStart();
}
