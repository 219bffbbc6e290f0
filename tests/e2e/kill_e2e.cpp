// quib2 killed with SIGKILL at random moments of a run over large packets.
// After every kill each packet has its size and every length field, and,
// walking the news packet and then the mail packet, the messages are the
// rewritten ones up to some point and the old ones after it, with at most
// one message in between whose write the kill cut short (each of its bytes
// old or new). The rewritten form of every message comes from a complete run
// on a copy; the configuration has no placeholders, so that form is the same
// in every run.
//
// QUIB_KILL_POINTS (default 50) and QUIB_KILL_SEED (default 1) choose how
// many kills and which moments; the test prints what the kills met.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Program;
using e2e::TempBase;
using Clock = std::chrono::steady_clock;

const char kConfig[] =
    "\"Newsgroups: alt.test\"::\"Tester <tester@example.org>\"\r\n"
    "\"^To: friends@\"::\"A Friend Of Old With A Rather Long Name <friend@example.org>\"\r\n"
    "DEFAULT \"Nobody <nobody@example.org>\"\r\n"
    "WRITESTDOUT \"no\"\r\n"
    "WRITEVIDIO \"no\"\r\n";

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : fallback;
}

// One message of about `size` bytes (at least its header): a From value of
// varying width, a pad header line below or above it or none, a body.
std::string Message(std::mt19937& random, size_t size, size_t index) {
  std::string id = std::to_string(index);
  std::string from = "From: Writer " + id + " " + std::string(random() % 40, 'w') + " <w" + id +
                     "@home.example.invalid>\n";
  std::string header;
  switch (random() % 4) {
    case 0:
      header =
          "Newsgroups: alt.test\n" + from + "Subject: " + id + "\nMessage-ID: <" + id + "@h>\n";
      break;
    case 1:
      header = "Subject: " + id + "\nTo: friends@example.org\n" + from + "Message-ID: <" + id +
               "@h>\nX-Extra: y\n";
      break;
    case 2:
      header = "Message-ID: <" + id + "@h>\n" + from + "Subject: " + id + "\n";
      break;
    default:
      header = from + "Subject: no pad line " + id + "\n";
      break;
  }
  std::string message = header + "\n";
  while (message.size() < size) message += "Body text of message " + id + ", line after line.\n";
  return message;
}

// A packet of about `bytes` bytes; one message in fifty is longer than the
// 8193 bytes that a message is read through.
std::string Packet(std::mt19937& random, size_t bytes, size_t& index) {
  std::string packet;
  while (packet.size() < bytes) {
    size_t size = random() % 50 == 0 ? 8192 + random() % 12000 : 200 + random() % 2800;
    std::string message = Message(random, size, index++);
    packet += e2e::LengthField(static_cast<uint32_t>(message.size())) + message;
  }
  return packet;
}

struct Span {
  size_t start;  // first byte of the message
  size_t size;
};

std::vector<Span> Messages(const std::string& packet) {
  std::vector<Span> spans;
  for (size_t at = 0; at + 4 <= packet.size();) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<uint8_t>(packet[at + i]);
    spans.push_back(Span{at + 4, length});
    at += 4 + length;
  }
  return spans;
}

// Starts quib2 on the base directory, output to /dev/null.
pid_t Start(const std::string& program, const std::string& base) {
  return e2e::StartProcess({.argv = {program}, .env = {"LOGDIR=" + base}, .cwd = base});
}

int Wait(pid_t child) {
  return e2e::WaitProcess(child);
}

// What one packet looks like after a kill, message by message.
enum class State { kSame, kOld, kNew, kMixed };

struct Seen {
  std::vector<State> states;  // news messages, then mail messages
  std::string broken;         // what no kill may leave behind
};

void Classify(const std::string& before, const std::string& done, const std::string& after,
              const char* name, Seen& seen) {
  if (after.size() != before.size()) {
    seen.broken += std::string(name) + ": size " + std::to_string(after.size()) + "; ";
    return;
  }
  for (const Span& span : Messages(before)) {
    if (after.compare(span.start - 4, 4, before, span.start - 4, 4) != 0)
      seen.broken += std::string(name) + ": length field at " + std::to_string(span.start - 4);
    bool old = after.compare(span.start, span.size, before, span.start, span.size) == 0;
    bool rewritten = after.compare(span.start, span.size, done, span.start, span.size) == 0;
    if (old && rewritten) {
      seen.states.push_back(State::kSame);
    } else if (old || rewritten) {
      seen.states.push_back(old ? State::kOld : State::kNew);
    } else {
      for (size_t i = span.start; i < span.start + span.size; ++i)
        if (after[i] != before[i] && after[i] != done[i])
          seen.broken +=
              std::string(name) + ": byte " + std::to_string(i) + " neither old nor new; ";
      seen.states.push_back(State::kMixed);
    }
  }
}

