// The streamed preview's report, in the order of quib-preview's text report
// (preview/report.cpp), each part written as soon as the run meets it.
//
// Memory: this module's data is its state with the table of two packets,
// the output buffer and the window on a packet's old bytes (0.9 KB), and its
// texts (1.5 KB); the figures for the whole of QUIBVIEW.EXE are in
// platform/freestanding/CMakeLists.txt.
#include "preview/stream/report.h"

#include "config/cfg_state.h"
#include "config/dump.h"
#include "driver/driver_state.h"
#include "driver/expand.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "platform/raw.h"
#include "preview/stream/message_facts.h"
#include "preview/stream/system.h"
#include "preview/stream/wrapped.h"
#include "shared/run_state.h"

namespace stream {

namespace {

// The program walks two packets; a third would be shown but not summed up.
constexpr uint8_t kMostPackets = 2;

struct Packet {
  String255 path;
  int32_t error = 0;
  uint32_t seen = 0;
  uint32_t changed = 0;
  uint32_t unchanged = 0;
  uint32_t refused = 0;
};

struct StreamState {
  Packet packets[kMostPackets];
  uint8_t packet_count = 0;
  // The open packet: its handle, and the entry that counts its messages
  // (null past the table).
  bool packet_open = false;
  int32_t packet_handle = 0;
  Packet* packet = nullptr;
  uint32_t lookups = 0;
  bool base_chosen = false;
  bool config_read = false;
  bool dumped = false;
  bool report_created = false;
  bool fatal = false;
  // The standard output of the program goes to this channel for now.
  Channel output = Channel::kOutput;
  // Where the line being written started: the preview's own, or a channel's.
  bool at_line_start = true;
  bool own_line = true;
  Channel line_channel = Channel::kOutput;
  // A line of the program's was ended before its own line end, by a line
  // of the preview's or of another channel: its rest is shown after the
  // continuation prefix.
  bool broken = false;
  Channel broken_channel = Channel::kOutput;
};

constinit StreamState state;

// What is written on standard output waits here for the line's end.
char out[128];
uint32_t out_used = 0;

void Flush() {
  // Best effort: a preview that cannot write has nobody to tell.
  if (out_used > 0) (void)real::StdOutWrite(out, out_used);
  out_used = 0;
}

void Byte(char ch) {
  if (out_used == sizeof out) Flush();
  out[out_used++] = ch;
  if (ch == '\n') Flush();
}

void Put(const char* text) {
  for (; *text != '\0'; ++text) Byte(*text);
}

void Put(const String255& text) {
  for (uint8_t i = 0; i < text.Length(); ++i) Byte(text.Text()[i]);
}

void Number(int32_t value) {
  Put(NumberText(value));
}

void Unsigned(uint32_t value) {
  ShortString<30> text;
  AppendDecimal(text, value);
  Put(text);
}

void LineEnd() {
  Byte('\r');
  Byte('\n');
  state.at_line_start = true;
}

// Ends the line being written before its own line end.
void BreakLine() {
  if (!state.own_line) {
    state.broken = true;
    state.broken_channel = state.line_channel;
  }
  LineEnd();
}

// A line of the preview's own starts: a line of the program's that has not
// ended yet is ended first.
void OwnLine() {
  if (!state.at_line_start) BreakLine();
  state.at_line_start = false;
  state.own_line = true;
}

void Line(const char* text) {
  OwnLine();
  Put(text);
  LineEnd();
}

// A byte of a text of the program's, quoted as quib-preview quotes it.
void QuotedByte(char ch) {
  unsigned char byte = static_cast<unsigned char>(ch);
  if (ch == '"' || ch == '\\') {
    Byte('\\');
    Byte(ch);
  } else if (ch == '\n') {
    Put("\\n");
  } else if (ch == '\r') {
    Put("\\r");
  } else if (ch == '\t') {
    Put("\\t");
  } else if (byte < 0x20 || byte >= 0x7F) {
    ShortString<8> escape = "\\u";
    AppendHex(escape, byte, 4);
    Put(escape);
  } else {
    Byte(ch);
  }
}

void Quoted(const char* text, uint32_t count) {
  Byte('"');
  for (uint32_t i = 0; i < count; ++i) QuotedByte(text[i]);
  Byte('"');
}

void Quoted(const char* text) {
  Quoted(text, static_cast<uint32_t>(TextLength(text)));
}

const char* Prefix(Channel channel) {
  switch (channel) {
    case Channel::kOutput:
      return "  | ";
    case Channel::kErrorOutput:
      return "  2| ";
    case Channel::kDump:
      return "  ";
    case Channel::kReport:
      return "  > ";
  }
  return "";
}

void ErrorText(int32_t error) {
  const char* meaning = preview_facts::OpenErrorMeaning(error);
  if (meaning != nullptr) {
    Put(meaning);
    Put(" (error ");
    Number(error);
    Put(")");
  } else {
    Put("error ");
    Number(error);
  }
}

// ---- The old bytes of a message: the packet's bytes on disk, which the
// preview never writes, read through a small window.

constexpr uint32_t kWindowSize = 128;
char window[kWindowSize];
uint32_t window_start = 0;   // relative to the message's first byte
uint32_t window_length = 0;  // 0: nothing read yet for this message
uint32_t message_position = 0;

void ReadWindow(uint32_t start) {
  window_start = start;
  window_length = 0;
  uint32_t done = 0;
  if (raw::Seek(state.packet_handle, message_position + start) == 0 &&
      real::Read(state.packet_handle, window, kWindowSize, done) == 0)
    window_length = done;
}

// The old byte at `index` of the message; 0 beyond the file's end.
char OldByte(uint32_t index) {
  if (window_length == 0 || index < window_start || index >= window_start + window_length)
    ReadWindow(index >= kWindowSize / 2 ? index - kWindowSize / 2 : 0);
  if (index < window_start || index >= window_start + window_length) return '\0';
  return window[index - window_start];
}

// The last index + 1 where the message's bytes as the walker would write
// them back (HeaderBuffer) differ from the file's; 0 when none does.
uint32_t LastDifference(uint32_t count) {
  uint32_t last = 0;
  for (uint32_t start = 0; start < count; start += kWindowSize) {
    ReadWindow(start);
    for (uint32_t i = 0; i < kWindowSize && start + i < count; ++i) {
      char old = i < window_length ? window[i] : '\0';
      if (old != HeaderBuffer[start + i]) last = start + i + 1;
    }
  }
  return last;
}

void QuotedOld(uint32_t from, uint32_t to) {
  Byte('"');
  for (uint32_t i = from; i < to; ++i) QuotedByte(OldByte(i));
  Byte('"');
}

// The old From value: the room between "From: " and its line's end, or,
// when no line feed ends it within the header, the rest of its line.
void OldFrom(const ReplaceDecision& decision, uint32_t count) {
  uint32_t start = decision.value_start;
  if (start > count) start = count;
  uint32_t end = start;
  if (decision.has_space) {
    end = start + decision.space;
    if (end > count) end = count;
  } else {
    while (end < count && OldByte(end) != '\n' && OldByte(end) != '\0') ++end;
  }
  QuotedOld(start, end);
}

void MatchAsWritten(const char* match) {
  if (match == nullptr) {
    Quoted("");
    return;
  }
  Byte('"');
  if (match[0] == '\n') {
    Byte('^');
    ++match;
  }
  for (; *match != '\0'; ++match) QuotedByte(*match);
  Byte('"');
}

void RuleText(const ReplaceDecision& decision) {
  if (decision.rule == 0) {
    Put("no rule matches");
    return;
  }
  Put("rule ");
  Unsigned(decision.rule);
  Put(" (");
  MatchAsWritten(Cfg.RuleMatch[decision.rule]);
  Put(") matches");
}

// Where the blanks go that a shorter value leaves: at the end of the pad
// header line, or right after the new value. `last` is LastDifference.
void PadChange(const ReplaceDecision& decision, uint32_t last, uint32_t count) {
  uint32_t blanks = decision.space - decision.length;
  if (blanks == 0 || last == 0) return;
  OwnLine();
  if (last > decision.value_start + decision.space) {
    uint32_t start = last - 1;
    while (start > 0 && OldByte(start - 1) != '\n') --start;
    uint32_t end = last - 1;
    while (end < count && OldByte(end) != '\n') ++end;
    Put("    pad header: ");
    QuotedOld(start, end);
    Put(" ends with ");
    Unsigned(blanks);
    Put(" more blanks");
  } else {
    Put("    ");
    Unsigned(blanks);
    Put(" blanks follow the new value on the From line");
  }
  LineEnd();
}

}  // namespace

void Start() {
  OwnLine();
  Put("Preview of a run of ");
  Put(ProgramFile());
  Put(" (nothing is changed)");
  LineEnd();
  OwnLine();
  Put("Program file: ");
  Put(ProgramPath());
  LineEnd();
  OwnLine();
  Put("What ");
  Put(ProgramFile());
  Put(" would print is shown as it comes, after \"  | \" (\"  +| \" for the rest of a line"
      " begun above)");
  LineEnd();
}

void Lookup(const String255& path, bool found) {
  if (!state.base_chosen) {
    state.base_chosen = true;
    OwnLine();
    Put("Base directory: ");
    Put(BaseDirectory());
    Put(" (from ");
    Put(ThisRun.HomeVar.Text());
    if (ThisRun.HomeVar.Equals("HOME")) Put(", since LOGDIR has no value");
    Put(")");
    LineEnd();
    Line("Configuration file, looked for in this order:");
  }
  ++state.lookups;
  OwnLine();
  Put(state.lookups == 1   ? "  in the base directory's vesk folder: "
      : state.lookups == 2 ? "  beside the program: "
                           : "  ");
  Put(path);
  Put(found ? ": found" : ": not found");
  LineEnd();
}

void ConfigOpened(const char* name, int32_t error) {
  OwnLine();
  if (error == 0) {
    state.config_read = true;
    Put("  used: ");
    Put(name);
  } else {
    Put("  cannot open ");
    Put(name);
    Put(", ");
    ErrorText(error);
    Put(": the run takes the built-in From text and no rules");
  }
  LineEnd();
}

void PacketOpened(const char* name, int32_t error, int32_t handle) {
  if (!state.dumped) {
    state.dumped = true;
    Line("Loaded configuration:");
    Channel before = state.output;
    state.output = Channel::kDump;
    DumpConfiguration();
    state.output = before;
  }
  Packet* packet = nullptr;
  if (state.packet_count < kMostPackets) {
    packet = &state.packets[state.packet_count++];
    packet->path = name;
    packet->error = error;
  }
  OwnLine();
  Put("Packet ");
  Put(name);
  if (error != 0) {
    Put(": skipped, ");
    ErrorText(error);
  } else {
    state.packet_open = true;
    state.packet_handle = handle;
    state.packet = packet;
  }
  LineEnd();
}

bool IsPacket(int32_t handle) {
  return state.packet_open && handle == state.packet_handle;
}

void PacketClosed(int32_t handle) {
  if (IsPacket(handle)) {
    state.packet_open = false;
    state.packet = nullptr;
  }
}

void ObserveMessage(uint32_t position, int32_t length) {
  if (length < 0) {
    OwnLine();
    Put("  the walk ends at offset ");
    Unsigned(position - 4);
    Put(": the length field is negative (");
    Number(length);
    Put("); what follows stays as it is");
    LineEnd();
    return;
  }
  Packet scratch;
  Packet& packet = state.packet != nullptr ? *state.packet : scratch;
  const ReplaceDecision& decision = Driver.LastDecision;
  uint32_t count = preview_facts::BytesRead(length);
  message_position = position;
  window_length = 0;

  ++packet.seen;
  OwnLine();
  Put("  message ");
  Unsigned(packet.seen);
  Put(" at offset ");
  Unsigned(position);
  Put(", ");
  Number(length);
  Put(" bytes: ");
  uint32_t last = 0;
  switch (decision.outcome) {
    case ReplaceOutcome::kNoFromLine:
      ++packet.unchanged;
      Put("no \"From: \" line in its header: unchanged");
      LineEnd();
      return;
    case ReplaceOutcome::kNoTemplate:
      ++packet.unchanged;
      RuleText(decision);
      Put(", no From template and no default: unchanged");
      LineEnd();
      return;
    case ReplaceOutcome::kRefused:
      ++packet.refused;
      Put("REFUSED, unchanged");
      break;
    case ReplaceOutcome::kReplaced:
      last = LastDifference(count);
      if (last != 0) {
        ++packet.changed;
        Put("changed");
      } else {
        ++packet.unchanged;
        Put("replaced by the same bytes: unchanged");
      }
      break;
  }
  LineEnd();
  const char* taken = decision.took_default ? Cfg.DefaultFrom : Cfg.RuleFrom[decision.rule];
  if (taken == nullptr) taken = "";
  OwnLine();
  Put("    ");
  RuleText(decision);
  Put("; template ");
  if (decision.took_default) Put("DEFAULT ");
  Quoted(taken);
  LineEnd();
  OwnLine();
  Put("    old From: ");
  OldFrom(decision, count);
  LineEnd();
  OwnLine();
  Put("    new From: ");
  Quoted(ExpansionBuffer, decision.length);
  if (preview_facts::HasPlaceholders(taken)) Put("  (one draw: the template has placeholders)");
  LineEnd();
  if (decision.outcome == ReplaceOutcome::kRefused) {
    OwnLine();
    if (decision.has_space) {
      Put("    room: ");
      Unsigned(decision.space);
      Put(" characters, needed: ");
    } else {
      Put("    room: none (the From line is the header's last), needed: ");
    }
    Unsigned(decision.length);
    LineEnd();
    return;
  }
  PadChange(decision, last, count);
}

void ReadCameShort(uint32_t position, uint32_t asked, uint32_t found) {
  OwnLine();
  Put("  the walk ends at offset ");
  Unsigned(position);
  Put(": the file ends ");
  Unsigned(found);
  Put(" bytes into a read of ");
  Unsigned(asked);
  Put("; what is there stays as it is");
  LineEnd();
}

void ReportCreated(const char* name) {
  state.report_created = true;
  OwnLine();
  Put(ProgramFile());
  Put(" would write its error report to ");
  Put(name);
  Put(", after \"  > \":");
  LineEnd();
}

void Relay(Channel channel, const char* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!state.at_line_start && (state.own_line || state.line_channel != channel)) BreakLine();
    if (state.at_line_start) {
      if (state.broken && state.broken_channel == channel) {
        // "  | " becomes "  +| ": the rest of a line begun above.
        Put("  +");
        Put(Prefix(channel) + 2);
        state.broken = false;
      } else {
        Put(Prefix(channel));
      }
      state.at_line_start = false;
      state.own_line = false;
      state.line_channel = channel;
    }
    Byte(bytes[i]);
    if (bytes[i] == '\n') state.at_line_start = true;
  }
}

