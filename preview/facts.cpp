#include "preview/facts.h"

#include "platform/posix/flavour.h"
#include "preview/stream/message_facts.h"

namespace preview {

namespace {

// The line of `bytes` that holds index `at`, without its line feed.
std::string LineAt(const std::string& bytes, size_t at) {
  size_t start = bytes.rfind('\n', at == 0 ? 0 : at - 1);
  start = start == std::string::npos || at == 0 ? 0 : start + 1;
  size_t end = bytes.find('\n', at);
  return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

const char* ProgramName() {
  return kOs2System ? "quib2" : "quib";
}

// The system's error numbers the program meets when it opens a file, DOS's
// and OS/2's alike.
std::string ErrorText(int32_t error) {
  const char* meaning = preview_facts::OpenErrorMeaning(error);
  if (meaning == nullptr) return "error " + std::to_string(error);
  return std::string(meaning) + " (error " + std::to_string(error) + ")";
}

size_t ChangedInAll(const Observed& run) {
  size_t changed = 0;
  for (const PacketWalk& packet : run.packets) changed += CountsOf(packet).changed;
  return changed;
}

bool Changed(const Message& message) {
  return message.written && message.new_bytes != message.old_bytes;
}

const char* Verdict(const Message& message) {
  if (message.decision.outcome == ReplaceOutcome::kRefused) return "refused";
  return Changed(message) ? "changed" : "unchanged";
}

std::string OldFrom(const Message& message) {
  const ReplaceDecision& decision = message.decision;
  const std::string& bytes = message.old_bytes;
  if (decision.outcome == ReplaceOutcome::kNoFromLine || decision.value_start > bytes.size())
    return std::string();
  if (decision.has_space) return bytes.substr(decision.value_start, decision.space);
  size_t end = bytes.find_first_of(std::string("\n\0", 2), decision.value_start);
  return bytes.substr(decision.value_start,
                      end == std::string::npos ? end : end - decision.value_start);
}

PadChange PadChangeOf(const Message& message) {
  PadChange change;
  const ReplaceDecision& decision = message.decision;
  if (decision.outcome != ReplaceOutcome::kReplaced || !Changed(message)) return change;
  change.blanks = decision.space - decision.length;
  if (change.blanks == 0) return change;
  // The last byte that changes is the last blank the shortfall left: on the
  // pad header line, or right after the new value on the From line.
  size_t last = message.new_bytes.size();
  while (last > 0 && message.new_bytes[last - 1] == message.old_bytes[last - 1]) --last;
  change.on_pad_line = last > decision.value_start + decision.space;
  if (change.on_pad_line) change.pad_line = LineAt(message.old_bytes, last - 1);
  return change;
}

Counts CountsOf(const PacketWalk& packet) {
  Counts counts;
  for (const Message& message : packet.messages) {
    ++counts.seen;
    if (message.decision.outcome == ReplaceOutcome::kRefused) {
      ++counts.refused;
    } else if (Changed(message)) {
      ++counts.changed;
    } else {
      ++counts.unchanged;
    }
  }
  return counts;
}

int StatusOf(const Observed& run) {
  if (run.exit_code != 0) return kRunWouldFail;
  bool config_read = false;
  for (const ConfigOpen& open : run.config_opens) config_read = config_read || open.error == 0;
  if (!config_read) return kConfigurationNotRead;
  for (const PacketWalk& packet : run.packets) {
    if (packet.open_error != 0) return kPacketNotOpened;
  }
  return kRunWouldSucceed;
}

}  // namespace preview
