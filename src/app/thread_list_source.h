#pragma once

#include <functional>
#include <string>

#include "base/types.h"
#include "platform/http_client.h"

namespace velunar {

// What one source's answer for one page came to.
enum class PageOutcome {
  kNames,       // the page's thread authors
  kEndOfList,   // the forum has no threads there
  kRefused,     // the forum asks for a security check
  kUnreadable,  // an answer the program does not understand
  kNetwork,     // no whole answer arrived
};

struct SourceAnswer {
  PageOutcome outcome = PageOutcome::kUnreadable;
  // kNames: one text a thread, in list order, in the program's code page, as the thread
  // list gives it (untrimmed; may be empty).
  TextArray names;
  // kUnreadable: the forum's own error message, when it gave one (program text).
  Text forumMessage;
  // kNetwork: why.
  platform::HttpFailure failure = platform::HttpFailure::kNone;
};

// One page of a run, as every source needs it.
struct PageQuery {
  std::string forumUtf8;     // 编辑框1 as typed, in UTF-8
  std::string encodedForum;  // the same, percent-encoded
  int runStart = 0;          // the start value the run began with
  int start = 0;             // the web page's pn for this page
  int pageOfRun = 0;         // from 0
};

// One place the thread list of a page can come from (the forum's web page, its client
// API). Each lives in a file of its own; the harvest asks them in turn.
class ThreadListSource {
 public:
  virtual ~ThreadListSource() = default;
  virtual SourceAnswer Ask(const PageQuery& query, const std::function<bool()>& keepWaiting) = 0;
};

}  // namespace velunar
