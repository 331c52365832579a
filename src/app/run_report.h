#pragma once

#include <vector>

#include "app/thread_list_source.h"
#include "base/types.h"

namespace velunar {

// What a run tells the user at its end: for each outcome other than names, which pages
// of the run (counted from 1) and what the user can do about it, and which pages were
// never asked because the run stopped early. A run where every page gave names says
// nothing.
class RunReport {
 public:
  // `runStart`: the start value of the run's first page.
  RunReport(int pageCount, int runStart)
      : pageCount_(pageCount), runStart_(runStart), lastAsked_(pageCount) {}

  // An answer without names for `page`, one call per source asked, in order. Answers
  // for a page that got its names from another source are not added.
  void Add(int page, const SourceAnswer& answer);
  // The run ends after `page`; the pages after it are never asked.
  void EndAfter(int page) { lastAsked_ = page; }
  // `page` gave names and was the list's last.
  void ListEndedAfter(int page) { listEndedAfter_ = page; }

  // True when there is nothing to tell: every page of the run gave names.
  bool EveryPageGaveNames() const { return lines_.empty() && lastAsked_ >= pageCount_; }
  // The message, in the program's code page; empty when every page gave names.
  Text Message() const;

 private:
  struct Line {
    PageOutcome outcome;
    AnswerReason reason;
    platform::HttpFailure failure;
    Text forumMessage;
    std::vector<int> pages;
  };

  int pageCount_;
  int runStart_;
  int lastAsked_;
  int listEndedAfter_ = 0;
  std::vector<Line> lines_;
};

}  // namespace velunar
