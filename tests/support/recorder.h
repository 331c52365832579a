#pragma once

// A program for the commands that start one (the file manager, the address opener): each
// start appends a line to its log, every argument in []. On Linux it is a shell script; on
// Windows the test child program (VELUNAR_TEST_CHILD) in its "append" mode.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace velunar::test {

class Recorder {
 public:
  // Keeps its script (on Linux) at `path` and its log at `path` + ".log".
  explicit Recorder(std::string path) : path_(std::move(path)), log_(path_ + ".log") {
#ifndef _WIN32
    WriteScript(path_,
                "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$0.log\"; echo >> \"$0.log\"");
#endif
  }

  // What starts it; the program adds its own arguments.
  std::vector<std::string> Command() const {
#ifdef _WIN32
    return {VELUNAR_TEST_CHILD, "append", log_};
#else
    return {path_};
#endif
  }

  // The starts logged, waiting (bounded) until there are at least `count`.
  std::vector<std::string> Starts(std::size_t count) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
      lines.clear();
      const std::string log = ReadBytes(log_);
      std::size_t start = 0;
      for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(log.substr(start, end - start));
      }
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

 private:
  std::string path_;
  std::string log_;
};

}  // namespace velunar::test
