// The mention index on the texts that cost it most, against ordinary mentions.

#include <stdexcept>
#include <string>
#include <vector>

#include "app/mention_index.h"
#include "figures.h"

namespace velunar::bench {
namespace {

constexpr std::size_t kTextBytes = 1 << 20;

struct IndexWork {
  std::string box;
  std::vector<std::string> names;
  std::vector<bool> held;  // what each name must give
};

// Indexes the box and asks for each name; throws when an answer is wrong.
void Run(const IndexWork& work) {
  MentionIndex index{work.box};
  for (std::size_t i = 0; i < work.names.size(); ++i) {
    if (index.Holds(work.names[i]) != work.held[i])
      throw std::runtime_error("the mention index gave a wrong answer");
  }
}

// Each kind of text with a name as long as itself, one that it holds and one it does not.
IndexWork Ordinary() {
  IndexWork work;
  for (int i = 0; work.box.size() < kTextBytes; ++i) {
    work.box += " @user" + std::to_string(i);
    if (i % 4 == 3) work.box += "\r\n";
  }
  work.names = {work.box.substr(2), "user12", "nobody"};
  work.held = {true, true, false};
  return work;
}

IndexWork AtSigns() {
  IndexWork work{std::string(kTextBytes, '@'), {}, {}};
  work.names = {work.box.substr(1), std::string(1000, '@'), "@@ @"};
  work.held = {true, true, false};
  return work;
}

IndexWork AtPairs() {
  IndexWork work;
  while (work.box.size() < kTextBytes) work.box += "@@ ";
  work.names = {work.box.substr(1), "@", "@@@"};
  work.held = {true, true, false};
  return work;
}

}  // namespace

Figure IndexWorstVsPlain() {
  const IndexWork plain = Ordinary();
  const IndexWork ats = AtSigns();
  const IndexWork pairs = AtPairs();
  const std::vector<double> medians =
      MedianSeconds(11, {[&] { Run(plain); }, [&] { Run(ats); }, [&] { Run(pairs); }});
  return {"index_worst_vs_plain", std::max(medians[1], medians[2]) / medians[0], 2};
}

}  // namespace velunar::bench
