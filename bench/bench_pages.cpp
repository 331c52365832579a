#include "bench_pages.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "base/charset.h"
#include "support/mobile_json.h"
#include "support/thread_list_wire.h"

namespace velunar::bench {
namespace {

constexpr std::size_t kPageBytes = 411'300;
constexpr int kMarkersPerPage = 48;

const std::vector<std::string>& SampleNames() {
  static const std::vector<std::string> names = {
      "公子伯仲", "张海楼🍀",  "高锦💥", "y2607254515", "✨5x70✨",   "贴吧用户_0Q5aW7e",
      "星辰大海", "小明同学", "momo",  "浅笑安然",    "风吹麦浪", "ab_cd",
  };
  return names;
}

std::string ReadFixture() {
  std::ifstream in(VELUNAR_FIXTURES_DIR "/tieba-forum-page-utf8.html", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One thread's entry in the list, padded with the markup a real entry carries.
std::string ThreadEntry(const std::string& author, int thread) {
  std::string entry = "<li class=\" j_thread_list clearfix\" data-field='{\"id\":" +
                      std::to_string(8'000'000'000LL + thread) +
                      ",\"author_name\":\"x\",\"reply_num\":12}'>\n"
                      "<div class=\"threadlist_title pull_left j_th_tit \">\n"
                      "<a rel=\"noreferrer\" href=\"/p/" +
                      std::to_string(8'000'000'000LL + thread) +
                      "\" title=\"这是一个帖子的标题，里面有中文\" target=\"_blank\" "
                      "class=\"j_th_tit \">这是一个帖子的标题，里面有中文</a>\n</div>\n"
                      "<span class=\"tb_icon_author \" title=\"" +
                      std::string(kAuthorMarkerUtf8) + " " + author +
                      "\" data-field='{&quot;user_id&quot;:1}' >\n";
  // The rest of a real entry: abstracts, thumbnails and scripts, mostly ASCII.
  while (entry.size() < kPageBytes / kMarkersPerPage) {
    entry +=
        "<div class=\"threadlist_abs threadlist_abs_onlyline \">摘要文字 abstract text "
        "<img class=\"threadlist_pic j_m_pic\" src=\"//tiebapic.example/forum/w%3D90/a.jpg\"/>"
        "</div>\n";
  }
  return entry;
}

std::string SynthesizedPage() {
  std::string page =
      "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>贴吧</title></head>"
      "<body><code class=\"pagelet_html\"><!--\n";
  const auto& names = SampleNames();
  for (int i = 0; i < kMarkersPerPage; ++i) {
    // 48 markers over 40 names: the last eight authors started two threads each.
    page += ThreadEntry(
        names[static_cast<std::size_t>(i % 40) % names.size()] + std::to_string(i % 40), i);
  }
  return page + "--></code></body></html>\n";
}

std::vector<std::string> PageAuthors(const std::string& page) {
  const std::string marker = kAuthorMarkerUtf8;
  std::vector<std::string> authors;
  for (std::size_t at = page.find(marker); at != std::string::npos;
       at = page.find(marker, at + marker.size())) {
    // The page puts a space before each name; the other sources do not.
    const std::size_t from = page.find_first_not_of(' ', at + marker.size());
    const std::size_t end = page.find('"', from);
    if (end == std::string::npos) break;
    authors.push_back(page.substr(from, end - from));
  }
  return authors;
}

}  // namespace

std::string ForumPageUtf8() {
  const std::string fixture = ReadFixture();
  return fixture.find(kAuthorMarkerUtf8) != std::string::npos ? fixture : SynthesizedPage();
}

std::vector<std::string> PageVariants(const std::string& page, int count, const std::string& mark) {
  const std::string marker = kAuthorMarkerUtf8;
  std::vector<std::string> pages;
  for (int p = 0; p < count; ++p) {
    // Every name of page p ends in its own suffix, so each page brings new authors.
    const std::string suffix = mark + std::to_string(p);
    std::string out;
    out.reserve(page.size() + kMarkersPerPage * suffix.size());
    std::size_t from = 0;
    for (std::size_t at = page.find(marker); at != std::string::npos;
         at = page.find(marker, at + marker.size())) {
      const std::size_t end = page.find('"', at);
      if (end == std::string::npos) break;
      out.append(page, from, end - from);
      out += suffix;
      from = end;
    }
    out.append(page, from);
    pages.push_back(std::move(out));
  }
  return pages;
}

std::vector<std::string> ApiAnswers(const std::vector<std::string>& pages) {
  std::vector<std::string> answers;
  for (const std::string& page : pages) {
    std::vector<test::wire::Thread> threads;
    for (const std::string& author : PageAuthors(page)) {
      const auto id = static_cast<std::int64_t>(threads.size() + 1);
      threads.push_back({0, test::wire::User{id, author, ""}});
    }
    answers.push_back(test::wire::Answer(0, "", threads));
  }
  return answers;
}

std::vector<std::string> JsonAnswers(const std::vector<std::string>& pages) {
  std::vector<std::string> answers;
  for (const std::string& page : pages) {
    std::vector<std::string> threads;
    for (const std::string& author : PageAuthors(page)) {
      threads.push_back(test::json::Thread({"acct_" + std::to_string(threads.size()), author},
                                           static_cast<int>(threads.size() + 1)));
    }
    answers.push_back(test::json::Answer(threads));
  }
  return answers;
}

std::string MentionsBox(std::size_t mentions) {
  const auto& names = SampleNames();
  std::string utf8;
  for (std::size_t i = 0; i < mentions; ++i) {
    utf8 += " @" + names[i % names.size()] + std::to_string(i);
    if ((i + 2) % 5 == 0) utf8 += "\r\n";
  }
  return FromUtf16(ToUtf16(utf8, Charset::kUtf8), Charset::kProgram);
}

std::string ResultsFile(std::size_t bytes) {
  // About 15 bytes a mention.
  std::string box = MentionsBox(bytes / 15 + 8);
  while (box.size() < bytes) box += MentionsBox(1000);
  const std::size_t lineEnd = box.rfind("\r\n", bytes);
  return box.substr(0, lineEnd == std::string::npos ? bytes : lineEnd + 2);
}

}  // namespace velunar::bench
