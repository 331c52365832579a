#pragma once

// Thread-list pages and raw HTTP responses as the end-to-end harvest tests serve them.

#include <string>
#include <vector>

#include "base/charset.h"

namespace velunar::test {

inline std::string ToProgram(const std::string& utf8) {
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

// UTF-8 as the system gives a name (a file's, an argument) to the program: unchanged on
// Linux; on Windows, where the W functions' UTF-16 becomes program text, in the program's
// code page.
inline std::string SystemName(const std::string& utf8) {
#ifdef _WIN32
  return ToProgram(utf8);
#else
  return utf8;
#endif
}

// Author markers as a thread-list page carries them, one a line.
inline std::string AuthorLines(const std::vector<std::string>& names) {
  std::string lines;
  for (const auto& name : names) {
    lines += "<span class=\"tb_icon_author\" title=\"主题作者:" + name + "\" data-field=\"x\">\n";
  }
  return lines;
}

inline std::string AuthorsPage(const std::vector<std::string>& names) {
  return "<html><body><code><!--\n" + AuthorLines(names) + "--></code></body></html>\n";
}

inline const char* const kUtf8Html = "text/html; charset=utf-8";

// The forum's security-check page, as it answers a request it does not let through.
inline const char* const kSecurityCheckPage =
    "<!DOCTYPE html><html><head><title>百度安全验证</title></head><body>网络不给力，请稍后重试"
    "</body></html>";

inline std::string ResponseHead(std::size_t length, const std::string& type = kUtf8Html) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

inline std::string HttpResponse(const std::string& body, const std::string& type = kUtf8Html) {
  return ResponseHead(body.size(), type) + body;
}

// The client API's address in tests that do not serve it: a closed loopback port, so that
// asking it fails at once and never leaves the machine.
inline const char* const kClosedClientApiUrl = "http://127.0.0.1:9/c/f/frs/page?cmd=301001";

inline std::string Host(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

}  // namespace velunar::test
