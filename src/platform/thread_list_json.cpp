#include "platform/thread_list_json.h"

#include <rapidjson/reader.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "base/charset.h"

namespace velunar::platform {
namespace {

// The parts of an answer the program reads; kSkipped stands for any value inside one it
// steps over.
enum class Part { kSkipped, kRoot, kData, kThreadList, kThread, kAuthor, kPage };

// The keys the program reads, each in its part.
enum class Field {
  kNone,
  kData,         // root
  kErrorNumber,  // root: error_code, errno, no
  kErrorMsg,     // root
  kErrmsg,       // root
  kForum,        // data
  kThreadList,   // data
  kPage,         // data
  kAuthor,       // a thread
  kName,         // author
  kNameShow,     // author
  kHasMore,      // page
};

Field FieldOf(Part part, std::string_view key) {
  switch (part) {
    case Part::kRoot:
      if (key == "data") return Field::kData;
      if (key == "error_code" || key == "errno" || key == "no") return Field::kErrorNumber;
      if (key == "error_msg") return Field::kErrorMsg;
      if (key == "errmsg") return Field::kErrmsg;
      break;
    case Part::kData:
      if (key == "forum") return Field::kForum;
      if (key == "thread_list") return Field::kThreadList;
      if (key == "page") return Field::kPage;
      break;
    case Part::kThread:
      if (key == "author") return Field::kAuthor;
      break;
    case Part::kAuthor:
      if (key == "name") return Field::kName;
      if (key == "name_show") return Field::kNameShow;
      break;
    case Part::kPage:
      if (key == "has_more") return Field::kHasMore;
      break;
    default:
      break;
  }
  return Field::kNone;
}

bool NonZero(std::string_view digits) {
  return digits.find_first_not_of('0') != std::string_view::npos;
}

// Reads an answer as the parser hands its values over, without building the document:
// only the parts above are kept track of, so that an answer costs one pass over its bytes,
// and a value stepped over costs a counter however deep it nests.
class AnswerHandler {
 public:
  // The parser takes each level of nesting with a call of its own: this bounds the stack it
  // takes, far beyond the half a dozen levels of an answer.
  static constexpr std::size_t kMaxDepth = 512;

  bool Null() {
    if (Here() == Field::kForum) answer_.forumNull = true;
    return Scalar();
  }
  bool Bool(bool value) {
    if (Here() == Field::kHasMore) answer_.hasMore = value;
    return Scalar();
  }
  bool Int(int value) { return Number(value != 0); }
  bool Uint(unsigned value) { return Number(value != 0); }
  bool Int64(std::int64_t value) { return Number(value != 0); }
  bool Uint64(std::uint64_t value) { return Number(value != 0); }
  bool Double(double value) { return Number(value != 0); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Scalar(); }

  bool String(const char* text, rapidjson::SizeType length, bool) {
    const std::string_view value(text, length);
    const Field field = Here();
    // Only the texts the program reads are checked: they must be UTF-8.
    if (field != Field::kNone && !IsUtf8(value)) return false;
    switch (field) {
      case Field::kErrorNumber:
        answer_.error = answer_.error || NonZero(value);
        break;
      case Field::kErrorMsg:
        errorMsg_ = value;
        break;
      case Field::kErrmsg:
        errmsg_ = value;
        break;
      case Field::kName:
        name_ = value;
        break;
      case Field::kNameShow:
        nameShow_ = value;
        break;
      case Field::kHasMore:
        answer_.hasMore = NonZero(value);
        break;
      default:
        break;
    }
    return Scalar();
  }

  bool StartObject() {
    if (stack_.empty()) return Enter(Part::kRoot);
    const Field field = Here();
    if (field == Field::kForum) answer_.forumNull = false;
    if (Where() == Part::kThreadList) {
      name_.clear();
      nameShow_.clear();
      return Enter(Part::kThread);
    }
    return Enter(field == Field::kData     ? Part::kData
                 : field == Field::kPage   ? Part::kPage
                 : field == Field::kAuthor ? Part::kAuthor
                                           : Part::kSkipped);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (skipped_ == 0) field_ = FieldOf(stack_.back(), std::string_view(text, length));
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Leave(); }

  bool StartArray() {
    if (stack_.empty()) return false;  // the root must be an object
    if (Here() == Field::kThreadList) {
      // A later thread_list replaces an earlier one.
      answer_.authors.clear();
      return Enter(Part::kThreadList);
    }
    // An element of the list that is no object still is a thread, one without a name.
    if (Where() == Part::kThreadList) answer_.authors.emplace_back();
    return Enter(Part::kSkipped);
  }
  bool EndArray(rapidjson::SizeType) { return Leave(); }

  ThreadListJson Answer() {
    answer_.errorMessage = errorMsg_.empty() ? errmsg_ : errorMsg_;
    return std::move(answer_);
  }

 private:
  // The part a value stands in; outside the root object, none.
  Part Where() const { return skipped_ > 0 || stack_.empty() ? Part::kSkipped : stack_.back(); }
  // The key a value stands under, where the program reads it.
  Field Here() const { return skipped_ > 0 ? Field::kNone : field_; }

  // A value that is neither an object nor a list has been read.
  bool Scalar() {
    if (stack_.empty()) return false;  // the root must be an object
    if (Where() == Part::kThreadList) answer_.authors.emplace_back();
    return true;
  }

  bool Number(bool nonZero) {
    const Field field = Here();
    if (field == Field::kErrorNumber) answer_.error = answer_.error || nonZero;
    if (field == Field::kHasMore) answer_.hasMore = nonZero;
    return Scalar();
  }

  // False when the answer nests deeper than it may.
  bool Enter(Part part) {
    if (stack_.size() + skipped_ >= kMaxDepth) return false;
    if (part == Part::kSkipped || skipped_ > 0) {
      ++skipped_;
      return true;
    }
    stack_.push_back(part);
    field_ = Field::kNone;
    return true;
  }

  bool Leave() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    if (stack_.back() == Part::kThread) {
      answer_.authors.emplace_back(nameShow_.empty() ? name_ : nameShow_);
    }
    stack_.pop_back();
    // Back in the enclosing part, the key that named this one is spent.
    field_ = Field::kNone;
    return true;
  }

  ThreadListJson answer_;
  std::vector<Part> stack_;     // only the parts read are pushed: at most six
  std::size_t skipped_ = 0;     // how deep inside a value that is stepped over
  Field field_ = Field::kNone;  // the last key read in the innermost part
  std::string name_;
  std::string nameShow_;
  std::string errorMsg_;
  std::string errmsg_;
};

}  // namespace

std::optional<ThreadListJson> ReadThreadListJson(const std::string& bytes) {
  // The parser reads up to the terminating zero byte; JSON has none anywhere else.
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  AnswerHandler handler;
  rapidjson::Reader reader;
  // Texts are decoded in a copy of their own bytes, not copied out char by char.
  std::string copy = bytes;
  rapidjson::InsituStringStream input(copy.data());
  if (reader.Parse<rapidjson::kParseInsituFlag>(input, handler).IsError()) return std::nullopt;
  return handler.Answer();
}

}  // namespace velunar::platform