void OutputTo(Channel channel) {
  state.output = channel;
}

Channel OutputChannel() {
  return state.output;
}

void NoteFatal() {
  state.fatal = true;
}

int32_t Finish(int32_t exit_code) {
  constexpr int32_t kNoBaseDirectory = 12;
  if (!state.base_chosen && exit_code == kNoBaseDirectory)
    Line("Base directory: none, neither LOGDIR nor HOME has a value");
  Line("Summary:");
  if (state.packet_count == 0) Line("  no packet is walked");
  bool packet_skipped = false;
  uint32_t changed_in_all = 0;
  for (uint8_t i = 0; i < state.packet_count; ++i) {
    const Packet& packet = state.packets[i];
    changed_in_all += packet.changed;
    OwnLine();
    Put("  ");
    Put(packet.path);
    Put(": ");
    if (packet.error != 0) {
      packet_skipped = true;
      Put("skipped");
    } else {
      Unsigned(packet.seen);
      Put(" messages, ");
      Unsigned(packet.changed);
      Put(" changed, ");
      Unsigned(packet.unchanged);
      Put(" unchanged, ");
      Unsigned(packet.refused);
      Put(" refused");
    }
    LineEnd();
  }
  // A run that changes nothing says nothing about it: the preview does.
  OwnLine();
  Put("  in all: ");
  if (changed_in_all == 0) {
    Put("nothing would change");
  } else {
    Unsigned(changed_in_all);
    Put(" messages would change");
  }
  LineEnd();
  OwnLine();
  Put(ProgramFile());
  Put(" would end with exit status ");
  Unsigned(static_cast<uint32_t>(exit_code) & 0xFF);
  if (state.fatal) Put(" (a fatal run-time error)");
  LineEnd();
  Flush();
  if (exit_code != 0) return 3;
  if (!state.config_read) return 1;
  if (packet_skipped) return 2;
  return 0;
}

}  // namespace stream
