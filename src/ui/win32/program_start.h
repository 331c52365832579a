#pragma once

namespace velunar::win32 {

// Runs the program: the window and its message loop. Gives the exit code, 0 after the
// window has been closed and -1 when it could not be made.
int ProgramStart();

}  // namespace velunar::win32
