// A 32-bit OS/2 program as the LX writer takes it: objects loaded where they
// were linked (so no internal fixups beyond the ones listed), the fixups the
// loader applies, the entry point and the stack.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace lx {

constexpr uint32_t kPageSize = 4096;

// Object flags.
constexpr uint32_t kReadable = 0x0001;
constexpr uint32_t kWritable = 0x0002;
constexpr uint32_t kExecutable = 0x0004;
constexpr uint32_t kAlias1616 = 0x1000;
constexpr uint32_t kBig = 0x2000;  // 32-bit code or data
constexpr uint32_t kCodeFlags = kBig | kExecutable | kReadable;
constexpr uint32_t kDataFlags = kBig | kWritable | kReadable;
constexpr uint32_t kCode16Flags = kAlias1616 | kExecutable | kReadable;
// The stack: 32-bit data that the 16-bit code also reaches, through the
// stack's 16:16 alias.
constexpr uint32_t kStackFlags = kAlias1616 | kDataFlags;

// The kinds of fixup the program needs, each with its LX source type.
enum class FixupKind : uint8_t {
  kFar32 = 0x06,             // a 16:32 pointer to a place in a 32-bit object (internal target)
  kImportOffset32 = 0x07,    // the 32-bit address of an imported entry
  kImportRelative32 = 0x08,  // a call of an imported entry (32-bit self-relative)
  kSelector16 = 0x12,        // the selector of an object's 16:16 alias (internal target)
  kImportFar16 = 0x13,       // a 16:16 far pointer to an imported entry (alias flag set)
};

// The bytes a fixup of `kind` overwrites at its source.
uint32_t SourceSize(FixupKind kind);

struct Fixup {
  FixupKind kind;
  uint32_t offset;  // of the source, from the start of its object
  // Imports: the 1-based index into Module::imports and the entry's
  // ordinal. Selectors and 16:32 pointers: the 1-based number of the target
  // object, and for a pointer the offset in it.
  uint16_t target;
  uint16_t ordinal = 0;
  uint32_t target_offset = 0;
};

struct Object {
  std::string name;  // for messages only
  uint32_t base;     // the linear address it is linked and loaded at, 64 KB aligned
  uint32_t size;     // its size in memory; data beyond `data` is zero
  uint32_t flags;
  std::vector<uint8_t> data;  // its initialised bytes, at most `size`
  std::vector<Fixup> fixups;
};

struct Module {
  std::string name;                  // the module name, upper case
  std::vector<std::string> imports;  // import module names, in their 1-based order
  std::vector<Object> objects;       // in their 1-based order
  uint32_t eip_object = 0;           // 1-based
  uint32_t eip = 0;                  // offset in that object
  uint32_t esp_object = 0;           // 1-based: the stack object; ESP is its top
};

// What makes `module` unfit to be written, or empty: objects that are not
// 64 KB aligned or overlap, data larger than its object, a fixup whose
// source lies outside its object's data, a target that does not exist, a
// 16:32 pointer outside its 32-bit target, an entry point or stack object
// that does not exist, a stack without a 16:16 alias, an object with one
// that does not lie within one 64 KB tile (a 16:16 alias reaches no more).
std::string Problem(const Module& module);

// The executable file of a module without a Problem: an MZ stub that tells a DOS user the program
// needs OS/2, then the LX header, its tables and the data pages.
std::vector<uint8_t> WriteExecutable(const Module& module);

}  // namespace lx
