#include "app/mention_index.h"

#include <algorithm>
#include <array>
#include <random>

#include "app/mentions.h"
#include "base/text_ops.h"

namespace velunar {
namespace {

// Heads hash as polynomials modulo a prime at a base drawn once a run, so that no text
// can be made to collide on purpose: two heads of up to n bytes share a hash with a
// chance of n in 2^61.
constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;

std::uint64_t DrawBase() {
  std::random_device device;
  const std::uint64_t drawn = (std::uint64_t{device()} << 32) ^ device();
  return (drawn % (kPrime - (1 << 20))) + (1 << 20);
}

const std::uint64_t kBase = DrawBase();

std::uint64_t MultiplyModPrime(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  const std::uint64_t sum =
      static_cast<std::uint64_t>(product & kPrime) + static_cast<std::uint64_t>(product >> 61);
  return sum >= kPrime ? sum - kPrime : sum;
}

// The most bytes HeadHash takes in one step: a step adds that many terms below the prime to
// a product below it, and eight such values stay below 2^64.
constexpr std::size_t kStepBytes = 7;

// The powers of the base up to a step's, and the term of each byte at each place in a step:
// the byte's value in HashStep times the base to the power of its place.
struct StepTables {
  std::array<std::uint64_t, kStepBytes + 1> powers;
  std::array<std::array<std::uint64_t, 256>, kStepBytes> terms;
};

const StepTables kSteps = [] {
  StepTables tables{};
  tables.powers[0] = 1;
  for (std::size_t i = 1; i <= kStepBytes; ++i) {
    tables.powers[i] = MultiplyModPrime(tables.powers[i - 1], kBase);
  }
  for (std::size_t i = 0; i < kStepBytes; ++i) {
    for (std::uint64_t c = 0; c < 256; ++c) {
      tables.terms[i][c] = MultiplyModPrime(c + 1, tables.powers[i]);
    }
  }
  return tables;
}();

}  // namespace

std::uint64_t MentionIndex::HashStep(std::uint64_t tailHash, char c) {
  // Bytes count from 1, so that a head and the same head with zero bytes after it differ.
  const std::uint64_t sum = MultiplyModPrime(tailHash, kBase) + static_cast<unsigned char>(c) + 1;
  return sum >= kPrime ? sum - kPrime : sum;
}

std::uint64_t MentionIndex::HeadHash(std::string_view head) {
  // HashStep's value, several bytes a multiplication: a name is hashed whole, whereas a
  // catch-up needs the hash of every tail that follows an "@".
  std::uint64_t hash = 0;
  for (std::size_t end = head.size(); end > 0;) {
    const std::size_t count = std::min(end, kStepBytes);
    end -= count;
    std::uint64_t sum = MultiplyModPrime(hash, kSteps.powers[count]);
    for (std::size_t i = 0; i < count; ++i) {
      sum += kSteps.terms[i][static_cast<unsigned char>(head[end + i])];
    }
    sum = (sum & kPrime) + (sum >> 61);
    hash = sum >= kPrime ? sum - kPrime : sum;
  }
  return hash;
}

std::string_view MentionIndex::HeadText(std::uint32_t head) const {
  return std::string_view(box_).substr(heads_[head].textPos, heads_[head].length);
}

std::size_t MentionIndex::FindSlot(std::string_view head, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash);
  std::size_t i = hash & mask;
  while (slots_[i].head != 0 && (slots_[i].tag != tag || HeadText(slots_[i].head - 1) != head)) {
    i = (i + 1) & mask;
  }
  return i;
}

void MentionIndex::Reserve(std::size_t count) {
  // At most half the slots are taken, so that a probe mostly ends at the first.
  std::size_t size = std::max<std::size_t>(64, slots_.size());
  while ((heads_.size() + count) * 2 > size) size *= 2;
  if (size == slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.head == 0) continue;
    std::size_t i = slot.tag & (size - 1);
    while (slots_[i].head != 0) i = (i + 1) & (size - 1);
    slots_[i] = slot;
  }
}

void MentionIndex::CatchUp() {
  // Each byte is looked at once: an "@" waits for the space, CR or LF that ends its head,
  // and the text after the last of those is left out of the index, as a mention there may
  // still grow.
  for (; scannedTo_ < box_.size(); ++scannedTo_) {
    const char c = box_[scannedTo_];
    // High bytes pair up from a character start, so the parity of the run of them before
    // a byte tells whether a character starts there.
    if (c == '@' && highRun_ % 2 == 0) {
      waitingAts_.push_back(scannedTo_);
    } else if (IsMentionEnd(c)) {
      for (const std::size_t at : waitingAts_) {
        const bool added = at == added_.pos && scannedTo_ == added_.end;
        found_.push_back({at, scannedTo_, added ? added_.hash : 0});
      }
      waitingAts_.clear();
      indexedTo_ = scannedTo_ + 1;
      // In batches that stay in the cache, each of whole mentions.
      if (found_.size() >= 1024) IndexFound();
    }
    highRun_ = IsLeadByte(c) ? highRun_ + 1 : 0;
  }
  IndexFound();
}

