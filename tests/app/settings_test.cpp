#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace velunar {
namespace {

TEST(Settings, TheResultsFileLiesInTheProgramDirectory) {
  struct Case {
    std::string dir, file;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:\\tools", "C:\\tools\\tieba.txt"},
      {"C:\\", "C:\\tieba.txt"},
      {"C:\\a b", "C:\\a b\\tieba.txt"},
      // The last byte is the second one of a character, not a separator.
      {"C:\\x\x95\x5C", "C:\\x\x95\x5C\\tieba.txt"},
  };
#else
  const Case cases[] = {
      {"/opt/velunar", "/opt/velunar/tieba.txt"},
      {"/", "/tieba.txt"},
      {"/a b", "/a b/tieba.txt"},
  };
#endif
  for (const Case& c : cases) {
    Settings settings;
    settings.resultsDir = c.dir;
    EXPECT_EQ(settings.ResultsFilePath(), c.file) << c.dir;
  }
}

}  // namespace
}  // namespace velunar
