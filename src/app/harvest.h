#pragma once

#include <functional>
#include <string>

#include "app/mention_index.h"
#include "base/types.h"
#include "platform/http_client.h"

namespace velunar {

// What a harvest needs of the window and of the user. The window implements it; tests
// implement it without one.
class HarvestUi {
 public:
  virtual ~HarvestUi() = default;
  // Modal integer input box with `prompt` and `title`; gives `target` back unchanged when
  // the box is cancelled.
  virtual int AskInteger(const Text& prompt, const Text& title, int target) = 0;
  virtual void ShowMessage(const Text& text) = 0;
  virtual Text ForumName() = 0;
  // The whole results box, line breaks as CR LF.
  virtual Text Results() = 0;
  virtual void AppendResults(const Text& text) = 0;
  // The box as Results() gives it, indexed, from a UI that sees every change of its box
  // and keeps the index up to date across pages; null when it keeps none, and the
  // harvest then reads Results() for every page. Valid until the UI next runs.
  virtual MentionIndex* KeptMentions() { return nullptr; }
  virtual void SetProgress(const Text& caption) = 0;
  // Lets pending window input through; false once the window is gone.
  virtual bool HandlePendingInput() = 0;
  // Runs while a request is in flight (repaint, no input); false once the window is gone.
  virtual bool KeepWaiting() = 0;
};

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

// The Extract command from the input boxes to the last page.
void RunHarvest(HarvestUi& ui, PageSource& pages, const HarvestParams& params);

}  // namespace velunar
