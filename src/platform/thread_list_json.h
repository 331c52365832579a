#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velunar::platform {

// What the program reads of an answer of the forum's mobile-web JSON call:
// {"error_code", "error_msg", "data": {"forum", "thread_list": [{"author": {"name",
// "name_show"}}], "page": {"has_more"}}}.
struct ThreadListJson {
  // A non-zero error_code, errno or no (a number, or a string that is not "0").
  bool error = false;
  // error_msg, else errmsg; UTF-8, as sent.
  std::string errorMessage;
  // data.forum is null: the forum does not exist.
  bool forumNull = false;
  // One entry a thread of data.thread_list, in list order: its author's name_show, or
  // name where that is empty or not a text; empty when neither names it. UTF-8, as sent.
  std::vector<std::string> authors;
  // data.page.has_more (a number, a truth value or a string of one); absent when the
  // answer has none.
  std::optional<bool> hasMore;

  bool operator==(const ThreadListJson&) const = default;
};

// nullopt when `bytes` is not one JSON object, or a text the program reads in it is not
// UTF-8. Parts of the wrong type are read as absent: a thread_list that is not a list has
// no thread, a name that is not a text names nobody.
std::optional<ThreadListJson> ReadThreadListJson(const std::string& bytes);

}  // namespace velunar::platform
