// End-to-end tests of the text screen on a real terminal: the program runs
// in a tmux pane of its own with standard output redirected to a file, and
// the pane's characters and colours are read back afterwards. quib2 draws
// the banner and the status lines at their places in their colours; quib
// draws nothing. Needs tmux.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Packet;
using e2e::Program;
using e2e::ProgramName;
using e2e::TempBase;

// ---- tmux --------------------------------------------------------------------

struct ToolResult {
  int status = -1;
  std::string out;
};

// Runs a program found on PATH with nothing of this process's environment
// but PATH (so no TMUX of an enclosing session), and collects its standard
// output. A command that starts the tmux server gets /dev/null instead: the
// server keeps what it is given open for as long as it runs. A program still
// running after 30 seconds is ended.
ToolResult RunTool(const std::vector<std::string>& args, bool collect_output = true) {
  e2e::StartOptions start{.argv = args, .own_session = false, .timeout_seconds = 30};
  start.argv[0] = e2e::FindOnPath(args[0]);
  const char* path = getenv("PATH");
  start.env = {std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};

  ToolResult result;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  if (collect_output) start.out_fd = ends[1];
  pid_t child = e2e::StartProcess(start);
  close(ends[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(ends[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.out.append(buffer, static_cast<size_t>(n));
  }
  close(ends[0]);
  int status = e2e::WaitProcess(child);
  if (child > 0 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

bool TmuxAvailable() {
  return RunTool({"tmux", "-V"}).status == 0;
}

#define QUIB_E2E_NEEDS_TMUX() QUIB_E2E_NEEDS(TmuxAvailable(), "tmux is not installed", "tmux")

// What a run in a pane leaves: the pane's contents as capture-pane -p -e
// gives them, the exit status, and what went to standard output and error.
struct PaneRun {
  std::string capture;
  std::string size;  // the pane's "<columns>x<rows>"
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A tmux server of its own, on a socket inside the base directory, ended
// with the test however the test ends.
class TmuxServer {
 public:
  explicit TmuxServer(const TempBase& base) : socket_(base.Path("pane/tmux.sock")) {}
  ~TmuxServer() { Tmux({"kill-server"}); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  ToolResult Tmux(std::vector<std::string> args, bool collect_output = true) const {
    args.insert(args.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    return RunTool(args, collect_output);
  }

 private:
  std::string socket_;
};

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// Runs the program (its copy in the base directory, with LOGDIR as the only
// environment) in a detached pane of `columns` x `rows`, waits until it has
// ended and reads the pane. The shell around it writes nothing to the pane
// and keeps it open until the server ends.
PaneRun RunInPane(TempBase& base, Program program, int columns, int rows) {
  PaneRun run;
  std::string program_file = base.ProgramFile(program);
  base.MakeDirectory("pane");
  std::string out_file = base.Path("pane/stdout");
  std::string err_file = base.Path("pane/stderr");
  std::string status_file = base.Path("pane/status");
  std::string command = "cd " + Quoted(base.Base()) + " && env -i " +
                        Quoted("LOGDIR=" + base.Base()) + " " + Quoted(program_file) + " >" +
                        Quoted(out_file) + " 2>" + Quoted(err_file) + "; echo $? >" +
                        Quoted(status_file + ".new") + " && mv " + Quoted(status_file + ".new") +
                        " " + Quoted(status_file) + "; exec sleep 120";

  TmuxServer server(base);
  ToolResult started = server.Tmux(
      {"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), command},
      false);
  if (started.status != 0) {
    ADD_FAILURE() << "tmux new-session failed";
    return run;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!base.Exists("pane/status")) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << ProgramName(program) << " did not end in its pane";
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.size = server.Tmux({"display-message", "-p", "#{pane_width}x#{pane_height}"}).out;
  run.capture = server.Tmux({"capture-pane", "-p", "-e", "-N"}).out;
  run.exit_code = std::stoi(base.ReadFile("pane/status"));
  run.out = base.ReadFile("pane/stdout");
  run.err = base.ReadFile("pane/stderr");
  return run;
}

// ---- The pane's cells ----------------------------------------------------------

// One cell: its character (UTF-8) and its colours as SGR numbers (39 and 49
// for the terminal's own colours).
struct Cell {
  std::string glyph = " ";
  int foreground = 39;
  int background = 49;
  bool blink = false;
};

// Cell rows, from row 1. capture-pane -e sends each row's characters with
// the SGR sequences that change the colours from the cell before, the last
// cell of the row above included; with -N the blanks written at a row's end
// are kept, while cells never written at its end are left off.
using Pane = std::vector<std::vector<Cell>>;

void ApplySgr(const std::string& parameters, Cell& pen) {
  std::vector<int> numbers;
  size_t start = 0;
  while (start <= parameters.size()) {
    size_t end = parameters.find_first_of(";:", start);
    if (end == std::string::npos) end = parameters.size();
    numbers.push_back(end == start ? 0 : std::stoi(parameters.substr(start, end - start)));
    start = end + 1;
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    int n = numbers[i];
    if (n == 0) {
      pen = Cell{};
    } else if (n == 5) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if ((n >= 30 && n <= 37) || n == 39 || (n >= 90 && n <= 97)) {
      pen.foreground = n;
    } else if ((n >= 40 && n <= 47) || n == 49 || (n >= 100 && n <= 107)) {
      pen.background = n;
    } else if (n == 38 || n == 48) {
      // An indexed or direct colour: none of the PC colours, kept apart.
      int colour = 1000;
      if (i + 1 < numbers.size()) i += numbers[i + 1] == 5 ? 2 : 4;
      (n == 38 ? pen.foreground : pen.background) = colour;
    }
  }
}

Pane ParsePane(const std::string& capture) {
  Pane pane(1);
  Cell pen;
  for (size_t i = 0; i < capture.size();) {
    unsigned char ch = static_cast<unsigned char>(capture[i]);
    if (ch == '\n') {
      pane.emplace_back();
      ++i;
    } else if (ch == 0x1B) {
      size_t end = capture.find('m', i);
      if (capture.compare(i, 2, "\x1B[") != 0 || end == std::string::npos) {
        ADD_FAILURE() << "unexpected sequence in the pane at " << i;
        break;
      }
      ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      size_t length = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
      Cell cell = pen;
      cell.glyph = capture.substr(i, length);
      pane.back().push_back(cell);
      i += length;
    }
  }
  if (pane.back().empty()) pane.pop_back();  // after the last line feed
  return pane;
}

Cell CellAt(const Pane& pane, size_t row, size_t column) {
  if (row < 1 || row > pane.size() || column < 1 || column > pane[row - 1].size()) return {};
  return pane[row - 1][column - 1];
}

// The characters of `cells` cells from (row, column) on.
std::string TextAt(const Pane& pane, size_t row, size_t column, size_t cells) {
  std::string text;
  for (size_t i = 0; i < cells; ++i) text += CellAt(pane, row, column + i).glyph;
  return text;
}

// The colours of those cells, one "fg/bg" word each ("fg/bg/5" blinking).
std::string ColoursAt(const Pane& pane, size_t row, size_t column, size_t cells) {
  std::string colours;
  for (size_t i = 0; i < cells; ++i) {
    Cell cell = CellAt(pane, row, column + i);
    colours += std::to_string(cell.foreground) + "/" + std::to_string(cell.background) +
               (cell.blink ? "/5 " : " ");
  }
  return colours;
}

std::string Repeat(const std::string& word, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += word;
  return text;
}

// The number of characters of a UTF-8 text.
size_t Cells(const std::string& utf8) {
  size_t n = 0;
  for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

// Expects `text` at (row, column) in one colour pair.
void ExpectField(const Pane& pane, size_t row, size_t column, const std::string& text,
                 const std::string& colours, const std::string& what) {
  size_t cells = Cells(text);
  EXPECT_EQ(TextAt(pane, row, column, cells), text) << what << " at row " << row;
  EXPECT_EQ(ColoursAt(pane, row, column, cells), Repeat(colours + " ", cells))
      << what << " at row " << row;
}

// Expects nothing at all on the row from `column` on.
void ExpectBlankFrom(const Pane& pane, size_t row, size_t column) {
  size_t width = row <= pane.size() ? pane[row - 1].size() : 0;
  std::string rest = column <= width ? TextAt(pane, row, column, width - column + 1) : "";
  EXPECT_EQ(rest, std::string(rest.size(), ' ')) << "row " << row;
}

// ---- The run -------------------------------------------------------------------

constexpr char kValue[] = "Ann <ann@x.example>";
// A From template too long for a short From line: the refusal message that
// shows it is longer than a row.
constexpr char kLongValue[] =
    "Somebody With A Very Long Name <somebody.long@a.rather.long.example>";

const char kLabelColours[] = "32/40";   // green on black
const char kArrowColours[] = "35/40";   // magenta on black
const char kValueColours[] = "36/40";   // cyan on black
const char kBannerColours[] = "93/44";  // yellow on blue

std::string Config() {
  return std::string("\"X-Long: \"::\"") + kLongValue + "\"\r\n\"Subject: \"::\"" + kValue +
         "\"\r\n";
}

std::string Number(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The Subject line of message n holds an escape sequence, a bell, a carriage
// return and a code page 850 letter; the status line's label is its first 25
// characters, filled up with blanks.
std::string SubjectLine(int n) {
  return "Subject: " + Number(n) + " \x1B[31m\x07\r\x81";
}
std::string LabelBytes(int n) {
  return SubjectLine(n) + "     ";
}
std::string LabelGlyphs(int n) {
  return "Subject: " + Number(n) + " \u2190[31m\u2022\u266A\u00FC     ";
}

// `count` messages for the Subject rule, then, when asked, one whose From
// line is too short for the long rule's value.
std::vector<std::string> Messages(int count, bool refused_last) {
  std::vector<std::string> messages;
  for (int n = 1; n <= count; ++n)
    messages.push_back("From: Old Name <old.name@mail.example>\n" + SubjectLine(n) + "\n\nBody.\n");
  if (refused_last) messages.push_back("From: a@b.c\nX-Long: yes\nSubject: z\n\nBody.\n");
  return messages;
}

std::string StatusLine(int n) {
  return LabelBytes(n) + " -=> " + kValue + "\r\n";
}
std::string Refusal() {
  return std::string("** Not enough FROM space for \"") + kLongValue + "\"!!";
}

void LayOut(TempBase& base, Program program, int messages, bool refused_last) {
  base.WriteFile(std::string("vesk/") + ProgramName(program) + ".cfg", Config());
  base.WriteFile("replies/NEWS.MSG", Packet(Messages(messages, refused_last)));
}

// The value as the screen shows it: filled up with blanks to 50 characters.
const std::string kShownValue = kValue + std::string(50 - (sizeof kValue - 1), ' ');

// Expects the status line of message n on `row`: label, arrow and value at
// columns 1, 26 and 31 in their colours; the value shows as far as
// `value_cells` characters reach on the row.
void ExpectStatusLine(const Pane& pane, size_t row, int n, size_t value_cells) {
  std::string what = "message " + std::to_string(n);
  ExpectField(pane, row, 1, LabelGlyphs(n), kLabelColours, what + " label");
  ExpectField(pane, row, 26, " -=> ", kArrowColours, what + " arrow");
  ExpectField(pane, row, 31, kShownValue.substr(0, value_cells), kValueColours, what + " value");
}

TEST(E2eScreen, Quib2DrawsBannerAndStatusLinesOnItsTerminal) {
  QUIB_E2E_NEEDS_TMUX();
  TempBase base;
  LayOut(base, Program::kQuib2, 30, true);
  PaneRun run = RunInPane(base, Program::kQuib2, 80, 25);
  ASSERT_EQ(run.size, "80x25\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");

  // Standard output holds the lines and nothing of the screen.
  std::string expected_out = " -*= Vesk! Quib! [OS2] 1.5 =*-\r\n";
  for (int n = 1; n <= 30; ++n) expected_out += StatusLine(n);
  expected_out += Refusal() + "\r\n";
  EXPECT_EQ(run.out, expected_out);

  Pane pane = ParsePane(run.capture);
  ExpectField(pane, 1, 1, "-*= Vesk! Quib! [OS2] 1.5 =*-", kBannerColours, "banner");
  ExpectBlankFrom(pane, 1, 30);
  // 25 rows: the status lines take rows 2 to 24, then start again at row 2;
  // messages 24 to 30 went over 1 to 7.
  for (int n = 24; n <= 30; ++n) ExpectStatusLine(pane, static_cast<size_t>(n - 22), n, 50);
  for (int n = 10; n <= 23; ++n) ExpectStatusLine(pane, static_cast<size_t>(n + 1), n, 50);
  // The refusal message went over message 8 on row 9 and runs on to row 10,
  // over the start of message 9's label.
  std::string refusal = Refusal();
  ExpectField(pane, 9, 1, refusal.substr(0, 80), kLabelColours, "refusal");
  ExpectField(pane, 10, 1, refusal.substr(80), kLabelColours, "refusal's second row");
  ExpectField(pane, 10, 26, " -=> ", kArrowColours, "message 9 arrow");
  ExpectField(pane, 10, 31, kShownValue, kValueColours, "message 9 value");
  // The last row is never written.
  ExpectBlankFrom(pane, 25, 1);
}

// On a terminal of 40 x 8 the status lines take rows 2 to 7; a text longer
// than the rest of its row continues at the start of the next, and what
// would run past the last row is left off without moving the screen.
TEST(E2eScreen, Quib2FollowsTheTerminalsSize) {
  QUIB_E2E_NEEDS_TMUX();
  TempBase base;
  LayOut(base, Program::kQuib2, 11, true);
  PaneRun run = RunInPane(base, Program::kQuib2, 40, 8);
  ASSERT_EQ(run.size, "40x8\n");
  EXPECT_EQ(run.exit_code, 0);

  Pane pane = ParsePane(run.capture);
  ASSERT_EQ(pane.size(), 8u);
  ExpectField(pane, 1, 1, "-*= Vesk! Quib! [OS2] 1.5 =*-", kBannerColours, "banner");
  // Messages 1 to 6 took rows 2 to 7, messages 7 to 11 rows 2 to 6 again;
  // each value's first 10 characters fit on its row.
  for (int n = 7; n <= 11; ++n) ExpectStatusLine(pane, static_cast<size_t>(n - 5), n, 10);
  // The refusal on row 7 fills rows 7 and 8; its last 21 characters are cut.
  std::string refusal = Refusal();
  ExpectField(pane, 7, 1, refusal.substr(0, 40), kLabelColours, "refusal");
  ExpectField(pane, 8, 1, refusal.substr(40, 40), kLabelColours, "refusal's second row");
  EXPECT_EQ(pane[7].size(), 40u);
}

// A terminal that does not tell its size (a new pseudo-terminal says 0 x 0)
// counts 0 rows, as OS/2 does when it cannot give the screen mode: every
// status line goes to row 2. The texts are placed as on 80 columns.
TEST(E2eScreen, Quib2OnATerminalOfUnknownSizePutsEveryStatusLineOnRowTwo) {
  TempBase base;
  LayOut(base, Program::kQuib2, 4, false);
  int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string subsidiary = ptsname(terminal);
  int out_fd = open(base.Path("stdout").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  pid_t child = e2e::StartProcess({.argv = {base.ProgramFile(Program::kQuib2)},
                                   .env = base.LogdirEnv(),
                                   .cwd = base.Base(),
                                   .out_fd = out_fd,
                                   .terminal = subsidiary,
                                   .timeout_seconds = 30});
  int status = e2e::WaitProcess(child);
  close(out_fd);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // What the program drew is still in the terminal's buffer.
  std::string drawn;
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  char chunk[4096];
  for (ssize_t n; (n = read(terminal, chunk, sizeof chunk)) > 0;) drawn.append(chunk, n);
  close(terminal);

  std::vector<std::string> places;  // "row;column" of every cursor move
  for (size_t at = drawn.find("\x1B["); at != std::string::npos; at = drawn.find("\x1B[", at + 1)) {
    size_t end = drawn.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && drawn[end] == 'H')
      places.push_back(drawn.substr(at + 2, end - at - 2));
  }
  std::vector<std::string> expected = {"1;1"};
  for (int n = 1; n <= 4; ++n) expected.insert(expected.end(), {"2;1", "2;26", "2;31"});
  EXPECT_EQ(places, expected) << testing::PrintToString(drawn);
}

TEST(E2eScreen, QuibDrawsNothing) {
  QUIB_E2E_NEEDS_TMUX();
  TempBase base;
  LayOut(base, Program::kQuib, 30, true);
  PaneRun run = RunInPane(base, Program::kQuib, 80, 25);
  EXPECT_EQ(run.exit_code, 0);

  std::string expected_out = " -*= Vesk! Quib! [DOS] 1.5 =*-\r\n";
  for (int n = 1; n <= 30; ++n) expected_out += StatusLine(n);
  expected_out += Refusal() + "\r\n";
  EXPECT_EQ(run.out, expected_out);
  EXPECT_EQ(run.capture, std::string(25, '\n'));
}

}  // namespace
