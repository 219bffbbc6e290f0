// Every system operation of a whole run, made to fail in turn: the run over
// a configuration and two packets is repeated with the 1st, 2nd, 3rd ...
// primitive operation failing, until a run no longer reaches the failing
// one. A failing tested operation ends the walk of its packet (or, for the
// configuration, brings the built-in default) and the run goes on; a failing
// checked operation ends the program with its error number through the
// crash handler, which writes the error report. In every case each packet
// keeps its size, and its messages are the rewritten ones up to some record
// and the old ones from there on: no message is half written (a failed
// write on the in-memory platform writes nothing). The runs are made over
// the files' calls as each port makes them too: at a position or through a
// seek, with a read-ahead block or without; a failed read into the block,
// or the seek before it, is made good by the exact read and shows nowhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "testsupport/packet_bytes.h"

namespace {

const char kConfigName[] = "C:\\HOME\\vesk\\QUIB.cfg";
const char kNews[] = "C:\\HOME\\replies\\NEWS.MSG";
const char kMail[] = "C:\\HOME\\replies\\MAIL.MSG";
const char kReport[] = "C:\\UTIL\\QUIB.ERR";

// Error numbers of the injected failures: a read fault, a write fault and a
// general failure, so that each exit status names its operation.
constexpr int32_t kReadFault = 30;
constexpr int32_t kWriteFault = 29;
constexpr int32_t kGeneralFailure = 31;

int32_t InjectedError(fake::Op op) {
  if (op == fake::Op::kRead) return kReadFault;
  if (op == fake::Op::kWrite) return kWriteFault;
  return kGeneralFailure;
}

// Without placeholders of more than one alternative, so that every message
// has one rewritten form whichever records the run reached before.
const char kConfig[] =
    "PATTERN \"#|Ann\"\r\n"
    "\"Newsgroups: alt.test\"::\"# Tester <tester@example.org>\"\r\n"
    "\"^To: friends@\"::\"Friend <friend@example.org>\"\r\n"
    "\"Subject: long\"::\"A value far too long for the From line it should replace\"\r\n"
    "DEFAULT \"Nobody <nobody@example.org>\"\r\n"
    "WRITEVIDIO \"yes\"\r\n";

std::string LongBody() {
  std::string body;
  while (body.size() < 9000) body += "A body line that makes the message longer than the buffer.\n";
  return body;
}

// The records of each packet: blanks to the pad header line, a refusal, the
// default with blanks after the value, no From line, a message longer than
// the buffer, an anchored rule, a value of exactly the old length.
const std::vector<std::string> kNewsMessages = {
    "Path: x\nNewsgroups: alt.test\nFrom: Vesk User <vesk.user@home.example.invalid>\n"
    "Subject: one\nMessage-ID: <1@home.example.invalid>\n\nbody\n",
    "From: Short <s@x.org>\nSubject: long\nMessage-ID: <2@x>\n\nbody\n",
    "Subject: no pad line\nFrom: Somebody With A Long Name <somebody@example.invalid>\n\nbody\n",
    "Subject: no From line\n\nFrom: in the body only\n",
    "From: Another Long Name For The Fallback <another@example.invalid>\nMessage-ID: <5@x>\n\n" +
        LongBody(),
};
const std::vector<std::string> kMailMessages = {
    "Subject: mail\nTo: friends@example.org\nFrom: Someone Writing Mail <someone@example.invalid>\n"
    "Message-ID: <m1@x>\n\nHi\n",
    "From: 123456789012345678901234567\nMessage-ID: <m2@x>\n\nexact fit\n",
    "Message-ID: <m3@x>\nFrom: Pad Line Above <above@example.invalid.example>\nX: y\n\nb\n",
};

struct Scenario {
  const char* name;
  fake::Flavour flavour;
  bool stdout_immediate;
  // The mail packet ends two bytes into a length field: every run that walks
  // it to its end ends with read error 100, so the crash handler's own
  // operations are made to fail too.
  bool mail_ends_in_length_field;
  // The files' calls and the read-ahead block (0 bytes: none), as a port
  // makes them.
  fake::FileCalls file_calls = fake::FileCalls::kPositional;
  uint32_t block = 0;
  bool block_in_reach = true;
};

std::string Packet(const std::vector<std::string>& messages, bool cut_length_field = false) {
  std::string packet = packets::Packet(messages);
  if (cut_length_field) packet += std::string(2, '\0');
  return packet;
}

// Offsets of the record boundaries, 0 first.
std::vector<size_t> Boundaries(const std::vector<std::string>& messages) {
  std::vector<size_t> offsets = {0};
  for (const auto& message : messages) offsets.push_back(offsets.back() + 4 + message.size());
  return offsets;
}

void Prepare(const Scenario& scenario, bool with_config = true) {
  fake::ResetAll(scenario.flavour);
  fake::State& platform = fake::Platform();
  platform.environment = {"HOME=C:\\HOME"};
  platform.directories.insert("C:\\UTIL");
  platform.stdout_immediate = scenario.stdout_immediate;
  platform.file_calls = scenario.file_calls;
  platform.block_capacity = scenario.block;
  platform.block_in_reach = scenario.block_in_reach;
  if (with_config) platform.files[kConfigName] = kConfig;
  platform.files[kNews] = Packet(kNewsMessages);
  platform.files[kMail] = Packet(kMailMessages, scenario.mail_ends_in_length_field);
}

struct Outcome {
  int status = -1;
  std::string news;
  std::string mail;
  std::string out;
  std::vector<fake::Call> calls;
  size_t memory_in_use = 0;
};

Outcome Finish(int status) {
  Outcome outcome;
  outcome.status = status;
  outcome.news = fake::File(kNews);
  outcome.mail = fake::File(kMail);
  outcome.out = fake::Platform().stdout_bytes;
  outcome.calls = fake::Platform().calls;
  outcome.memory_in_use = fake::Platform().memory_in_use;
  return outcome;
}

Outcome CleanRun(const Scenario& scenario, bool with_config) {
  Prepare(scenario, with_config);
  return Finish(fake::Run([] { ProgramMain(); }));
}

// What the failing operation was, told from the calls of the run without
// failure (the same as those of the failing run up to the failing one).
enum class Kind {
  kConfigOpen,
  kPacketOpen,
  kMessageRead,
  kMessageWrite,
  kReportCreate,
  kFinalOutput,  // the last output after a fatal error: best effort
  kChecked,
  kBlockRead,  // a read into the read-ahead block, or the seek before it
};

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kConfigOpen:
      return "configuration open";
    case Kind::kPacketOpen:
      return "packet open";
    case Kind::kMessageRead:
      return "message read";
    case Kind::kMessageWrite:
      return "message write";
    case Kind::kReportCreate:
      return "report create";
    case Kind::kFinalOutput:
      return "final output";
    case Kind::kChecked:
      return "checked";
    case Kind::kBlockRead:
      return "block read";
  }
  return "?";
}

