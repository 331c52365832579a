#pragma once

#include "app/front_end.h"
#include "app/harvest.h"
#include "app/settings.h"
#include "platform/files.h"

namespace velunar {

// The two hyperlink boxes.
enum class Link {
  Contact,  // 超级链接框2
  WebSite,  // 超级链接框1
};

// What each command of the main window does, for any front end: the front end builds the
// controls, forwards their events here and answers the FrontEnd questions.
class MainWindowCommands {
 public:
  // `transport` and `ui` must outlive the commands.
  MainWindowCommands(Settings settings, Transport& transport, FrontEnd& ui);

  // Loads the results file into 编辑框2: as much of it as can be read and shown.
  void OnMainWindowCreated();
  // Once the window is on screen: a results file that could not be read whole is told,
  // with what 保存 will do about it.
  void OnMainWindowShown();
  // 提取: asks the page count and the start value, then harvests the forum that 编辑框1
  // names into 编辑框2.
  void OnExtractClicked();
  // 保存: writes 编辑框2 to the results file, then says how that went; only after a
  // successful save does the file manager open on the directory. A file that was not read
  // whole is first kept under another name beside it; one that changed on disk since it
  // was loaded or saved is replaced only when the user says so.
  void OnSaveClicked();
  // Opens the link's address; true when something took it, and the link counts as visited.
  bool OnLinkClicked(Link link);
  // The window is closing: a running harvest ends at once.
  void OnWindowClosing();

 private:
  // The harvest's sink over the window: the results box, the progress label and the event
  // loop; a run with something to tell ends with a message box.
  class WindowSink : public HarvestSink {
   public:
    explicit WindowSink(FrontEnd& ui) : ui_(ui) {}
    Text Results() override { return ui_.Results(); }
    Text AppendResults(const Text& text) override { return ui_.AppendResults(text); }
    std::uint64_t ResultsEditCount() const override { return ui_.ResultsEditCount(); }
    void SetProgress(const Text& caption) override { ui_.SetProgress(caption); }
    bool KeepWaiting() override { return ui_.KeepWaiting(); }
    bool HandlePendingInput() override { return ui_.HandlePendingInput(); }
    void RunEnded(const RunReport& report) override;

   private:
    FrontEnd& ui_;
  };

  Settings settings_;
  FrontEnd& ui_;
  // The results file as the window last read or wrote it.
  platform::FileStamp stamp_;
  // The file at the path holds what the box does not: it is kept before a save.
  bool keepOld_ = false;
  // Told once the window is shown.
  Text startMessage_;
  WindowSink sink_;
  Harvester harvester_;
};

}  // namespace velunar
