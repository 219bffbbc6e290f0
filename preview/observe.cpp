// What the preview notes while the logic runs: each message with DoReplace's
// decision, taken from the configuration as the logic holds it, and the
// configuration's dump.
#include <unistd.h>

#include "config/cfg_state.h"
#include "config/dump.h"
#include "driver/expand.h"
#include "preview/console.h"
#include "preview/observed.h"
#include "preview/stream/message_facts.h"
#include "shared/run_state.h"

namespace preview {

Observed Run;

namespace {

// A match text as the dump shows it: a leading line feed was a '^'.
std::string MatchAsWritten(const char* match) {
  if (match == nullptr) return std::string();
  if (match[0] == '\n') return "^" + std::string(match + 1);
  return match;
}

// The bytes at `position` of the open packet as they are in the file.
std::string FileBytes(int32_t handle, uint32_t position, uint32_t count) {
  std::string bytes(count, '\0');
  ssize_t n = pread(handle, bytes.data(), count, static_cast<off_t>(position));
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

}  // namespace

void ObserveMessage(uint32_t position, int32_t length) {
  PacketWalk& packet = Run.packets.back();
  if (length < 0) {
    packet.negative_length = true;
    packet.negative_offset = position - 4;
    packet.negative_value = length;
    return;
  }
  Message message;
  message.number = static_cast<uint32_t>(packet.messages.size() + 1);
  message.position = position;
  message.length = length;
  message.decision = Driver.LastDecision;
  const ReplaceDecision& decision = message.decision;
  if (decision.rule != 0) message.match = MatchAsWritten(Cfg.RuleMatch[decision.rule]);
  const char* taken = decision.took_default ? Cfg.DefaultFrom : Cfg.RuleFrom[decision.rule];
  if (decision.outcome == ReplaceOutcome::kRefused ||
      decision.outcome == ReplaceOutcome::kReplaced) {
    message.has_template = true;
    message.from_template = taken;
    message.placeholders = preview_facts::HasPlaceholders(taken);
    message.expansion.assign(ExpansionBuffer, decision.length);
  }
  uint32_t count = preview_facts::BytesRead(length);
  message.old_bytes = FileBytes(packet.handle, position, count);
  packet.messages.push_back(message);
}

void TakeDump() {
  if (Run.dumped) return;
  Run.dumped = true;
  OutputTo(Run.dump);
  DumpConfiguration();
  OutputTo(Run.output);
}

}  // namespace preview