bool IsPacket(const std::string& name) {
  return name == kNews || name == kMail;
}

Kind Classify(const std::vector<fake::Call>& calls, size_t index, bool ends_fatally,
              bool buffered) {
  const fake::Call& call = calls[index];
  // A seeking system's seek fails the transfer it is made for.
  if (call.op == fake::Op::kSeek && index + 1 < calls.size())
    return Classify(calls, index + 1, ends_fatally, buffered);
  if (call.op == fake::Op::kReadBlock) return Kind::kBlockRead;
  if (call.op == fake::Op::kOpen)
    return IsPacket(call.name) ? Kind::kPacketOpen : Kind::kConfigOpen;
  if (call.op == fake::Op::kCreate) return Kind::kReportCreate;
  // The walker reads a message four bytes past a record's start.
  if (call.op == fake::Op::kRead && IsPacket(call.name)) {
    for (size_t record : Boundaries(call.name == kNews ? kNewsMessages : kMailMessages))
      if (call.position == record + 4) return Kind::kMessageRead;
  }
  if (call.op == fake::Op::kWrite && IsPacket(call.name)) return Kind::kMessageWrite;
  // After a fatal error, what is passed on once the crash handler is done:
  // the fatal-error line, and before it, when output is buffered, the
  // buffer's rest.
  const size_t after = calls.size() - index - 1;
  if (call.op == fake::Op::kStdOut && ends_fatally &&
      (after == 0 || (after == 1 && buffered && calls.back().op == fake::Op::kStdOut)))
    return Kind::kFinalOutput;
  return Kind::kChecked;
}

