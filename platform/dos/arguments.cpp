// The command tail in the PSP at 80h: a length byte and the characters, no
// more than the DOS flavour's longest command tail.
#include "platform/common/command_line.h"
#include "platform/dos/dos_services.h"
#include "platform/flavour.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kTailLengthField = 0x80;
constexpr uint16_t kLongestTail = kDosFlavour.longest_command_tail;

char tail[kLongestTail];
uint16_t tail_length = 0;
bool copied = false;

// Copied on first use into our segment. The PSP's bytes stay as the
// system left them: directory searches use a transfer area of their own.
void CopyTail() {
  if (copied) return;
  copied = true;
  uint16_t n = dos::FarByte(DosPspSegment, kTailLengthField);
  if (n > kLongestTail) n = kLongestTail;
  for (uint16_t i = 0; i < n; ++i)
    tail[i] = static_cast<char>(dos::FarByte(DosPspSegment, kTailLengthField + 1 + i));
  tail_length = n;
}

}  // namespace

uint16_t ArgCount() {
  CopyTail();
  return CountArguments(tail, tail_length);
}

String255 ArgText(uint16_t index) {
  CopyTail();
  return ArgumentAt(tail, tail_length, index);
}
