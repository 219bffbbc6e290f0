// Runs a command many times and tells how long a run takes: the processor
// time the child used (user plus system, as wait4 reports it) and the wall
// time from the fork to the end of the wait, with nothing in between that a
// shell loop would add. The processor time is the figure to compare on a
// shared machine: the wall time of the same run swings by half there.
// Each run gets /dev/null as standard input, the given file (emptied before
// the run) as standard output, and a session of its own, so no run has a
// controlling terminal to draw on.
//
//   quib_bench_timer [--runs N] [--warmup N] [--stdout FILE] -- PROGRAM [ARG...]
//
// Prints one line: runs=N median=S min=S mean=S cpu_median=S cpu_min=S
// max_rss_kb=K exit=E, the times in seconds (median, min and mean of the wall
// time, then of the processor time), the peak resident set of the largest run
// as the kernel reports it to wait4, and the exit status of the last run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Outcome {
  double seconds;
  double cpu_seconds;
  long max_rss_kb;
  int status;
};

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(2);
}

Outcome RunOnce(char** argv, const std::string& out) {
  // The output file is emptied here, before the fork: emptying a file that a
  // run before filled would otherwise count as the child's time.
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail(out.c_str());
  double start = Now();
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    setsid();
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(fd, 1) < 0) _exit(126);
    close(in);
    execv(argv[0], argv);
    _exit(127);
  }
  close(fd);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) Fail("wait4");
  double end = Now();
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (code == 126 || code == 127) {
    std::fprintf(stderr, "quib_bench_timer: cannot start %s\n", argv[0]);
    std::exit(2);
  }
  double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return Outcome{end - start, cpu, usage.ru_maxrss, code};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 1;
  int warmup = 0;
  std::string out = "/dev/null";
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (arg == "--runs") {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--warmup") {
      warmup = std::atoi(argv[++i]);
    } else if (arg == "--stdout") {
      out = argv[++i];
    } else {
      break;
    }
  }
  if (i >= argc || runs < 1 || warmup < 0) {
    std::fprintf(stderr,
                 "usage: quib_bench_timer [--runs N] [--warmup N] [--stdout FILE] -- PROGRAM "
                 "[ARG...]\n");
    return 2;
  }
  char** command = argv + i;

  for (int w = 0; w < warmup; ++w) RunOnce(command, out);
  std::vector<double> times;
  std::vector<double> cpu_times;
  long max_rss = 0;
  int last_status = 0;
  for (int r = 0; r < runs; ++r) {
    Outcome o = RunOnce(command, out);
    times.push_back(o.seconds);
    cpu_times.push_back(o.cpu_seconds);
    max_rss = std::max(max_rss, o.max_rss_kb);
    last_status = o.status;
  }
  size_t n = times.size();
  double mean = 0;
  for (double t : times) mean += t;
  mean /= static_cast<double>(n);
  std::printf(
      "runs=%zu median=%.6f min=%.6f mean=%.6f cpu_median=%.6f cpu_min=%.6f max_rss_kb=%ld "
      "exit=%d\n",
      n, Median(times), *std::min_element(times.begin(), times.end()), mean, Median(cpu_times),
      *std::min_element(cpu_times.begin(), cpu_times.end()), max_rss, last_status);
  return 0;
}
