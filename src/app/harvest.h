#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/mention_index.h"
#include "app/thread_list_source.h"
#include "app/transport.h"
#include "base/types.h"

namespace velunar {

struct HarvestParams {
  std::string forumHost;
  std::string clientApiUrl;
  int threadsPerPage = 50;
};

// The sources a page is asked from, in order: the forum's web page, then its client API.
std::vector<std::unique_ptr<ThreadListSource>> ThreadListSources(Transport& transport,
                                                                 const HarvestParams& params);

// The Extract command from the input boxes to the last page, for one front end. It keeps
// the results box with its mentions indexed across pages and runs, so that a long harvest
// neither reads nor rescans the whole box for every page; the front end's edit count tells
// when the user has changed the box and the copy must be read anew. A run started from
// within another (between its pages) shares the copy.
//
// Each page is asked from the sources in turn, skipping any that refused earlier in the
// run, until one gives names or the end of the list. A network failure lets the run go
// on; a page that no source could give for any other reason stops it, and so does the end
// of the list. A run where some page gave no names ends with a message that says why.
class Harvester {
 public:
  // `ui` and `transport` must outlive the harvester.
  Harvester(FrontEnd& ui, Transport& transport, const HarvestParams& params)
      : Harvester(ui, ThreadListSources(transport, params), params.threadsPerPage) {}
  Harvester(FrontEnd& ui, std::vector<std::unique_ptr<ThreadListSource>> sources,
            int threadsPerPage)
      : ui_(ui), sources_(std::move(sources)), threadsPerPage_(threadsPerPage) {}

  void Run();
  // Ends every running run at once (no further request, no further call on the front
  // end) and keeps later ones from starting: the window is going away.
  void Stop() { stopped_ = true; }

 private:
  // The box as Results() would give it now, indexed.
  MentionIndex& KeptBox();
  void AppendNames(const TextArray& names);
  bool HandlePendingInput() { return !stopped_ && ui_.HandlePendingInput() && !stopped_; }
  bool KeepWaiting() { return !stopped_ && ui_.KeepWaiting() && !stopped_; }

  FrontEnd& ui_;
  std::vector<std::unique_ptr<ThreadListSource>> sources_;
  int threadsPerPage_;
  std::optional<MentionIndex> kept_;
  std::uint64_t keptAtEditCount_ = 0;
  bool stopped_ = false;
};

}  // namespace velunar
