#pragma once

// The data the benchmarks work on: thread-list pages in the real page's layout, and
// results boxes and files full of mentions.

#include <cstddef>
#include <string>
#include <vector>

#include "support/canned_pages.h"

namespace velunar::bench {

// The author marker as pages carry it, in UTF-8.
inline constexpr const char* kAuthorMarkerUtf8 = "主题作者:";

// The client API's path, and its address in the benchmarks that serve only web pages: a
// closed loopback port. Every page they serve has names, so it is never asked; if it
// were, nothing leaves the machine.
inline constexpr const char* kApiPath = "/c/f/frs/page";
inline constexpr const char* kMobileApiPath = "/mg/f/getFrsData";
inline constexpr const char* kClosedApiUrl = "http://127.0.0.1:9/c/f/frs/page?cmd=301001";

// The real thread-list page (UTF-8) when the shared fixture is there; otherwise a page of
// the same size and layout made here, 48 markers over 40 names, some outside GBK.
std::string ForumPageUtf8();

// `count` pages like ForumPageUtf8(), each with author names of its own: page p adds
// `mark` + p to every name.
std::vector<std::string> PageVariants(const std::string& page, int count,
                                      const std::string& mark = "_p");

// `count` pages from memory, in turn, as a UTF-8 server would send them.
test::CannedPages MemoryPages(const std::vector<std::string>& pages, int count);

// The client API's answers with the same authors as `pages`, one for each: protobuf that
// holds each thread's author and nothing the program does not read.
std::vector<std::string> ApiAnswers(const std::vector<std::string>& pages);

// The mobile-web call's answers with the same authors as `pages`, one for each: JSON with
// the fields each thread carries beside its author.
std::vector<std::string> JsonAnswers(const std::vector<std::string>& pages);

// A results box in the program's code page holding `mentions` different mentions of names
// as a forum shows them (mostly CJK, some ASCII, emoji and automatic names), laid out as
// harvests append them (" @name", CR LF after every fifth).
std::string MentionsBox(std::size_t mentions);

// Such a box of at least `bytes` bytes, cut after its last whole line.
std::string ResultsFile(std::size_t bytes);

}  // namespace velunar::bench
