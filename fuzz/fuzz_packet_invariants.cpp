#include "fuzz/fuzz_packet_invariants.h"

#include <stdint.h>

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

// A message of this length and more is moved as this many bytes; the text
// looked at never runs past the first 8192 of them.
constexpr size_t kWholeLimit = 8192;
constexpr size_t kLongCount = 8193;
constexpr size_t kTextLimit = 8192;
constexpr size_t npos = std::string::npos;

// Case folding as the program searches: ASCII letters and nine letter pairs
// of code page 850; only the searched-for text is folded.
constexpr unsigned char kFoldPairs[][2] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82}, {0x92, 0x91},
    {0x99, 0x94}, {0x9A, 0x81}, {0x9D, 0x9B}, {0xA5, 0xA4},
};

bool FoldsTo(unsigned char pattern, unsigned char text) {
  if (pattern == text) return true;
  if (pattern >= 'A' && pattern <= 'Z') return text == pattern + 32;
  if (pattern >= 'a' && pattern <= 'z') return text == pattern - 32;
  for (const auto& pair : kFoldPairs)
    if ((pattern == pair[0] && text == pair[1]) || (pattern == pair[1] && text == pair[0]))
      return true;
  return false;
}

// The first place at or after `from` where `pattern` lies wholly inside
// text[0, end), in any letter case; npos for none or an empty pattern.
size_t FindFolded(const char* text, size_t from, size_t end, const std::string& pattern) {
  if (pattern.empty() || pattern.size() > end) return npos;
  for (size_t i = from; i + pattern.size() <= end; ++i) {
    size_t j = 0;
    while (j < pattern.size() &&
           FoldsTo(static_cast<unsigned char>(pattern[j]), static_cast<unsigned char>(text[i + j])))
      ++j;
    if (j == pattern.size()) return i;
  }
  return npos;
}

size_t FindChar(const char* text, size_t from, size_t end, char ch) {
  for (size_t i = from; i < end; ++i)
    if (text[i] == ch) return i;
  return npos;
}

bool Same(const char* a, const char* b, size_t count) {
  return count == 0 || std::memcmp(a, b, count) == 0;
}

std::string Where(const char* what, size_t message_start, size_t index) {
  return std::string(what) + " (message at " + std::to_string(message_start) + ", index " +
         std::to_string(index) + ")";
}

// The message as a replacement with `expansion` leaves it: the value, then
// the shortfall of blanks at the end of the pad header line when that line
// follows the new value and ends inside the header (the lines from the old
// From line's end up to it move up by the shortfall), else right after the
// value.
std::string Replaced(const char* in, size_t count, size_t header_end, size_t value_start,
                     size_t old_end, const std::string& expansion, const std::string& pad_header) {
  std::string out(in, count);
  out.replace(value_start, expansion.size(), expansion);
  size_t value_end = value_start + expansion.size();
  size_t shortfall = old_end - value_end;
  if (shortfall == 0) return out;
  size_t pad = FindFolded(out.data(), 0, header_end, pad_header);
  size_t pad_end =
      pad == npos || pad < value_end ? npos : FindChar(out.data(), pad + 1, header_end, '\n');
  if (pad_end == npos) {
    out.replace(value_end, shortfall, shortfall, ' ');
  } else {
    out.replace(value_end, pad_end - old_end, in + old_end, pad_end - old_end);
    out.replace(pad_end - shortfall, shortfall, shortfall, ' ');
  }
  return out;
}

// Checks one walked message; marks its changeable bytes in `may_change`.
// `expansion` is the expansion the run made for it.
std::string CheckMessage(const char* in, const char* out, size_t start, size_t count,
                         const std::string& pad_header, const std::string& expansion,
                         std::vector<bool>& may_change) {
  // The text: up to the first zero byte, never past kTextLimit characters;
  // the header: up to the first line feed of the first empty line.
  size_t text_end = std::min(count, kTextLimit);
  text_end = std::min(text_end, FindChar(in, 0, text_end, '\0'));
  size_t header_end = text_end;
  for (size_t i = 0; i + 1 < text_end; ++i)
    if (in[i] == '\n' && in[i + 1] == '\n') {
      header_end = i;
      break;
    }

  size_t from = FindFolded(in, 0, header_end, "From: ");
  if (from == npos) return {};
  size_t value_start = from + 6;
  size_t old_end = FindChar(in, value_start, header_end, '\n');
  if (old_end == npos) return {};  // no room: nothing may change

  // The blanks may go to the end of the line holding the first pad header
  // name after the old value, when a line feed ends that line inside the
  // header; an occurrence further up, or inside the old value, keeps them on
  // the From line.
  size_t limit = old_end;
  size_t pad = FindFolded(in, old_end, header_end, pad_header);
  if (pad != npos) {
    size_t pad_end = FindChar(in, pad + 1, header_end, '\n');
    if (pad_end != npos) limit = pad_end;
  }

  if (!Same(in, out, value_start))
    return Where("a byte before the From value changed", start, value_start);
  if (!Same(in + limit, out + limit, count - limit))
    return Where("a byte from the end of the changeable region on changed", start, limit);
  for (size_t i = value_start; i < limit; ++i) may_change[start + i] = true;

  // A message that changed holds exactly what its expansion makes of it.
  if (Same(in, out, count)) return {};
  if (expansion.size() > old_end - value_start)
    return Where("a value longer than the old one was written", start, value_start);
  if (Replaced(in, count, header_end, value_start, old_end, expansion, pad_header) !=
      std::string(out, count))
    return Where("the message differs from its replacement", start, value_start);
  return {};
}

}  // namespace

WalkModel ModelWalk(const std::string& packet) {
  WalkModel walk;
  size_t position = 0;
  while (position < packet.size()) {
    if (packet.size() - position < 4) {
      walk.ends_in_length_field = true;
      break;
    }
    uint32_t field = 0;
    for (size_t i = 0; i < 4; ++i)
      field = (field << 8) | static_cast<unsigned char>(packet[position + i]);
    auto length = static_cast<int32_t>(field);
    if (length < 0) break;
    size_t start = position + 4;
    size_t count =
        static_cast<size_t>(length) < kWholeLimit ? static_cast<size_t>(length) : kLongCount;
    if (packet.size() - start < count) break;
    walk.messages.push_back(WalkedMessage{start, count});
    position = start + static_cast<size_t>(length);
  }
  return walk;
}

std::string CheckRewrite(const std::string& before, const std::string& after, const WalkModel& walk,
                         const std::string& pad_header,
                         const std::vector<std::string>& expansions) {
  if (after.size() != before.size())
    return "the packet size changed from " + std::to_string(before.size()) + " to " +
           std::to_string(after.size());
  if (expansions.size() != walk.messages.size())
    return std::to_string(walk.messages.size()) + " messages walked, " +
           std::to_string(expansions.size()) + " expansions given";
  std::vector<bool> may_change(before.size(), false);
  for (size_t i = 0; i < walk.messages.size(); ++i) {
    const WalkedMessage& message = walk.messages[i];
    std::string broken =
        CheckMessage(before.data() + message.start, after.data() + message.start, message.start,
                     message.count, pad_header, expansions[i], may_change);
    if (!broken.empty()) return broken;
  }
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i] && !may_change[i])
      return "byte " + std::to_string(i) + " outside every changeable region changed";
  return {};
}

}  // namespace fuzz
