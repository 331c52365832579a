#pragma once

namespace velunar {

// Runs the program: the window until it is closed. Returns the process exit code, 0 after
// a normal close and -1 when the window cannot be made.
int ProgramStart(int argc, char** argv);

}  // namespace velunar
