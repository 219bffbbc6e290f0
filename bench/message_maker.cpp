// Made-up but realistic reply messages for the benchmarks: news articles and
// letters with the usual header lines, bodies of mixed sizes with quoted and
// plain lines, and a share of long messages of more than 8192 bytes.
#include "bench/message_maker.h"

#include <cstdio>
#include <string>

namespace {

// Groups that the benchmark configuration has rules for, and groups it has
// none for (their articles fall through every group rule).
const char* const kRuleGroups[] = {
    "comp.lang.c++",
    "comp.os.linux.misc",
    "alt.folklore.computers",
    "rec.arts.sf.written",
    "sci.space.history",
    "de.comp.lang.c",
    "alt.test",
    "misc.writing",
    "rec.food.cooking",
    "news.software.readers",
    "comp.arch",
    "sci.math",
};
const char* const kOtherGroups[] = {
    "comp.lang.python",       "rec.music.misc",       "alt.sysadmin.recovery",   "comp.unix.shell",
    "uk.rec.cycling",         "rec.puzzles",          "comp.sys.ibm.pc.classic", "alt.games.misc",
    "sci.electronics.design", "soc.history.medieval",
};
const char* const kFirstNames[] = {"Ann",        "Bob",  "Carla", "Dieter", "Eve",       "Frank",
                                   "Gunilla",    "Hiro", "Ines",  "Jon",    "Katarzyna", "Lars",
                                   "Maximilian", "Nils", "Olga",  "Pat"};
const char* const kLastNames[] = {"Smith",        "Mueller",  "Okonkwo", "Lindqvist",
                                  "Tanaka",       "Garcia",   "Novak",   "O'Brien",
                                  "Van der Berg", "Kowalski", "Rossi",   "Nguyen"};
const char* const kHosts[] = {"mail.example.com", "news.example.net",     "example.org",
                              "uni-example.edu",  "dialup.example.co.uk", "home.example.de"};
const char* const kOrganizations[] = {
    "Example University",
    "Example Networks Ltd.",
    "Private site",
    "Home, sweet home",
    "Society for the Preservation of Old Hardware",
};
const char* const kAgents[] = {
    "User-Agent: Vesk/1.5 (DOS)",
    "User-Agent: Vesk/1.5 (OS/2)",
    "X-Newsreader: Vesk 1.5 [DOS]",
    "X-Newsreader: Vesk 1.4",
};
const char* const kCharsets[] = {"us-ascii", "ISO-8859-1", "ISO-8859-15", "IBM850"};
const char* const kListAddresses[] = {"list@lists.example.org", "friends@example.org",
                                      "editor@example.com", "support@example.net",
                                      "sales@example.co.uk"};
const char* const kCcAddresses[] = {"boss@example.com", "archive@example.org", "team@example.net"};
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWords[] = {
    "the",     "a",        "of",     "and",     "to",       "in",     "is",      "that",
    "it",      "for",      "was",    "on",      "with",     "as",     "I",       "you",
    "not",     "but",      "this",   "have",    "from",     "or",     "one",     "had",
    "by",      "word",     "what",   "all",     "were",     "we",     "when",    "your",
    "can",     "said",     "there",  "use",     "an",       "each",   "which",   "do",
    "how",     "their",    "if",     "will",    "up",       "other",  "about",   "out",
    "program", "compiler", "memory", "disk",    "modem",    "packet", "reader",  "thread",
    "article", "posting",  "reply",  "quoted",  "history",  "orbit",  "recipe",  "kernel",
    "driver",  "version",  "bug",    "release", "question", "answer", "example", "probably",
};
const char* const kSubjects[] = {
    "Question about interrupts",
    "Best way to store recipes",
    "Old modems still work",
    "Compiler warns about nothing",
    "Apollo guidance computer",
    "Looking for a good thread reader",
    "Proof that the series converges",
    "Cycling in the rain",
    "Quoting style",
    "Disk full again",
    "Which charset for umlauts?",
    "Meeting next week",
};

std::string Address(Random& random) {
  std::string user = random.Pick(kFirstNames);
  for (char& ch : user)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  user += std::to_string(random.Below(1000));
  return user + "@" + random.Pick(kHosts);
}

// "First Last <address>", now and then with a remark after the address.
std::string Mailbox(Random& random) {
  std::string box = std::string(random.Pick(kFirstNames)) + " " + random.Pick(kLastNames) + " <" +
                    Address(random) + ">";
  if (random.Percent(15)) box += " (just another reader)";
  return box;
}

std::string MessageId(Random& random) {
  char id[64];
  std::snprintf(id, sizeof id, "<%08llx.%04x@%s>",
                static_cast<unsigned long long>(random.Next() & 0xFFFFFFFFull), random.Below(65536),
                random.Pick(kHosts));
  return id;
}

std::string Date(Random& random) {
  char date[64];
  std::snprintf(date, sizeof date, "Date: %s, %02u %s 2024 %02u:%02u:%02u +0100",
                random.Pick(kDays), random.Between(1, 28), random.Pick(kMonths), random.Below(24),
                random.Below(60), random.Below(60));
  return date;
}

std::string Subject(Random& random, bool& reply) {
  reply = random.Percent(60);
  std::string subject = "Subject: ";
  if (random.Percent(3)) subject += "[ANN] ";
  if (reply) subject += "Re: ";
  return subject + random.Pick(kSubjects);
}

void Line(std::string& out, const std::string& line) {
  out += line;
  out += '\n';
}

}  // namespace

