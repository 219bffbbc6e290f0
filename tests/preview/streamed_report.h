// What the tests of QUIBVIEW.EXE (tests/dos) and QUIB2VW.EXE (tests/os2)
// share, with those of QUIB.EXE and QUIB2.EXE: the messages and texts they
// lay out, and the reading of a streamed preview's report and of the
// packets the runs leave.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace streamed {

// The lines, each ended by CR LF, as DOS and OS/2 texts end them.
std::string Lines(const std::vector<std::string>& lines);

// A message of the subject `subject` with a long From value, the headers
// `more_headers` before its Message-ID line, and a body.
std::string Message(const std::string& subject, const std::string& more_headers = "");

// A packet larger than 64 KB, so that the file positions need all 32 bits,
// whose last message is longer than the 8192 bytes that are read whole.
std::string BigPacket();

// A message as laid out, and as the run leaves it.
struct Rewrite {
  std::string before;
  std::string after;
};

// Messages whose new From value `from` (a DEFAULT without placeholders) is
// shorter than the old one and whose pad header line, Message-ID, has
// header lines after it: the run moves the lines from the From line's end
// to the pad line's end towards the message's start by the shortfall, over
// themselves where the shortfall is the shorter, and puts the blanks at the
// pad line's end. From one blank to more than the move, with up to some
// 6 KB of lines between.
std::vector<Rewrite> PadMoves(const std::string& from);

std::vector<std::string> Befores(const std::vector<Rewrite>& rewrites);
std::vector<std::string> Afters(const std::vector<Rewrite>& rewrites);

// A configuration and messages that hold control characters and bytes
// beyond ASCII: a rule's match text and the messages' Subject lines a tab,
// its template a byte beyond ASCII, the DEFAULT a control character that
// the new value takes, an ignored line a DEL, an old From value all of
// them.
std::string ControlConfig();
std::vector<std::string> ControlMessages();

std::string Upper(std::string text);

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// The bundled example draws from "Ann|Bob|Cyd" and "example.org/example.net":
// its draws masked alike.
std::string MaskExampleDraws(const std::string& text);

// The lines of `text`, split at CR LF.
std::vector<std::string> SplitLines(const std::string& text);

// The lines of the preview's report after `prefix` ("  | "), as the text
// they show: a line after the continuation prefix ("  +| ") is the rest of
// the one before. A line ends with CR LF, or with a line feed alone that the
// program wrote, after which the report begins a line of its own.
std::string Shown(const std::string& report, const std::string& prefix);

// A host preview's report (quib-preview's, quib2-preview's) on a copy of a
// case in `host_folder`, as the streamed preview of the same flavour writes
// it on the case in `folder` (as the program names it): the host folder's
// paths as the folder's, the host program's name `host_program` ("quib") as
// the program's `program` ("QUIB.EXE"), and the names of the host's own
// files after " (file " left out. Its lines end with a line feed, as those
// of Comparable.
std::string AsStreamed(const std::string& host_report, const std::string& host_folder,
                       const std::string& folder, const std::string& host_program,
                       const std::string& program);

// A report with what differs between two runs set aside: CR LF as a line
// feed, the addresses of fatal errors and the error report's date.
std::string Comparable(const std::string& report);

// The text of a text the report quotes, from its opening double quote on:
// the escapes of control characters and bytes beyond ASCII undone.
std::string Unquoted(const std::string& quoted);

// The records of a packet as far as they are whole, and not negative.
std::vector<std::string> Records(const std::string& packet);

// Each message the report calls changed, and only those, differs between
// its packet as laid out and as the program left it (the packets by their
// paths below the run's folder, in capitals, with slashes), and is what the
// report tells: its new From value in place of the old one, the blanks of a
// shortfall after it or at the end of the pad header line the report names.
// `folder` is the run's folder as the programs name it; `mask`, when given,
// sets aside in both what differs between two runs (the random draws).
void ExpectChangedAsTheProgramChanged(
    const std::string& report, const std::string& folder,
    const std::map<std::string, std::string>& laid_out,
    const std::map<std::string, std::string>& after,
    const std::function<std::string(const std::string&)>& mask = {});

}  // namespace streamed
