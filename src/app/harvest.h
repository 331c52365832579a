#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/front_end.h"
#include "app/mention_index.h"
#include "base/types.h"
#include "platform/http_client.h"

namespace velunar {

// Where pages come from: the HTTP client in the program, anything in tests.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual platform::HttpResponse Get(const std::string& url,
                                     const std::function<bool()>& keepWaiting) = 0;
};

struct HarvestParams {
  std::string forumHost;
  int threadsPerPage = 50;
};

// The Extract command from the input boxes to the last page, for one front end. It keeps
// the results box with its mentions indexed across pages and runs, so that a long harvest
// neither reads nor rescans the whole box for every page; the front end's edit count tells
// when the user has changed the box and the copy must be read anew. A run started from
// within another (between its pages) shares the copy.
class Harvester {
 public:
  // `ui` and `pages` must outlive the harvester.
  Harvester(FrontEnd& ui, PageSource& pages, HarvestParams params)
      : ui_(ui), pages_(pages), params_(std::move(params)) {}

  void Run();
  // Ends every running run at once (no further request, no further call on the front
  // end) and keeps later ones from starting: the window is going away.
  void Stop() { stopped_ = true; }

 private:
  // The box as Results() would give it now, indexed.
  MentionIndex& KeptBox();
  bool HandlePendingInput() { return !stopped_ && ui_.HandlePendingInput() && !stopped_; }
  bool KeepWaiting() { return !stopped_ && ui_.KeepWaiting() && !stopped_; }

  FrontEnd& ui_;
  PageSource& pages_;
  HarvestParams params_;
  std::optional<MentionIndex> kept_;
  std::uint64_t keptAtEditCount_ = 0;
  bool stopped_ = false;
};

}  // namespace velunar