// True when `after` is `done` up to some record boundary and `before` from
// there on.
bool RewrittenUpToARecord(const std::string& after, const std::string& before,
                          const std::string& done, const std::vector<size_t>& boundaries) {
  if (after.size() != before.size()) return false;
  for (size_t boundary : boundaries)
    if (after.compare(0, boundary, done, 0, boundary) == 0 &&
        after.compare(boundary, std::string::npos, before, boundary) == 0)
      return true;
  return false;
}

// The packet rewritten in its first `records` records and old after them.
std::string RewrittenUpTo(size_t records, const std::string& before, const std::string& done,
                          const std::vector<size_t>& boundaries) {
  size_t boundary = boundaries[records];
  return done.substr(0, boundary) + before.substr(boundary);
}

size_t CountCalls(const std::vector<fake::Call>& calls, size_t end, fake::Op op,
                  const std::string& name) {
  size_t count = 0;
  for (size_t i = 0; i < end; ++i) count += calls[i].op == op && calls[i].name == name;
  return count;
}

// A case by its name, in a test's name and a failure's message.
void PrintTo(const Scenario& c, std::ostream* out) {
  *out << c.name;
}

class FaultInjectionTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultInjectionTest, EveryOperationFailingInTurn) {
  const Scenario& scenario = GetParam();
  const Outcome clean = CleanRun(scenario, true);
  const Outcome fallback = CleanRun(scenario, false);
  const bool ends_fatally = scenario.mail_ends_in_length_field;
  ASSERT_EQ(clean.status, ends_fatally ? 100 : 0);
  // A run that ends normally has given back every owned text.
  if (!ends_fatally) {
    EXPECT_EQ(clean.memory_in_use, 0u);
  }
  Prepare(scenario);
  const std::string news_before = fake::File(kNews);
  const std::string mail_before = fake::File(kMail);
  ASSERT_NE(clean.news, news_before);
  ASSERT_NE(clean.mail, mail_before);
  ASSERT_NE(fallback.news, clean.news);
  const auto news_records = Boundaries(kNewsMessages);
  const auto mail_records = Boundaries(kMailMessages);

