#include "tests/preview/streamed_report.h"

#include <stdint.h>

#include <functional>
#include <regex>
#include <sstream>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace streamed {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string Message(const std::string& subject, const std::string& more_headers) {
  return "From: Original Sender With A Long Name <original.sender@example.org>\nSubject: " +
         subject + "\n" + more_headers + "Message-ID: <" + subject + "@example>\n\nBody of " +
         subject + ".\n";
}

std::string BigPacket() {
  std::vector<std::string> messages;
  for (int i = 0; i < 24; ++i) {
    std::string message = Message("big " + std::to_string(i));
    message.resize(3500 + 37 * i, static_cast<char>('a' + i % 26));
    messages.push_back(message + "\n");
  }
  std::string huge = Message("huge");
  huge.resize(9000, 'h');
  messages.push_back(huge);
  return e2e::Packet(messages);
}

std::vector<Rewrite> PadMoves(const std::string& from) {
  struct Shape {
    size_t shortfall;
    int lines_between;  // header lines between the From line and the pad line
    int lines_after;    // header lines after the pad line
  };
  // One blank: the move all but wholly over itself; a few over a long run
  // of lines; the pad line right after the From line; a shortfall longer
  // than the move, which then does not overlap.
  const Shape shapes[] = {{1, 3, 2}, {7, 40, 5}, {3, 140, 1}, {25, 0, 3}, {80, 1, 1}};
  std::vector<Rewrite> rewrites;
  int number = 0;
  for (const Shape& shape : shapes) {
    ++number;
    std::string old_from = from;
    for (size_t i = 0; i < shape.shortfall; ++i)
      old_from.insert(old_from.find(' '), 1, static_cast<char>('a' + i % 26));
    std::string between;
    for (int line = 1; line <= shape.lines_between; ++line)
      between += "X-Between-" + std::to_string(line) + ": line " + std::to_string(line) +
                 " of message " + std::to_string(number) + "\n";
    std::string pad = "Message-ID: <pad." + std::to_string(number) + "@example>";
    std::string after = "Subject: pad move " + std::to_string(number) + "\n";
    for (int line = 1; line <= shape.lines_after; ++line)
      after += "X-After-" + std::to_string(line) + ": after the pad line\n";
    after += "\nBody of pad move " + std::to_string(number) + ".\n";
    rewrites.push_back({"From: " + old_from + "\n" + between + pad + "\n" + after,
                        "From: " + from + "\n" + between + pad + std::string(shape.shortfall, ' ') +
                            "\n" + after});
  }
  return rewrites;
}

std::vector<std::string> Befores(const std::vector<Rewrite>& rewrites) {
  std::vector<std::string> messages;
  for (const Rewrite& rewrite : rewrites) messages.push_back(rewrite.before);
  return messages;
}

std::vector<std::string> Afters(const std::vector<Rewrite>& rewrites) {
  std::vector<std::string> messages;
  for (const Rewrite& rewrite : rewrites) messages.push_back(rewrite.after);
  return messages;
}

std::string ControlConfig() {
  return Lines({"DEFAULT \"Default\x01Writer <default@example.org>\"",
                "\"Subject: tab\there\"::\"Tab Rule \xE9 <tab@example.org>\"", "NOKEYWORD \x7F"});
}