std::string NewsHeader(Random& random) {
  std::string h;
  Line(h, "Path: vesk!not-for-mail");
  Line(h, "From: " + Mailbox(random));
  std::string groups = "Newsgroups: ";
  groups += random.Percent(55) ? random.Pick(kRuleGroups) : random.Pick(kOtherGroups);
  if (random.Percent(20)) groups += std::string(",") + random.Pick(kOtherGroups);
  Line(h, groups);
  bool reply = false;
  Line(h, Subject(random, reply));
  Line(h, Date(random));
  Line(h, std::string("Organization: ") + random.Pick(kOrganizations));
  Line(h, "Lines: " + std::to_string(random.Between(3, 400)));
  Line(h, "Message-ID: " + MessageId(random));
  if (reply) {
    std::string refs = "References:";
    uint32_t n = random.Between(1, 12);
    for (uint32_t i = 0; i < n; ++i) refs += " " + MessageId(random);
    Line(h, refs);
  }
  if (random.Percent(5)) Line(h, "X-No-Archive: yes");
  Line(h, random.Pick(kAgents));
  Line(h, "MIME-Version: 1.0");
  Line(h, std::string("Content-Type: text/plain; charset=") + random.Pick(kCharsets));
  Line(h, "Content-Transfer-Encoding: 8bit");
  return h;
}

std::string MailHeader(Random& random) {
  std::string h;
  Line(h, "From: " + Mailbox(random));
  Line(h,
       std::string("To: ") + (random.Percent(50) ? random.Pick(kListAddresses) : Address(random)));
  if (random.Percent(25)) Line(h, std::string("Cc: ") + random.Pick(kCcAddresses));
  bool reply = false;
  Line(h, Subject(random, reply));
  Line(h, Date(random));
  Line(h, "Message-ID: " + MessageId(random));
  if (reply) Line(h, "In-Reply-To: " + MessageId(random));
  Line(h, random.Pick(kAgents));
  Line(h, "MIME-Version: 1.0");
  Line(h, std::string("Content-Type: text/plain; charset=") + random.Pick(kCharsets));
  return h;
}

std::string Body(Random& random, uint32_t size) {
  std::string body;
  body.reserve(size + 128);
  while (body.size() < size) {
    bool quoted = random.Percent(25);
    uint32_t lines = random.Between(1, 8);
    for (uint32_t i = 0; i < lines && body.size() < size; ++i) {
      std::string line = quoted ? "> " : "";
      while (line.size() < 60) {
        line += random.Pick(kWords);
        line += ' ';
      }
      line.back() = '\n';
      body += line;
    }
    body += '\n';
  }
  body += "-- \nSent with Vesk\n";
  return body;
}

uint32_t BodySize(Random& random) {
  uint32_t kind = random.Below(100);
  if (kind < 62) return random.Between(150, 1500);
  if (kind < 90) return random.Between(1500, 7000);
  return random.Between(8500, 60000);
}

std::string Message(Random& random, bool mail) {
  std::string message = mail ? MailHeader(random) : NewsHeader(random);
  message += '\n';
  message += Body(random, BodySize(random));
  return message;
}
