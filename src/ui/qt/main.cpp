/*
 * Passes the command line to ProgramStart, whose result becomes the exit code.
 */
#include "ui/qt/program_start.h"

int main(int argc, char** argv) {
  return velunar::ProgramStart(argc, argv);
}
