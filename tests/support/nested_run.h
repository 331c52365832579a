#pragma once

// A run of two pages with a second run started between them, by a click on 提取 handled
// after page 1. The Linux and the Windows window tests hold both builds to the same
// requests and box.

#include <string>
#include <vector>

#include "support/pages.h"
#include "support/test_server.h"

namespace velunar::test {

struct NestedRun {
  // The answers to the input boxes: the outer run's two, then the nested run's two.
  static constexpr const char* kOuterPages = "2";
  static constexpr const char* kOuterStart = "0";
  static constexpr const char* kNestedPages = "1";
  static constexpr const char* kNestedStart = "500";

  // The pages; the first one waits at `firstPage` when one is given.
  static Handler Pages(Gate* firstPage = nullptr) {
    return [firstPage](const httplib::Request& req, httplib::Response& res) {
      const std::string pn = req.get_param_value("pn");
      if (pn == "0" && firstPage != nullptr) firstPage->Wait();
      const std::vector<std::string> names = pn == "0"     ? std::vector<std::string>{" A", " B"}
                                             : pn == "500" ? std::vector<std::string>{" N", " A"}
                                                           : std::vector<std::string>{" C"};
      res.set_content(AuthorsPage(names), kUtf8Html);
    };
  }

  // The nested run's one page comes between the outer run's two.
  static std::vector<std::string> Targets() {
    return {"/f?kw=abc&pn=0", "/f?kw=abc&pn=500", "/f?kw=abc&pn=50"};
  }
  static constexpr const char* kBox = " @A @B @N @C";
};

}  // namespace velunar::test
