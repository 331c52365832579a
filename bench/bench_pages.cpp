#include "bench_pages.h"

#include <cstdint>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

#include "base/charset.h"
#include "support/mobile_json.h"
#include "support/thread_list_wire.h"

namespace velunar::bench {
namespace {

// Divided by the marker count this gives each synthesized entry's minimum size: 411300 / 48 = 8568
// bytes. Padding is added in whole blocks, so an entry may run slightly over.
constexpr std::size_t kPageBytes = 411'300;
constexpr int kMarkersPerPage = 48;

// Callers append a number to these twelve names, which keeps reuse distinct: entries 8 and 20 both
// take "momo" but become "momo8" and "momo20".
const std::vector<std::string>& SampleNames() {
  static const std::vector<std::string> names = {
      "公子伯仲", "张海楼🍀",  "高锦💥", "y2607254515", "✨5x70✨",   "贴吧用户_0Q5aW7e",
      "星辰大海", "小明同学", "momo",  "浅笑安然",    "风吹麦浪", "ab_cd",
  };
  return names;
}

// A file that cannot be opened raises no error here; the result is then empty.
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

// Looking for the marker covers both a missing fixture and one without authors, since either would
// leave the harvest no names.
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
      // Copies up to but not including the closing quote, which the next slice then starts with.
      // On page 2 with mark "_p", `momo8"` becomes `momo8_p2"`.
      out.append(page, from, end - from);
      out += suffix;
      from = end;
    }
    // Copies the tail after the last changed name; a page without markers is copied whole.
    out.append(page, from);
    pages.push_back(std::move(out));
  }
  return pages;
}

test::CannedPages MemoryPages(const std::vector<std::string>& pages, int count) {
  test::CannedPages canned;
  for (int i = 0; i < count; ++i) {
    platform::HttpResponse& page = canned.bodies[i];
    page.status = 200;
    page.body = pages[static_cast<std::size_t>(i) % pages.size()];
    page.charset = "UTF-8";
  }
  return canned;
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

namespace {

// The characters of `utf8`, one a string.
std::vector<std::string> Characters(std::string_view utf8) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    chars.emplace_back(utf8.substr(i, length));
    i += length;
  }
  return chars;
}

// `count` different names as a forum shows them: mostly two to eight CJK characters, some
// ASCII account names, some with emoji, and the automatic names of accounts without one.
// The same names every time.
std::vector<std::string> RealisticNames(std::size_t count) {
  static const std::vector<std::string> cjk = Characters(
      "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动"
      "同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自"
      "二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日"
      "那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变"
      "条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总"
      "星辰海风云雨雪花月夜梦叶林山川河湖江春夏秋冬晨曦光影琴棋书画茶酒诗");
  static const std::vector<std::string> emoji = Characters("😀😂🍀💥✨🌸🔥🎉🐱🌙⭐🍉");
  static const std::string alnum = "abcdefghijklmnopqrstuvwxyz0123456789_";
  std::mt19937 random(20260101);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::set<std::string> seen;
  std::vector<std::string> names;
  while (names.size() < count) {
    std::string name;
    const std::size_t kind = pick(20);
    if (kind < 2) {
      name = "贴吧用户_";
      for (int i = 0; i < 7; ++i) name += alnum[pick(36)];
    } else if (kind < 5) {
      for (std::size_t i = 0, n = 5 + pick(8); i < n; ++i) name += alnum[pick(alnum.size())];
    } else {
      for (std::size_t i = 0, n = 2 + pick(7); i < n; ++i) name += cjk[pick(cjk.size())];
      if (kind == 5) name += emoji[pick(emoji.size())];
      if (kind == 6) name += std::to_string(pick(1000));
    }
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

// A results box in UTF-8 holding these names as mentions, laid out as harvests append them.
std::string MentionsOf(const std::vector<std::string>& names) {
  std::string utf8;
  for (std::size_t i = 0; i < names.size(); ++i) {
    utf8 += " @" + names[i];
    if ((i + 2) % 5 == 0) utf8 += "\r\n";
  }
  return utf8;
}

}  // namespace

std::string MentionsBox(std::size_t mentions) {
  return FromUtf16(ToUtf16(MentionsOf(RealisticNames(mentions)), Charset::kUtf8),
                   Charset::kProgram);
}

std::string ResultsFile(std::size_t bytes) {
  // Mentions take about 14 bytes each: a name for every 10 bytes is more than enough.
  std::string box = MentionsBox(bytes / 10 + 8);
  const std::size_t lineEnd = box.rfind("\r\n", bytes);
  return box.substr(0, lineEnd == std::string::npos ? bytes : lineEnd + 2);
}

}  // namespace velunar::bench
