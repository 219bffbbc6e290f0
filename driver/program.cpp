#include "driver/program.h"

#include "config/cfg_reader.h"
#include "config/cfg_state.h"
#include "config/dump.h"
#include "config/switch.h"
#include "driver/random.h"
#include "driver/status.h"
#include "driver/walker.h"
#include "platform/platform.h"
#include "report/crash_globals.h"
#include "report/crash_report.h"

ShortString<8> HomeVar = "HOME";

namespace {

const char kNewsPacket[] = "replies\\NEWS.MSG";
const char kMailPacket[] = "replies\\MAIL.MSG";
const char kDebugValue[] = "ygfx-rzyy";
// Read and write access, compatibility sharing.
constexpr uint8_t kPacketOpenMode = 2;

// The base directory is looked up again through HomeVar for every packet.
void WalkPacket(const char* name) {
  String255 path = AddBackslash(EnvValue(HomeVar.Text()));
  path.Append(name);
  ProcessFile(path);
}

void Release(char*& text) {
  OwnedRelease(text);
  text = nullptr;
}

// Gives back the configuration's owned texts; the built-in default is static.
void ReleaseConfiguration() {
  for (uint8_t i = 1; i <= RuleCount; ++i) {
    Release(RuleMatch[i]);
    Release(RuleFrom[i]);
  }
  for (uint8_t i = 1; i <= PatternCount; ++i) Release(Patterns[i]);
  if (DefaultIsBuiltIn) {
    DefaultFrom = nullptr;
  } else {
    Release(DefaultFrom);
  }
  Release(PadHeader);
}

}  // namespace

String255 AddBackslash(const String255& path) {
  String255 result = path;
  if (result.Last() != '\\') result.Append('\\');
  return result;
}

void ProgramMain() {
  InstallCrashHandler();
  ScreenStartUp();

  ProgramId = ProgramIdentification();
  LastProcess = "start";

  if (!EnvValue("LOGDIR").Empty()) {
    HomeVar = "LOGDIR";
  } else if (!EnvValue("HOME").Empty()) {
    HomeVar = "HOME";
  } else {
    checked::StdWrite("ERROR: no LOGDIR or HOME environmental variable set.");
    checked::StdLineEnd();
    Halt(12);
  }

  ShowBanner(ProgramId);
  ReadCfg();
  SeedRandom(ClockSeed());
  if (GetSwitch('D').Equals(kDebugValue)) DumpConfiguration();

  SetOpenMode(kPacketOpenMode);
  WalkPacket(kNewsPacket);
  WalkPacket(kMailPacket);

  LastProcess = "finish";
  ReleaseConfiguration();
  Halt(0);
}
