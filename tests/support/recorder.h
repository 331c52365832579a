#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace velunar::test {

// A script that appends one line per start to "<script>.log": its arguments, each in [].
inline void WriteRecorder(const std::string& path) {
  WriteScript(path,
              "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$0.log\"; echo >> \"$0.log\"");
}

// The lines a recorder has logged, waiting (bounded) until there are at least `count`.
inline std::vector<std::string> RecordedStarts(const std::string& recorder, std::size_t count) {
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    lines.clear();
    const std::string log = ReadBytes(recorder + ".log");
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(log.substr(start, end - start));
    }
    if (lines.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return lines;
}

}  // namespace velunar::test
