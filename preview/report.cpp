// The preview's report in plain text: where the run looks, what it loads,
// and for each packet and message what it would change, then a summary.
#include "preview/report.h"

#include <stdio.h>

#include <string>

#include "preview/configuration.h"
#include "preview/facts.h"
#include "preview/json_text.h"

namespace preview {

ReportForm Form;

namespace {

enum class Paint { kHeading, kGood, kBad, kNote };

// `text` in the colour of `paint` when colours are on.
std::string Painted(const std::string& text, Paint paint, bool colour) {
  if (!colour) return text;
  const char* start = paint == Paint::kHeading ? "\033[1m"
                      : paint == Paint::kGood  ? "\033[32m"
                      : paint == Paint::kBad   ? "\033[1;31m"
                                               : "\033[33m";
  return start + text + "\033[0m";
}

// A text of the program's, quoted, with its line feeds and other control
// characters shown as escapes.
std::string Quoted(const std::string& text) {
  return JsonString(text);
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

std::string RuleText(const Message& message) {
  const ReplaceDecision& decision = message.decision;
  if (decision.rule == 0) return "no rule matches";
  return "rule " + std::to_string(decision.rule) + " (" + Quoted(message.match) + ") matches";
}

void DescribeMessage(std::string& out, const Message& message, bool colour) {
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
      out += Painted("REFUSED", Paint::kBad, colour) + ", unchanged\n";
      break;
    case ReplaceOutcome::kReplaced:
      out += Changed(message) ? Painted("changed", Paint::kGood, colour)
                              : std::string("replaced by the same bytes: unchanged");
      out += "\n";
      break;
  }
  out += "    " + RuleText(message) + "; template " + (decision.took_default ? "DEFAULT " : "") +
         Quoted(message.from_template) + "\n";
  out += "    old From: " + Quoted(OldFrom(message)) + "\n";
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
  PadChange pad = PadChangeOf(message);
  if (pad.blanks == 0) return;
  if (pad.on_pad_line) {
    out += "    pad header: " + Quoted(pad.pad_line) + " ends with " + std::to_string(pad.blanks) +
           " more blanks\n";
  } else {
    out += "    " + std::to_string(pad.blanks) + " blanks follow the new value on the From line\n";
  }
}

}  // namespace

std::string TextReport(const Observed& run, bool colour) {
  const std::string name = ProgramName();
  auto heading = [colour](const std::string& text) {
    return Painted(text, Paint::kHeading, colour);
  };
  std::string out = heading("Preview of a run of " + name + " (nothing is changed)") + "\n";
  out += "Program file: " + run.program_path + "\n";
  if (run.base_chosen) {
    out += "Base directory: " + run.base + " (from " + run.home_var +
           (run.home_var == "HOME" ? ", since LOGDIR has no value" : "") + ")\n";
  } else if (run.exit_code == 12) {
    out += "Base directory: " + Painted("none", Paint::kBad, colour) +
           ", neither LOGDIR nor HOME has a value\n";
  }
  if (run.base_chosen) {
    out += heading("Configuration file, looked for in this order:") + "\n" +
           DescribeSearch(SearchOf(run), name);
  }
  if (run.dumped) out += heading("Loaded configuration:") + "\n" + Indented(run.dump, "  ");

  for (const PacketWalk& packet : run.packets) {
    out += heading("Packet " + packet.path) + " (file " + packet.host + ")";
    if (packet.open_error != 0) {
      out += ": " + Painted("skipped", Paint::kNote, colour) + ", " + ErrorText(packet.open_error) +
             "\n";
      continue;
    }
    out += "\n";
    for (const Message& message : packet.messages) DescribeMessage(out, message, colour);
    if (packet.read_came_short) {
      out += "  the walk ends at offset " + std::to_string(packet.short_position) + ": " +
             Painted("the file ends", Paint::kNote, colour) + " " +
             std::to_string(packet.short_found) + " bytes into a read of " +
             std::to_string(packet.short_asked) + "; what is there stays as it is\n";
    }
    if (packet.negative_length) {
      out += "  the walk ends at offset " + std::to_string(packet.negative_offset) + ": " +
             Painted("the length field is negative", Paint::kNote, colour) + " (" +
             std::to_string(packet.negative_value) + "); what follows stays as it is\n";
    }
  }

  out += heading("Summary:") + "\n";
  if (run.packets.empty()) out += "  no packet is walked\n";
  for (const PacketWalk& packet : run.packets) {
    out += "  " + packet.path + ": ";
    if (packet.open_error != 0) {
      out += Painted("skipped", Paint::kNote, colour) + "\n";
      continue;
    }
    Counts counts = CountsOf(packet);
    out += std::to_string(counts.seen) + " messages, " + std::to_string(counts.changed) +
           " changed, " + std::to_string(counts.unchanged) + " unchanged, " +
           std::to_string(counts.refused) + " refused\n";
  }
  // A run that changes nothing says nothing about it: the preview does.
  size_t changed = ChangedInAll(run);
  out += "  in all: " +
         (changed == 0 ? Painted("nothing would change", Paint::kNote, colour)
                       : std::to_string(changed) + " messages would change") +
         "\n";
  if (!run.output.empty()) {
    out += heading(name + " would print:") + "\n" + Indented(run.output, "  | ");
  }
  if (!run.error_output.empty()) {
    out += heading(name + " would print on standard error:") + "\n" +
           Indented(run.error_output, "  | ");
  }
  if (run.report_created) {
    out += heading(name + " would write its error report to " + run.report_path + ":") + "\n" +
           Indented(run.report_text, "  | ");
  }
  out += name + " would end with exit status " + std::to_string(run.exit_code & 0xFF) +
         (run.fatal ? " (a fatal run-time error)" : "") + "\n";
  return out;
}

int ShowReport(const Observed& run) {
  std::string out = Form.json ? JsonReport(run) : TextReport(run, Form.colour);
  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
  return StatusOf(run);
}

}  // namespace preview