  std::map<std::string, int> tally;  // "<kind> -> <status>": runs
  size_t n = 1;
  for (;; ++n) {
    Prepare(scenario);
    size_t seen = 0;
    bool in_termination = false;  // the failure struck after a fatal error
    fake::Platform().inject = [&](const fake::Call& call) {
      if (++seen != n) return 0;
      in_termination = Termination.ErrorAddress != 0;
      return InjectedError(call.op);
    };
    const Outcome run = Finish(fake::Run([] { ProgramMain(); }));
    if (seen < n) {
      // No operation left to fail: the run is the one without failure.
      EXPECT_EQ(run.status, clean.status);
      EXPECT_EQ(run.news, clean.news);
      EXPECT_EQ(run.mail, clean.mail);
      EXPECT_EQ(run.out, clean.out);
      break;
    }
    ASSERT_LE(n, clean.calls.size());
    const fake::Call& failed = clean.calls[n - 1];
    const Kind kind = Classify(clean.calls, n - 1, ends_fatally, !scenario.stdout_immediate);
    SCOPED_TRACE("operation " + std::to_string(n) + " (" + KindName(kind) + ", op " +
                 std::to_string(static_cast<int>(failed.op)) + " on '" + failed.name + "')");
    ++tally[std::string(KindName(kind)) + " -> " + std::to_string(run.status)];

    // Whatever failed: sizes kept, each packet rewritten up to a record and
    // old from there on.
    EXPECT_TRUE(RewrittenUpToARecord(run.news, news_before, clean.news, news_records) ||
                RewrittenUpToARecord(run.news, news_before, fallback.news, news_records));
    EXPECT_TRUE(RewrittenUpToARecord(run.mail, mail_before, clean.mail, mail_records) ||
                RewrittenUpToARecord(run.mail, mail_before, fallback.mail, mail_records));

    const bool report_written = fake::HasFile(kReport);
    const std::string report = report_written ? fake::File(kReport) : "";
    const int32_t error = InjectedError(failed.op);
    switch (kind) {
      case Kind::kBlockRead:
        // The exact read is made instead: the run is the one without failure.
        EXPECT_EQ(run.status, clean.status);
        EXPECT_EQ(run.news, clean.news);
        EXPECT_EQ(run.mail, clean.mail);
        EXPECT_EQ(run.out, clean.out);
        break;
      case Kind::kConfigOpen:
        EXPECT_EQ(run.status, clean.status);
        EXPECT_NE(run.out.find("QUIB Error: can not open "), std::string::npos);
        EXPECT_EQ(run.news, fallback.news);
        EXPECT_EQ(run.mail, fallback.mail);
        break;
      case Kind::kPacketOpen:
      case Kind::kMessageRead:
      case Kind::kMessageWrite: {
        // The walk of that packet ends at the failing record, quietly; a
        // mail packet left early never reaches its cut length field.
        const bool news = failed.name == kNews;
        const size_t done = CountCalls(clean.calls, n - 1, fake::Op::kWrite, failed.name);
        const std::string& before = news ? news_before : mail_before;
        const std::string& after = news ? clean.news : clean.mail;
        const std::string expected =
            RewrittenUpTo(done, before, after, news ? news_records : mail_records);
        EXPECT_EQ(news ? run.news : run.mail, expected);
        EXPECT_EQ(news ? run.mail : run.news, news ? clean.mail : clean.news);
        EXPECT_EQ(run.status, news ? clean.status : 0);
        EXPECT_EQ(report_written, news && ends_fatally);
        // Every packet that opened was closed again.
        const size_t opens = CountCalls(run.calls, run.calls.size(), fake::Op::kOpen, failed.name);
        const size_t closes =
            CountCalls(run.calls, run.calls.size(), fake::Op::kClose, failed.name);
        EXPECT_EQ(closes, kind == Kind::kPacketOpen ? opens - 1 : opens);
        break;
      }
      case Kind::kReportCreate:
        ASSERT_TRUE(in_termination);
        EXPECT_EQ(run.status, clean.status);
        EXPECT_NE(run.out.find("Could not write Error Infomation to C:\\UTIL\\QUIB.ERR!"),
                  std::string::npos);
        EXPECT_FALSE(report_written);
        break;
      case Kind::kFinalOutput: {
        // What was passed on before stays, the rest is lost: of the
        // buffer's rest the fatal-error line still follows.
        EXPECT_EQ(run.status, clean.status);
        // buffer's rest the fatal-error line (on DOS) still follows.
        const size_t line = clean.out.rfind("Runtime error");
        std::string before = run.out;
        if (line != std::string::npos && before.ends_with(clean.out.substr(line)))
          before.resize(before.size() - (clean.out.size() - line));
        EXPECT_EQ(before, clean.out.substr(0, before.size()));
        break;
      }
      case Kind::kChecked: {
        // Standard output reports a short write as 101, memory as 203.
        int32_t number = failed.op == fake::Op::kStdOut   ? 101
                         : failed.op == fake::Op::kMemory ? 203
                                                          : error;
        EXPECT_EQ(run.status, number);
        if (!in_termination) {
          // The crash handler ran after the failure and wrote the report.
          ASSERT_TRUE(report_written);
          EXPECT_NE(report.find("Error Code:  " + std::to_string(number) + " at "),
                    std::string::npos)
              << report;
        }
        break;
      }
    }
    if (::testing::Test::HasFatalFailure()) return;
  }

  std::string summary;
  for (const auto& [what, runs] : tally)
    summary += "  " + what + ": " + std::to_string(runs) + "\n";
  std::printf("%s: %zu operations, each failed in one run:\n%s", scenario.name, n - 1,
              summary.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FaultInjectionTest,
    ::testing::Values(Scenario{"DosBufferedOutput", fake::Flavour::kDos, false, false},
                      Scenario{"Os2ImmediateOutput", fake::Flavour::kOs2, true, false},
                      Scenario{"DosFatalEnd", fake::Flavour::kDos, true, true},
                      Scenario{"Os2FatalEnd", fake::Flavour::kOs2, false, true},
                      // As the ports make the calls: QUIB.EXE with a block
                      // smaller than the long message, QUIB2.EXE, quib2.
                      Scenario{"DosSeekingSmallBlock", fake::Flavour::kDos, false, true,
                               fake::FileCalls::kSeeking, 4096, false},
                      Scenario{"Os2SeekingBlock", fake::Flavour::kOs2, true, false,
                               fake::FileCalls::kSeeking, 65536, false},
                      Scenario{"HostBlockInReach", fake::Flavour::kOs2, false, true,
                               fake::FileCalls::kPositional, 65536, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
