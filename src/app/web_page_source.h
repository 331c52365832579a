#pragma once

#include <string>

#include "app/thread_list_source.h"
#include "app/transport.h"

namespace velunar {

// The forum's thread-list web page: GET http://HOST/f?kw=NAME&pn=START, authors after
// the "主题作者:" marker up to the next double quote.
class WebPageSource : public ThreadListSource {
 public:
  // `transport` must outlive the source.
  WebPageSource(Transport& transport, std::string forumHost)
      : transport_(transport), forumHost_(std::move(forumHost)) {}

  SourceAnswer Ask(const PageQuery& query, const SourceWaits& waits) override;

 private:
  Transport& transport_;
  std::string forumHost_;
};

// The outcome of a web page's response: names when it holds at least one author marker
// (whatever its status), refused on the forum's refusal signs, network when no whole
// response arrived, else unreadable. The page never tells the end of the list.
SourceAnswer WebPageAnswer(const platform::HttpResponse& response);

}  // namespace velunar