void MentionIndex::IndexFound() {
  if (found_.empty()) return;
  Reserve(found_.size());
  // The heads that one break ends are the tails of the longest of them: one pass back
  // from the break hashes them all.
  for (std::size_t i = found_.size(); i > 0;) {
    const std::size_t end = found_[i - 1].end;
    // A head that AddMention has hashed, alone before its break.
    if (found_[i - 1].hash != 0 && (i == 1 || found_[i - 2].end != end)) {
      --i;
      continue;
    }
    std::uint64_t hash = 0;
    std::size_t hashedFrom = end;
    for (; i > 0 && found_[i - 1].end == end; --i) {
      Found& head = found_[i - 1];
      for (; hashedFrom > head.pos + 1; --hashedFrom) hash = HashStep(hash, box_[hashedFrom - 1]);
      head.hash = hash;
      __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
  }
  // Once a head is found indexed, the later "@"s of its mention match the ones after that
  // indexed "@", in turn: their heads are tails of the same text. So a run of "@" costs
  // one comparison, not one a head.
  std::size_t matchedEnd = 0;
  std::size_t matchedFound = 0;
  std::size_t matchedAt = 0;
  for (std::size_t i = 0; i < found_.size(); ++i) {
    const Found& found = found_[i];
    std::uint32_t head;
    if (found.end == matchedEnd) {
      head = ats_[matchedAt + (i - matchedFound)].head;
    } else {
      const std::size_t length = found.end - found.pos - 1;
      Slot& slot =
          slots_[FindSlot(std::string_view(box_.data() + found.pos + 1, length), found.hash)];
      if (slot.head == 0) {
        heads_.push_back({found.pos + 1, static_cast<std::uint32_t>(length), 0});
        slot = {static_cast<std::uint32_t>(found.hash), static_cast<std::uint32_t>(heads_.size())};
      } else {
        matchedEnd = found.end;
        matchedFound = i;
        matchedAt = heads_[slot.head - 1].latest - 1;
      }
      head = slot.head - 1;
    }
    ats_.push_back({found.pos, head, heads_[head].latest});
    heads_[head].latest = static_cast<std::uint32_t>(ats_.size());
  }
  found_.clear();
}

bool MentionIndex::EndsWithWaitingMention(std::string_view name) const {
  if (box_.size() < indexedTo_ + name.size() + 1) return false;
  const std::size_t at = box_.size() - name.size() - 1;
  return std::binary_search(waitingAts_.begin(), waitingAts_.end(), at) &&
         box_.compare(at + 1, name.size(), name) == 0;
}

bool MentionIndex::Holds(std::string_view name) {
  std::uint64_t headHash = 0;
  return Lookup(name, headHash);
}

bool MentionIndex::AddMention(std::string_view name) {
  std::uint64_t headHash = 0;
  if (Lookup(name, headHash)) return false;
  box_ += " @";
  // The space ends the mention before, which may be one added here as well.
  CatchUp();
  added_ = {box_.size() - 1, box_.size() + std::min(FirstMentionEnd(name), name.size()), headHash};
  box_ += name;
  return true;
}

bool MentionIndex::Lookup(std::string_view name, std::uint64_t& headHash) {
  CatchUp();
  const std::size_t headEnd = FirstMentionEnd(name);
  const std::string_view head = name.substr(0, headEnd);
  headHash = HeadHash(head);
  std::uint32_t latest = 0;
  if (!slots_.empty()) {
    const Slot& slot = slots_[FindSlot(head, headHash)];
    if (slot.head != 0) latest = heads_[slot.head - 1].latest;
  }
  if (headEnd == std::string_view::npos) {
    // The text after the last break holds at most mentions that run to the end.
    return latest != 0 || EndsWithWaitingMention(name);
  }
  // A name with a space or a line break in it starts where its head does; the text after
  // the last break holds none of those. Where the mentions with that head would cost
  // more to compare than the box is long, one scan of the box is cheaper.
  std::size_t budget = box_.size();
  for (std::uint32_t at = latest; at != 0; at = ats_[at - 1].previous) {
    const std::size_t from = ats_[at - 1].pos + 1;
    const std::size_t cost = std::min(name.size(), box_.size() - from);
    if (cost > budget) return HoldsMention(box_, name);
    budget -= cost;
    if (box_.compare(from, name.size(), name) == 0 && EndsMention(box_, from + name.size()))
      return true;
  }
  return false;
}

}  // namespace velunar
