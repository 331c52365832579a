#pragma once

// Where the window tests of both systems put a window: a temporary program folder whose name
// holds a space, recorders as file manager and address opener, and settings whose forum
// and links point at a closed loopback port.

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "platform/path.h"
#include "support/pages.h"
#include "support/recorder.h"
#include "support/temp_dir.h"

namespace velunar::test {

struct WindowTestPlace {
  TempDir root;
  TempDir tools;
  std::string programDir = root / "program dir";
  Recorder fileManager{tools / "file-manager"};
  Recorder opener{tools / "opener"};
  Settings settings;

  WindowTestPlace() {
    std::filesystem::create_directory(programDir);
    settings.resultsDir = programDir;
    settings.forumHost = "127.0.0.1:9";
    settings.clientApiUrl = kClosedClientApiUrl;
    settings.contactUrl = "http://127.0.0.1:9/contact?uin=1&x=y";
    settings.websiteUrl = "http://127.0.0.1:9/site";
    settings.fileManagerCommand = fileManager.Command();
    settings.urlOpenerCommand = opener.Command();
  }

  std::string ResultsFile() const { return settings.ResultsFilePath(); }
  // Where 保存 keeps a file it did not read whole.
  std::string OldFile() const { return platform::path::Join(programDir, "tieba.old.txt"); }
};

}  // namespace velunar::test
