#include "platform/fake/fake_platform.h"

#include <setjmp.h>

#include <cstdlib>
#include <cstring>

#include "platform/common/command_line.h"
#include "platform/common/environment.h"
#include "platform/common/fatal_line.h"
#include "platform/common/io_state.h"
#include "platform/common/wild_match.h"
#include "platform/flavour.h"
#include "platform/freestanding/system_position.h"
#include "platform/raw.h"

namespace fake {
namespace {

State state;
// The items of state.flavour, chosen at each reset.
const FlavourItems* items = &kDosFlavour;
jmp_buf* run_end = nullptr;

struct OpenFile {
  std::string name;  // key into state.files
  bool writable = false;
  uint32_t system_position = 0;  // where a seeking system's file stands
};
std::map<int32_t, OpenFile> handles;

// The lowest handle number not in use, as the systems give them.
int32_t FreeHandle() {
  int32_t handle = 5;
  while (handles.count(handle) != 0) ++handle;
  return handle;
}

// Memory handed out by MemObtain and not given back yet.
std::set<void*> live_blocks;

// Records the call and asks the injection hook about it.
int32_t Consult(Op op, const std::string& name, uint32_t count, uint32_t position = 0) {
  state.calls.push_back(Call{op, name, count, position});
  return state.inject ? state.inject(state.calls.back()) : 0;
}

std::string ParentOf(const std::string& name) {
  size_t cut = name.find_last_of('\\');
  return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

bool DirectoryExists(const std::string& folded) {
  if (folded.empty()) return true;
  for (const auto& dir : state.directories)
    if (FoldName(dir) == folded) return true;
  for (const auto& [name, bytes] : state.files) {
    std::string parent = FoldName(ParentOf(name));
    while (!parent.empty()) {
      if (parent == folded) return true;
      parent = ParentOf(parent);
    }
  }
  return false;
}

// The key of the file called `name` in any letter case, or empty.
std::string FindFile(const std::string& name) {
  std::string folded = FoldName(name);
  for (const auto& [key, bytes] : state.files)
    if (FoldName(key) == folded) return key;
  return {};
}

bool IsReadOnly(const std::string& key) {
  for (const auto& name : state.read_only)
    if (FoldName(name) == FoldName(key)) return true;
  return false;
}

std::string Printable(const String255& text) {
  return std::string(text.Text(), text.Length());
}

}  // namespace

std::string FoldName(const std::string& name) {
  std::string folded = name;
  for (char& ch : folded)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return folded;
}

State& Platform() {
  return state;
}

void Reset(Flavour flavour) {
  // A program that ended has given all its memory back, as a process does;
  // what a run that returned still holds stays for the leak checker to see.
  if (state.ended)
    for (void* block : live_blocks) std::free(block);
  live_blocks.clear();
  state = State{};
  state.flavour = flavour;
  items = flavour == Flavour::kDos ? &kDosFlavour : &kOs2Flavour;
  handles.clear();
  ResetIoAndTermination();
}

void ResetAll(Flavour flavour) {
  ResetProgramState();
  Reset(flavour);
}

int Run(const std::function<void()>& body) {
  jmp_buf here;
  jmp_buf* outer = run_end;
  run_end = &here;
  if (setjmp(here) == 0) body();
  run_end = outer;
  return state.ended ? state.exit_status : -1;
}

std::string& File(const std::string& name) {
  std::string key = FindFile(name);
  return state.files[key.empty() ? name : key];
}

bool HasFile(const std::string& name) {
  return !FindFile(name).empty();
}

}  // namespace fake

using fake::Consult;
using fake::Op;
using fake::state;

// ---- platform.h: operations each build supplies itself ----------------------

const char* ProgramIdentification() {
  return fake::items->identification;
}

String255 EnvValue(const char* name) {
  for (const auto& entry : state.environment) {
    const char* value = EnvEntryValue(entry.c_str(), name, fake::items->env_rule);
    if (value != nullptr) return String255(value);
  }
  return String255();
}

String255 ProgramPath() {
  return String255(state.program_path.c_str());
}

uint16_t ArgCount() {
  return CountArguments(state.command_line.data(), state.command_line.size());
}

String255 ArgText(uint16_t index) {
  return ArgumentAt(state.command_line.data(), state.command_line.size(), index);
}

DateTime CurrentDateTime() {
  return state.now;
}

uint32_t ClockSeed() {
  return state.clock_seed;
}

bool DirectorySearchFinds(const String255& path) {
  std::string name = fake::Printable(path);
  if (name.find_first_of("*?") == std::string::npos)
    return fake::HasFile(name) || fake::DirectoryExists(fake::FoldName(name));
  std::string folded = fake::FoldName(name);
  std::string parent = fake::ParentOf(folded);
  std::string pattern = folded.substr(parent.empty() ? 0 : parent.size() + 1);
  std::vector<std::string> candidates;
  for (const auto& [key, bytes] : state.files) candidates.push_back(fake::FoldName(key));
  for (const auto& dir : state.directories) candidates.push_back(fake::FoldName(dir));
  for (const auto& candidate : candidates)
    if (fake::ParentOf(candidate) == parent &&
        WildMatch(pattern.c_str(),
                  candidate.substr(parent.empty() ? 0 : parent.size() + 1).c_str()))
      return true;
  return false;
}

namespace {
uint16_t rows_at_start_up = 0;
}

void ScreenStartUp() {
  rows_at_start_up = state.terminal_rows;
}

void ScreenWrite(uint16_t column, uint16_t row, const String255& text, uint8_t attribute) {
  if (fake::items->fixed_screen_rows != 0) return;
  state.screen.push_back(fake::ScreenText{column, row, fake::Printable(text), attribute});
}

uint16_t ScreenRows() {
  return fake::items->fixed_screen_rows != 0 ? fake::items->fixed_screen_rows : rows_at_start_up;
}

// ---- raw.h: the primitives under the shared platform code --------------------

namespace raw {

namespace {

fake::OpenFile* Lookup(int32_t handle) {
  auto it = fake::handles.find(handle);
  return it == fake::handles.end() ? nullptr : &it->second;
}

// The bytes a read or write moves at most, as the cut hook allows.
uint32_t Allowed(const fake::Call& call) {
  if (!state.cut) return call.count;
  uint32_t most = state.cut(call);
  return most < call.count ? most : call.count;
}

// The read-ahead block.
std::vector<char> block_bytes;

// The in-memory files' operations at a position, each one call.
int32_t ReadCall(Op op, int32_t handle, uint32_t position, char* into, uint32_t count,
                 uint32_t& done) {
  done = 0;
  fake::OpenFile* file = Lookup(handle);
  if (int32_t error = Consult(op, file ? file->name : "", count, position)) return error;
  if (file == nullptr) return kInvalidHandle;
  const std::string& bytes = state.files[file->name];
  if (position < bytes.size()) {
    done = static_cast<uint32_t>(std::min<size_t>(count, bytes.size() - position));
    done = std::min(done, Allowed(state.calls.back()));
    std::memcpy(into, bytes.data() + position, done);
  }
  return 0;
}

int32_t WriteCall(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                  uint32_t& done) {
  done = 0;
  fake::OpenFile* file = Lookup(handle);
  if (int32_t error = Consult(Op::kWrite, file ? file->name : "", count, position)) return error;
  if (file == nullptr) return kInvalidHandle;
  if (!file->writable) return kAccessDenied;
  uint32_t n = Allowed(state.calls.back());
  std::string& bytes = state.files[file->name];
  if (bytes.size() < size_t{position} + n) bytes.resize(size_t{position} + n, '\0');
  std::memcpy(bytes.data() + position, buffer, n);
  done = n;
  return 0;
}

int32_t SizeCall(int32_t handle, uint32_t& size) {
  fake::OpenFile* file = Lookup(handle);
  if (int32_t error = Consult(Op::kSize, file ? file->name : "", 0)) return error;
  if (file == nullptr) return kInvalidHandle;
  size = static_cast<uint32_t>(state.files[file->name].size());
  return 0;
}

int32_t BlockReadCall(int32_t handle, uint32_t position, uint32_t count, uint32_t& done) {
  block_bytes.resize(state.block_capacity);
  if (count > block_bytes.size()) return kInvalidHandle;
  return ReadCall(Op::kReadBlock, handle, position, block_bytes.data(), count, done);
}

// The same files as a system whose files keep a position of their own, as
// QUIB.EXE's and QUIB2.EXE's ports see DOS and OS/2: a seek (kSeek) moves
// it, a read or write goes there and moves it on, and the size is a move to
// the end.
struct SeekingFiles {
  static uint32_t& At(int32_t handle) {
    static uint32_t nowhere;
    fake::OpenFile* file = Lookup(handle);
    return file != nullptr ? file->system_position : nowhere;
  }
  // After the transfer: `done` is read once the call has set it, so the
  // call is a statement of its own (a call's arguments have no fixed order).
  static int32_t Moved(int32_t error, int32_t handle, uint32_t done) {
    if (error == 0) At(handle) += done;
    return error;
  }
  static int32_t Read(int32_t handle, void* buffer, uint32_t count, uint32_t& done) {
    int32_t error =
        ReadCall(Op::kRead, handle, At(handle), static_cast<char*>(buffer), count, done);
    return Moved(error, handle, done);
  }
  static int32_t Write(int32_t handle, const void* buffer, uint32_t count, uint32_t& done) {
    int32_t error = WriteCall(handle, At(handle), buffer, count, done);
    return Moved(error, handle, done);
  }
  static int32_t ReadBlock(int32_t handle, uint32_t count, uint32_t& done) {
    int32_t error = BlockReadCall(handle, At(handle), count, done);
    return Moved(error, handle, done);
  }
  static int32_t Seek(int32_t handle, uint32_t position) {
    fake::OpenFile* file = Lookup(handle);
    if (int32_t error = Consult(Op::kSeek, file ? file->name : "", 0, position)) return error;
    if (file == nullptr) return kInvalidHandle;
    file->system_position = position;
    return 0;
  }
  static int32_t End(int32_t handle, uint32_t& size) {
    int32_t error = SizeCall(handle, size);
    if (error == 0) At(handle) = size;
    return error;
  }
};
SystemPosition<SeekingFiles> seeking;

bool Seeking() {
  return state.file_calls == fake::FileCalls::kSeeking;
}

}  // namespace

int32_t Open(const char* name, uint8_t mode, int32_t& handle) {
  if (int32_t error = Consult(Op::kOpen, name, 0)) return error;
  std::string key = fake::FindFile(name);
  if (key.empty())
    return fake::DirectoryExists(fake::FoldName(fake::ParentOf(name))) ? kFileNotFound
                                                                       : kPathNotFound;
  bool writable = (mode & 7) != 0;
  if (writable && fake::IsReadOnly(key)) return kAccessDenied;
  handle = fake::FreeHandle();
  fake::handles[handle] = fake::OpenFile{key, writable};
  seeking.Opened(handle);
  return 0;
}

int32_t Create(const char* name, int32_t& handle) {
  if (int32_t error = Consult(Op::kCreate, name, 0)) return error;
  if (!fake::DirectoryExists(fake::FoldName(fake::ParentOf(name)))) return kPathNotFound;
  std::string key = fake::FindFile(name);
  if (key.empty()) key = name;
  if (fake::IsReadOnly(key)) return kAccessDenied;
  state.files[key].clear();
  handle = fake::FreeHandle();
  fake::handles[handle] = fake::OpenFile{key, true};
  seeking.Opened(handle);
  return 0;
}

int32_t ReadAt(int32_t handle, uint32_t position, void* buffer, uint32_t count, uint32_t& done) {
  if (Seeking()) return seeking.ReadAt(handle, position, buffer, count, done);
  return ReadCall(Op::kRead, handle, position, static_cast<char*>(buffer), count, done);
}

int32_t WriteAt(int32_t handle, uint32_t position, const void* buffer, uint32_t count,
                uint32_t& done) {
  if (Seeking()) return seeking.WriteAt(handle, position, buffer, count, done);
  return WriteCall(handle, position, buffer, count, done);
}

int32_t Size(int32_t handle, uint32_t& size) {
  if (Seeking()) return seeking.Size(handle, size);
  return SizeCall(handle, size);
}

uint32_t BlockCapacity() {
  return state.block_capacity;
}

int32_t ReadBlockAt(int32_t handle, uint32_t position, uint32_t count, uint32_t& done) {
  if (Seeking()) return seeking.ReadBlockAt(handle, position, count, done);
  return BlockReadCall(handle, position, count, done);
}

void FromBlock(void* to, uint32_t offset, uint32_t count) {
  std::memcpy(to, block_bytes.data() + offset, count);
}

const char* BlockInReach() {
  return state.block_in_reach ? block_bytes.data() : nullptr;
}

int32_t Close(int32_t handle) {
  fake::OpenFile* file = Lookup(handle);
  if (int32_t error = Consult(Op::kClose, file ? file->name : "", 0)) return error;
  if (file == nullptr) return kInvalidHandle;
  seeking.Closing(handle);
  fake::handles.erase(handle);
  return 0;
}

bool StdOutImmediate() {
  return state.stdout_immediate;
}

bool StdOutWrite(const char* bytes, uint32_t count) {
  if (Consult(Op::kStdOut, "", count) != 0) return false;
  state.stdout_bytes.append(bytes, count);
  return true;
}

void* MemObtain(size_t size) {
  if (Consult(Op::kMemory, "", static_cast<uint32_t>(size)) != 0) return nullptr;
  if (state.memory_in_use + size > state.memory_limit) return nullptr;
  auto* block = static_cast<size_t*>(std::malloc(size + sizeof(size_t)));
  *block = size;
  state.memory_in_use += size;
  fake::live_blocks.insert(block);
  return block + 1;
}

void MemRelease(void* block) {
  size_t* start = static_cast<size_t*>(block) - 1;
  state.memory_in_use -= *start;
  fake::live_blocks.erase(start);
  std::free(start);
}

uint32_t ErrorPlace(void*) {
  return state.error_place;
}

void FatalLine(int32_t code, uint32_t address) {
  if (fake::items->fatal_line == FatalLineForm::kDos) {
    String255 line = DosFatalLine(code, address);
    if (Consult(Op::kStdOut, "", line.Length()) == 0)
      state.stdout_bytes.append(line.Text(), line.Length());
  } else {
    String255 line = Os2FatalLine(code, address, 1);
    state.stderr_bytes.append(line.Text(), line.Length());
  }
}

void EndProcess(int32_t code) {
  state.ended = true;
  state.exit_status = code & 0xFF;
  if (fake::run_end == nullptr) std::abort();
  longjmp(*fake::run_end, 1);
}

}  // namespace raw