// New messages first, then at most one cut short, then old ones.
bool InWalkOrder(const std::vector<State>& states) {
  int phase = 0;  // 0 new, 1 after the cut one, 2 old
  for (State state : states) {
    if (state == State::kSame) continue;
    int need = state == State::kNew ? 0 : state == State::kMixed ? 1 : 2;
    if (need < phase || (state == State::kMixed && phase == 1)) return false;
    phase = state == State::kMixed ? 1 : need;
  }
  return true;
}

TEST(E2eKill, EveryMessageWhollyOldOrNewAfterSigkill) {
  const unsigned long points = EnvNumber("QUIB_KILL_POINTS", 50);
  const unsigned long seed = EnvNumber("QUIB_KILL_SEED", 1);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  size_t index = 0;
  const std::string news = Packet(random, 20u << 20, index);
  const std::string mail = Packet(random, 10u << 20, index);

  TempBase base;
  base.WriteFile("vesk/quib2.cfg", kConfig);
  const std::string program = base.ProgramFile(Program::kQuib2);

  // The complete run gives the rewritten packets and the run's length.
  base.WriteFile("replies/NEWS.MSG", news);
  base.WriteFile("replies/MAIL.MSG", mail);
  Clock::time_point started = Clock::now();
  int status = Wait(Start(program, base.Base()));
  const auto whole_run = Clock::now() - started;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string news_done = base.ReadFile("replies/NEWS.MSG");
  const std::string mail_done = base.ReadFile("replies/MAIL.MSG");
  const size_t messages = Messages(news).size() + Messages(mail).size();
  ASSERT_NE(news_done, news);
  ASSERT_NE(mail_done, mail);

  unsigned long untouched = 0, in_news = 0, in_mail = 0, finished = 0, cut = 0;
  std::uniform_int_distribution<int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole_run).count());
  for (unsigned long kill_point = 0; kill_point < points; ++kill_point) {
    base.WriteFile("replies/NEWS.MSG", news);
    base.WriteFile("replies/MAIL.MSG", mail);
    auto delay = std::chrono::microseconds(moment(random));
    pid_t child = Start(program, base.Base());
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    Wait(child);

    Seen seen;
    Classify(news, news_done, base.ReadFile("replies/NEWS.MSG"), "news", seen);
    Classify(mail, mail_done, base.ReadFile("replies/MAIL.MSG"), "mail", seen);
    ASSERT_EQ(seen.broken, "") << "kill " << kill_point << " after " << delay.count() << " us";
    ASSERT_TRUE(InWalkOrder(seen.states))
        << "kill " << kill_point << " after " << delay.count() << " us";

    // Where the kill struck: at the first message not yet rewritten.
    const size_t news_count = Messages(news).size();
    size_t first_left = seen.states.size();
    bool any_rewritten = false;
    for (size_t i = 0; i < seen.states.size(); ++i) {
      cut += seen.states[i] == State::kMixed;
      any_rewritten =
          any_rewritten || seen.states[i] == State::kNew || seen.states[i] == State::kMixed;
      if ((seen.states[i] == State::kOld || seen.states[i] == State::kMixed) &&
          first_left == seen.states.size())
        first_left = i;
    }
    if (!any_rewritten) {
      ++untouched;
    } else if (first_left == seen.states.size()) {
      ++finished;
    } else if (first_left < news_count) {
      ++in_news;
    } else {
      ++in_mail;
    }
  }
  std::printf(
      "%lu kill points (seed %lu) over %zu messages, %zu + %zu bytes, whole run %lld ms: "
      "%lu before the first rewrite, %lu inside the news packet, %lu inside the mail packet, "
      "%lu after the last rewrite; %lu messages cut short\n",
      points, seed, messages, news.size(), mail.size(),
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(whole_run).count()),
      untouched, in_news, in_mail, finished, cut);
}

}  // namespace
