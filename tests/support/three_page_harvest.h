#pragma once

// One harvest that the Linux and the Windows window tests both run end to end: three
// thread-list pages over a loopback server, then 保存. Both builds must send the same
// requests and write the same tieba.txt, byte for byte.

#include <string>
#include <vector>

namespace velunar::test {

struct ThreePageHarvest {
  static constexpr const char* kForum = "abc";
  static constexpr const char* kPageCount = "3";
  static constexpr const char* kStart = "0";

  // The author texts of each page, UTF-8, as they stand after the marker's colon.
  static std::vector<std::string> Authors(const std::string& target) {
    if (target.ends_with("pn=0")) return {" A", " B", " C", " D", " E"};
    if (target.ends_with("pn=50")) return {" B", " 音乐", " F"};
    return {" 😀小明", " G", " "};
  }

  // The request heads the server must receive, in order.
  static std::vector<std::string> RequestHeads(const std::string& hostAndPort) {
    std::vector<std::string> heads;
    for (const char* pn : {"0", "50", "100"}) {
      heads.push_back(std::string("GET /f?kw=abc&pn=") + pn + " HTTP/1.0\r\nHost: " + hostAndPort +
                      "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
                      "Accept: */*\r\n\r\n");
    }
    return heads;
  }

  // tieba.txt after the run, in the program's code page (GB18030): the line break after
  // the fourth mention of page 1, the repeated B and the blank name appended nowhere.
  static std::string SavedFile() {
    return " @A @B @C @D\r\n @E @\xD2\xF4\xC0\xD6 @F @\x94\x39\xFC\x36\xD0\xA1\xC3\xF7 @G";
  }
};

}  // namespace velunar::test
