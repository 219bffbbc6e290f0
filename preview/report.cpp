// The preview's report in plain text: where the run looks, what it loads,
// and for each packet and message what it would change, then a summary.
#include "preview/report.h"

#include <stdio.h>

#include <string>

#include "platform/posix/flavour.h"
#include "preview/configuration.h"

namespace preview {

namespace {

const char* ProgramName() {
  return kOs2System ? "quib2" : "quib";
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\0') {
      out += "\\0";
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Each line of `text` with `prefix` in front, line ends as this system's.
std::string Indented(const std::string& text, const std::string& prefix) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += prefix + line + "\n";
    start = end + 1;
  }
  return out;
}

// The old From value: the room between "From: " and its line's end, or,
// when no line feed ends it within the header, the rest of its line.
std::string OldValue(const Message& message) {
  const ReplaceDecision& decision = message.decision;
  const std::string& bytes = message.old_bytes;
  if (decision.value_start > bytes.size()) return std::string();
  if (decision.has_space) return bytes.substr(decision.value_start, decision.space);
  size_t end = bytes.find_first_of(std::string("\n\0", 2), decision.value_start);
  return bytes.substr(decision.value_start,
                      end == std::string::npos ? end : end - decision.value_start);
}

bool Changed(const Message& message) {
  return message.written && message.new_bytes != message.old_bytes;
}

// The line of `bytes` that holds index `at`, without its line feed.
std::string LineAt(const std::string& bytes, size_t at) {
  size_t start = bytes.rfind('\n', at == 0 ? 0 : at - 1);
  start = start == std::string::npos || at == 0 ? 0 : start + 1;
  size_t end = bytes.find('\n', at);
  return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string RuleText(const Message& message) {
  const ReplaceDecision& decision = message.decision;
  if (decision.rule == 0) return "no rule matches";
  return "rule " + std::to_string(decision.rule) + " (" + Quoted(message.match) + ") matches";
}

void DescribeMessage(std::string& out, const Message& message) {
  const ReplaceDecision& decision = message.decision;
  out += "  message " + std::to_string(message.number) + " at offset " +
         std::to_string(message.position) + ", " + std::to_string(message.length) + " bytes: ";
  switch (decision.outcome) {
    case ReplaceOutcome::kNoFromLine:
      out += "no \"From: \" line in its header: unchanged\n";
      return;
    case ReplaceOutcome::kNoTemplate:
      out += RuleText(message) + ", no From template and no default: unchanged\n";
      return;
    case ReplaceOutcome::kRefused:
      out += "REFUSED, unchanged\n";
      break;
    case ReplaceOutcome::kReplaced:
      out += Changed(message) ? "changed\n" : "replaced by the same bytes: unchanged\n";
      break;
  }
  out += "    " + RuleText(message) + "; template " + (decision.took_default ? "DEFAULT " : "") +
         Quoted(message.from_template) + "\n";
  out += "    old From: " + Quoted(OldValue(message)) + "\n";
  out += "    new From: " + Quoted(message.expansion) +
         (message.placeholders ? "  (one draw: the template has placeholders)" : "") + "\n";
  if (decision.outcome == ReplaceOutcome::kRefused) {
    if (decision.has_space) {
      out += "    room: " + std::to_string(decision.space) +
             " characters, needed: " + std::to_string(decision.length) + "\n";
    } else {
      out += "    room: none (the From line is the header's last), needed: " +
             std::to_string(decision.length) + "\n";
    }
    return;
  }
  uint32_t shortfall = decision.space - decision.length;
  if (shortfall == 0 || !Changed(message)) return;
  // The last byte that changes is the last blank the shortfall left: on the
  // pad header line, or right after the new value on the From line.
  size_t last = message.new_bytes.size();
  while (last > 0 && message.new_bytes[last - 1] == message.old_bytes[last - 1]) --last;
  uint32_t from_line_end = decision.value_start + decision.space;
  if (last > from_line_end) {
    out += "    pad header: " + Quoted(LineAt(message.old_bytes, last - 1)) + " ends with " +
           std::to_string(shortfall) + " more blanks\n";
  } else {
    out += "    " + std::to_string(shortfall) + " blanks follow the new value on the From line\n";
  }
}

struct Counts {
  size_t seen = 0;
  size_t changed = 0;
  size_t unchanged = 0;
  size_t refused = 0;
};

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

}  // namespace

// The system's error numbers the program meets when it opens a file, DOS's
// and OS/2's alike.
std::string ErrorText(int32_t error) {
  std::string number = " (error " + std::to_string(error) + ")";
  switch (error) {
    case 2:
      return "file not found" + number;
    case 3:
      return "path not found" + number;
    case 4:
      return "too many open files" + number;
    case 5:
      return "access denied" + number;
    case 32:
      return "in use by another program" + number;
    default:
      return "error " + std::to_string(error);
  }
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

int ShowReport(const Observed& run) {
  const std::string name = ProgramName();
  std::string out = "Preview of a run of " + name + " (nothing is changed)\n";
  out += "Program file: " + run.program_path + "\n";
  if (run.base_chosen) {
    out += "Base directory: " + run.base + " (from " + run.home_var +
           (run.home_var == "HOME" ? ", since LOGDIR has no value" : "") + ")\n";
  } else if (run.exit_code == 12) {
    out += "Base directory: none, neither LOGDIR nor HOME has a value\n";
  }
  if (run.base_chosen) {
    out += "Configuration file, looked for in this order:\n" + DescribeSearch(SearchOf(run), name);
  }
  if (run.dumped) out += "Loaded configuration:\n" + Indented(run.dump, "  ");

  for (const PacketWalk& packet : run.packets) {
    out += "Packet " + packet.path + " (file " + packet.host + ")";
    if (packet.open_error != 0) {
      out += ": skipped, " + ErrorText(packet.open_error) + "\n";
      continue;
    }
    out += "\n";
    for (const Message& message : packet.messages) DescribeMessage(out, message);
  }

  out += "Summary:\n";
  if (run.packets.empty()) out += "  no packet is walked\n";
  for (const PacketWalk& packet : run.packets) {
    out += "  " + packet.path + ": ";
    if (packet.open_error != 0) {
      out += "skipped\n";
      continue;
    }
    Counts counts = CountsOf(packet);
    out += std::to_string(counts.seen) + " messages, " + std::to_string(counts.changed) +
           " changed, " + std::to_string(counts.unchanged) + " unchanged, " +
           std::to_string(counts.refused) + " refused\n";
  }
  if (!run.output.empty()) out += name + " would print:\n" + Indented(run.output, "  | ");
  if (!run.error_output.empty()) {
    out += name + " would print on standard error:\n" + Indented(run.error_output, "  | ");
  }
  if (run.report_created) {
    out += name + " would write its error report to " + run.report_path + ":\n" +
           Indented(run.report_text, "  | ");
  }
  out += name + " would end with exit status " + std::to_string(run.exit_code & 0xFF) +
         (run.fatal ? " (a fatal run-time error)" : "") + "\n";

  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
  return StatusOf(run);
}

}  // namespace preview
