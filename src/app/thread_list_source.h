#pragma once

#include <chrono>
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

// Why an answer came to its outcome, where the outcome alone does not tell the user enough.
enum class AnswerReason {
  kNone,
  kNoSuchForum,    // kEndOfList: the forum says it has no such forum
  kNoThreads,      // kEndOfList on the list's first page: no thread at all
  kEmptyButMore,   // kUnreadable: an empty page, although more are said to follow
  kUnknownLayout,  // kUnreadable: a layout the program cannot read names from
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
  AnswerReason reason = AnswerReason::kNone;
  // kNames: the source says no page follows this one.
  bool lastPage = false;
};

// One page of a run, as every source needs it.
struct PageQuery {
  std::string forumUtf8;     // 编辑框1 as typed, in UTF-8
  std::string encodedForum;  // the same, percent-encoded
  int runStart = 0;          // the start value the run began with
  int start = 0;             // the web page's pn for this page
  int pageOfRun = 0;         // from 0
};

// How a source waits, as the run it serves lets it: the front end goes on meanwhile.
struct SourceWaits {
  // Runs while a request is in flight; false: abandon it, the run is ending.
  std::function<bool()> keepWaiting;
  // Waits until the given time before a request; false: send nothing more, the run is
  // ending.
  std::function<bool(std::chrono::steady_clock::time_point)> until;
};

// One place the thread list of a page can come from (the forum's web page, its client
// API, its mobile-web JSON call). Each lives in a file of its own; the harvest asks them
// in turn.
class ThreadListSource {
 public:
  virtual ~ThreadListSource() = default;
  virtual SourceAnswer Ask(const PageQuery& query, const SourceWaits& waits) = 0;
};

}  // namespace velunar
