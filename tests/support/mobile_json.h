#pragma once

// Answers of the forum's mobile-web JSON call, written out as text so that tests do not
// make their inputs with the code they test.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunar::test::json {

// `text` as a JSON string: quotes, backslashes and control characters escaped.
inline std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

struct Author {
  std::string name;
  std::optional<std::string> nameShow = std::nullopt;  // none: the field is left out
};

// A thread as the call lists it, with the fields beside the author that the program
// does not read.
inline std::string Thread(const Author& author, int id = 1) {
  std::string user = "{\"id\":1001,\"name\":" + Quoted(author.name);
  if (author.nameShow) user += ",\"name_show\":" + Quoted(*author.nameShow);
  user += ",\"portrait\":\"tb.1.abcd\",\"show_nickname\":\"\"}";
  return "{\"tid\":" + std::to_string(id) + ",\"id\":" + std::to_string(id) +
         ",\"title\":\"标题 \\\"引号\\\"\",\"is_top\":0,\"reply_num\":3,"
         "\"last_time_int\":1767225600,\"author\":" +
         user + "}";
}

// A whole answer: error_code 0 and a data part with `threads` (each as Thread gives it),
// the forum (or null) and the page part.
inline std::string Answer(const std::vector<std::string>& threads, std::optional<int> hasMore = 1,
                          bool forum = true) {
  std::string list;
  for (const std::string& thread : threads) list += (list.empty() ? "" : ",") + thread;
  std::string data = std::string("{\"forum\":") +
                     (forum ? "{\"id\":707597,\"name\":\"abc\"}" : "null") + ",\"thread_list\":[" +
                     list + "]";
  if (hasMore) {
    data += ",\"page\":{\"current_page\":1,\"has_more\":" + std::to_string(*hasMore) +
            ",\"total_num\":100,\"total_page\":2}";
  }
  return "{\"error_code\":0,\"error_msg\":\"success\",\"data\":" + data + "}}";
}

// An answer whose threads' authors show these names.
inline std::string Names(const std::vector<std::string>& names, std::optional<int> hasMore = 1) {
  std::vector<std::string> threads;
  for (const std::string& name : names) threads.push_back(Thread({"acct", name}));
  return Answer(threads, hasMore);
}

}  // namespace velunar::test::json