std::vector<std::string> ControlMessages() {
  return {Message("tab\there"),
          "From: Ren\xE9"
          "e\tSender With A Long Name <rene@example.org>\nSubject: accent\n"
          "Message-ID: <accent@example>\n\nBody.\n"};
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string MaskExampleDraws(const std::string& text) {
  std::string masked = std::regex_replace(text, std::regex("Ann|Bob|Cyd"), "Xyz");
  return std::regex_replace(masked, std::regex("example\\.(org|net)>"), "example.xyz>");
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Shown(const std::string& report, const std::string& prefix) {
  std::string text;
  std::string rest = "  +" + prefix.substr(2);
  // The line end that `text` ends with, which a continuation takes back.
  size_t last_end = 0;
  for (size_t start = 0; start < report.size();) {
    size_t feed = report.find('\n', start);
    size_t stop = feed == std::string::npos ? report.size() : feed + 1;
    std::string line = report.substr(start, stop - start);
    start = stop;
    // CR LF, or the line feed alone that the program wrote.
    std::string end = line.ends_with("\r\n") ? "\r\n" : line.ends_with("\n") ? "\n" : "";
    line.resize(line.size() - end.size());
    if (end.empty()) end = "\r\n";
    if (line.rfind(prefix, 0) == 0) {
      text += line.substr(prefix.size()) + end;
    } else if (line.rfind(rest, 0) == 0) {
      text.resize(text.size() - last_end);
      text += line.substr(rest.size()) + end;
    } else {
      continue;
    }
    last_end = end.size();
  }
  return text;
}

std::string AsStreamed(const std::string& host_report, const std::string& host_folder,
                       const std::string& folder, const std::string& host_program,
                       const std::string& program) {
  // The program's own lines: its output, error output and error report.
  static const char* const kChannels[] = {"  | ", "  +| ", "  2| ", "  +2| ", "  > ", "  +> "};
  const std::regex name("(^|Preview of a run of |What |, but )" + host_program + "(?= )");
  // After a packet's or the configuration's name, at the line's end or
  // before what follows the name.
  const std::regex file(" \\(file .*?\\)(?=$|: )");
  std::string text;
  std::istringstream lines(host_report);
  for (std::string line; std::getline(lines, line);) {
    bool own = true;
    for (const char* prefix : kChannels) own = own && line.rfind(prefix, 0) != 0;
    if (own) {
      line = std::regex_replace(std::regex_replace(line, file, ""), name, "$1" + program);
    }
    text += Replaced(Replaced(line, host_folder + "/", folder + "\\"), host_folder, folder) + "\n";
  }
  return text;
}

std::string Comparable(const std::string& report) {
  std::string text = Replaced(report, "\r\n", "\n");
  text = std::regex_replace(text, std::regex("(Runtime error [0-9]+ at )[0-9A-F:]+"), "$1ADDRESS");
  text = std::regex_replace(text, std::regex("(\n  > Error Code:  -?[0-9]+ at )[0-9A-F]+"),
                            "$1ADDRESS");
  return std::regex_replace(text, std::regex("\n  > Date:  [^\n]*"), "\n  > Date:  ...");
}

std::vector<std::string> Records(const std::string& packet) {
  std::vector<std::string> records;
  size_t at = 0;
  while (at + 4 <= packet.size()) {
    uint32_t length = (static_cast<uint32_t>(static_cast<unsigned char>(packet[at])) << 24) |
                      (static_cast<uint32_t>(static_cast<unsigned char>(packet[at + 1])) << 16) |
                      (static_cast<uint32_t>(static_cast<unsigned char>(packet[at + 2])) << 8) |
                      static_cast<unsigned char>(packet[at + 3]);
    if ((length & 0x80000000u) != 0 || at + 4 + length > packet.size()) break;
    records.push_back(packet.substr(at + 4, length));
    at += 4 + length;
  }
  return records;
}

std::string Unquoted(const std::string& quoted) {
  std::string text;
  for (size_t i = 1; i < quoted.size() && quoted[i] != '"'; ++i) {
    if (quoted[i] != '\\') {
      text += quoted[i];
      continue;
    }
    char escape = quoted[++i];
    if (escape == 'n') {
      text += '\n';
    } else if (escape == 'r') {
      text += '\r';
    } else if (escape == 't') {
      text += '\t';
    } else if (escape == 'u') {
      text += static_cast<char>(std::stoi(quoted.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else {
      text += escape;
    }
  }
  return text;
}

namespace {

// What the report tells of one message.
struct Told {
  std::string line;  // its "  message " line
  std::string packet;
  size_t index = 0;
  bool changed = false;
  std::string old_from;
  std::string new_from;
  size_t blanks = 0;
  std::string pad_line;  // empty when the blanks follow the new value
};

// The message as the report says the run leaves it: the new From value in
// place of the old, the blanks of a shortfall after it or at the end of the
// pad header line.
std::string AsTold(const std::string& before, const Told& told) {
  std::string lower = before;
  for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  size_t from = lower.find("from: ");
  if (from == std::string::npos || before.compare(from + 6, told.old_from.size(), told.old_from))
    return "(no From line with the old value)";
  size_t value = from + 6;
  size_t old_end = value + told.old_from.size();
  std::string rest = before.substr(old_end);
  if (told.pad_line.empty())
    return before.substr(0, value) + told.new_from + std::string(told.blanks, ' ') + rest;
  size_t pad_end = rest.find(told.pad_line);
  if (pad_end == std::string::npos) return "(no pad header line " + told.pad_line + ")";
  pad_end += told.pad_line.size();
  return before.substr(0, value) + told.new_from + rest.substr(0, pad_end) +
         std::string(told.blanks, ' ') + rest.substr(pad_end);
}

}  // namespace

void ExpectChangedAsTheProgramChanged(const std::string& report, const std::string& folder,
                                      const std::map<std::string, std::string>& laid_out,
                                      const std::map<std::string, std::string>& after,
                                      const std::function<std::string(const std::string&)>& mask) {
  auto masked = [&mask](const std::string& text) { return mask ? mask(text) : text; };
  std::string packet;
  std::regex message_line("  message ([0-9]+) at offset [0-9]+, -?[0-9]+ bytes: (.*)");
  std::regex pad_line("    pad header: (\".*\") ends with ([0-9]+) more blanks");
  std::regex blanks_line("    ([0-9]+) blanks follow the new value on the From line");
  // The message told last: a replacement's verdict follows its details, on
  // a line of its own.
  Told told;
  auto check = [&] {
    if (told.line.empty()) return;
    std::vector<std::string> before = Records(laid_out.at(told.packet));
    std::vector<std::string> now = Records(after.at(told.packet));
    ASSERT_LT(told.index, before.size()) << told.line;
    ASSERT_LT(told.index, now.size()) << told.line;
    EXPECT_EQ(told.changed, before[told.index] != now[told.index])
        << told.packet << ": " << told.line;
    if (told.changed) {
      EXPECT_EQ(masked(now[told.index]), masked(AsTold(before[told.index], told)))
          << told.packet << ": " << told.line;
    }
    told = Told{};
  };
  for (const auto& line : SplitLines(report)) {
    if (line.rfind("Packet ", 0) == 0) {
      check();
      packet = Upper(Replaced(line.substr(7 + folder.size() + 1), "\\", "/"));
      packet = packet.substr(0, packet.find_first_of(": "));
      continue;
    }
    std::smatch match;
    if (line == "    changed") {
      told.changed = true;
    } else if (line.rfind("    old From: ", 0) == 0) {
      told.old_from = Unquoted(line.substr(14));
    } else if (line.rfind("    new From: ", 0) == 0) {
      told.new_from = Unquoted(line.substr(14));
    } else if (std::regex_match(line, match, pad_line)) {
      told.pad_line = Unquoted(match[1].str());
      told.blanks = std::stoul(match[2].str());
    } else if (std::regex_match(line, match, blanks_line)) {
      told.blanks = std::stoul(match[1].str());
    } else if (std::regex_match(line, match, message_line)) {
      check();
      told.line = line;
      told.packet = packet;
      told.index = std::stoul(match[1].str()) - 1;
    }
  }
  check();
}

}  // namespace streamed
