#pragma once

#include "app/front_end.h"
#include "app/harvest.h"
#include "app/settings.h"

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

  // Loads the results file into 编辑框2, up to its first zero byte.
  void OnMainWindowCreated();
  // 提取: the harvest.
  void OnExtractClicked();
  // 保存: writes 编辑框2 to the results file, then says how that went; only after a
  // successful save does the file manager open on the directory.
  void OnSaveClicked();
  // Opens the link's address; true when something took it, and the link counts as visited.
  bool OnLinkClicked(Link link);
  // The window is closing: a running harvest ends at once.
  void OnWindowClosing();

 private:
  Settings settings_;
  FrontEnd& ui_;
  Harvester harvester_;
};

}  // namespace velunar
