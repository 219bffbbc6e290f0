/*
 * Turns the bytes of a linked ELF program into an LX module that WriteExecutable can take.
 * ModuleFromElf checks the header and section table, makes objects of the allocated sections, then
 * reads the symbols and walks the relocations, where FixupFor picks the fixup by the undefined
 * symbol's name. The order matters: relocations need the objects and symbols, and trimming the
 * data needs the finished fixups. Object and import numbers are 1-based throughout, and Problem
 * has the last word on the result.
 */
#include "tools/elf2lx/elf_image.h"

#include <string.h>

#include <algorithm>

namespace lx {
namespace {

constexpr uint32_t kSectionAlloc = 0x2;
constexpr uint32_t kTypeSymbols = 2;
constexpr uint32_t kTypeRel = 9;
constexpr uint32_t kTypeNoBits = 8;
constexpr uint32_t kR386Abs32 = 1;
constexpr uint32_t kR386Pc32 = 2;
constexpr uint32_t kR386Abs16 = 20;
constexpr char kFar32Selector[] = "__lxfar32_selector";

struct DoscallsEntry {
  const char* name;
  uint16_t ordinal;
};
// Imports go by ordinal, so a name missing here makes a program that refers to it fail as an
// unresolved symbol.
constexpr DoscallsEntry kDoscalls[] = {
    {"DosQueryHType", 224},
    {"DosGetDateTime", 230},
    {"DosExit", 234},
    {"DosSetFilePtr", 256},
    {"DosClose", 257},
    {"DosFindClose", 263},
    {"DosFindFirst", 264},
    {"DosOpen", 273},
    {"DosRead", 281},
    {"DosWrite", 282},
    {"DosExitList", 296},
    {"DosAllocMem", 299},
    {"DosFreeMem", 304},
    {"DosGetInfoBlocks", 312},
    {"DosQuerySysInfo", 348},
    {"DosSetExceptionHandler", 354},
    {"DosUnsetExceptionHandler", 355},
};

struct Section {
  std::string name;
  // For a relocation section, info is the index of the section it patches; for the symbol table,
  // link is the index of its string table.
  uint32_t type, flags, address, offset, size, link, info;
};

struct Symbol {
  std::string name;
  uint16_t section;  // 0: undefined
};

// Little-endian reads at file offsets: the bytes 34 12 give 0x1234. U8, U16 and U32 check no
// bounds, so the range must have passed Has first. The vector is held by reference and must
// outlive the reader.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  // The sum is made in 64 bits, so an offset near 4 GB cannot wrap round and pass.
  bool Has(uint64_t at, uint64_t count) const { return at + count <= bytes_.size(); }
  uint32_t U8(uint32_t at) const { return bytes_[at]; }
  uint32_t U16(uint32_t at) const { return bytes_[at] | bytes_[at + 1] << 8; }
  uint32_t U32(uint32_t at) const { return U16(at) | U16(at + 2) << 16; }
  // Stops at the end of the file as well as at a zero byte, so an offset past the end gives an
  // empty name.
  std::string Name(uint32_t at) const {
    std::string name;
    while (at < bytes_.size() && bytes_[at] != 0) name += static_cast<char>(bytes_[at++]);
    return name;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

// Matches the whole name; 0 means an unknown section, which ModuleFromElf refuses if it is
// allocated and not empty, .rodata or .bss for example.
uint32_t FlagsOf(const std::string& section) {
  if (section == ".text") return kCodeFlags;
  if (section == ".text16") return kCode16Flags;
  if (section == ".data") return kDataFlags;
  if (section == ".stack") return kStackFlags;
  return 0;
}

// The fixup for a relocation of `type` against the undefined symbol `name`;
// false when there is none.
bool FixupFor(const std::string& name, uint32_t type, Module& module, Fixup& fixup) {
  if (uint16_t ordinal = DoscallsOrdinal(name); ordinal != 0) {
    if (type != kR386Pc32 && type != kR386Abs32) return false;
    // Target 1 is DOSCALLS, the first import ModuleFromElf lists. The source offset stays 0 here,
    // as in the other fixups below; the caller fills it in.
    fixup = {type == kR386Pc32 ? FixupKind::kImportRelative32 : FixupKind::kImportOffset32, 0, 1,
             ordinal};
    return true;
  }
  static const std::string kFar16 = "__lximp16_";
  static const std::string kSelector = "__lxsel16_obj";
  if (name.starts_with(kFar16) && type == kR386Abs32) {
    std::string rest = name.substr(kFar16.size());
    // Cutting at the last underscore lets a module name hold underscores itself: A_B_12 is entry
    // 12 of A_B.
    size_t cut = rest.rfind('_');
    if (cut == std::string::npos || cut + 1 == rest.size()) return false;
    std::string module_name = rest.substr(0, cut);
    std::string digits = rest.substr(cut + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits.size() > 5)
      return false;
    // The module must be in the import list already; VIOCALLS, at index 1, becomes target 2.
    auto found = std::find(module.imports.begin(), module.imports.end(), module_name);
    if (found == module.imports.end()) return false;
    fixup = {FixupKind::kImportFar16, 0, static_cast<uint16_t>(found - module.imports.begin() + 1),
             static_cast<uint16_t>(std::stoul(digits))};
    return true;
  }
  if (name.starts_with(kSelector) && type == kR386Abs16) {
    std::string digits = name.substr(kSelector.size());
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    // The number in the name is the object number as it stands; Problem later refuses one that no
    // object has.
    fixup = {FixupKind::kSelector16, 0, static_cast<uint16_t>(std::stoul(digits)), 0};
    return true;
  }
  return false;
}

}  // namespace

uint16_t DoscallsOrdinal(const std::string& name) {
  for (const DoscallsEntry& entry : kDoscalls)
    if (name == entry.name) return entry.ordinal;
  return 0;
}

// A failure before the module is reset leaves the caller's module untouched; a later one leaves it
// partly filled, so use it only after true.
bool ModuleFromElf(const std::vector<uint8_t>& elf, const std::string& name, Module& module,
                   std::string& error) {
  Reader in(elf);
  // ELF32, little-endian, i386 executable.
  if (!in.Has(0, 52) ||
      memcmp(elf.data(),
             "\x7f"
             "ELF\x01\x01",
             6) != 0 ||
      in.U16(16) != 2 || in.U16(18) != 3) {
    error = "not a 32-bit i386 ELF executable";
    return false;
  }
  const uint32_t entry = in.U32(24);
  const uint32_t section_table = in.U32(32);
  const uint32_t entry_size = in.U16(46);
  const uint32_t section_count = in.U16(48);
  const uint32_t names_index = in.U16(50);
  // The product is made in 64 bits so it cannot wrap. A table with no sections fails too, since no
  // names index is below 0.
  if (entry_size < 40 || names_index >= section_count ||
      !in.Has(section_table, uint64_t{entry_size} * section_count)) {
    error = "the section table lies outside the file";
    return false;
  }
  std::vector<Section> sections(section_count);
  for (uint32_t i = 0; i < section_count; ++i) {
    uint32_t at = section_table + i * entry_size;
    sections[i] = {"",
                   in.U32(at + 4),
                   in.U32(at + 8),
                   in.U32(at + 12),
                   in.U32(at + 16),
                   in.U32(at + 20),
                   in.U32(at + 24),
                   in.U32(at + 28)};
    // A no-bits section takes no room in the file, so its offset and size are not checked against
    // it.
    if (sections[i].type != kTypeNoBits && !in.Has(sections[i].offset, sections[i].size)) {
      error = "a section lies outside the file";
      return false;
    }
  }
  // Names need a second pass, because the section holding them may come anywhere in the table.
  for (uint32_t i = 0; i < section_count; ++i)
    sections[i].name =
        in.Name(sections[names_index].offset + in.U32(section_table + i * entry_size));

  module = Module{};
  module.name = name;
  // The order sets the import numbers, and FixupFor relies on DOSCALLS being 1.
  module.imports = {"DOSCALLS", "VIOCALLS"};
  // Maps a section's index to its object's 0-based index, -1 for a section that makes no object.
  std::vector<int> object_of(section_count, -1);
  for (uint32_t i = 0; i < section_count; ++i) {
    const Section& section = sections[i];
    // Skipped sections take no object number, so the N in __lxsel16_obj<N> counts only non-empty
    // allocated sections, in table order.
    if ((section.flags & kSectionAlloc) == 0 || section.size == 0) continue;
    uint32_t flags = FlagsOf(section.name);
    if (flags == 0) {
      error = "section " + section.name + " has no place in the program";
      return false;
    }
    Object object{section.name, section.address, section.size, flags, {}, {}};
    if (section.type != kTypeNoBits)
      object.data.assign(elf.begin() + section.offset, elf.begin() + section.offset + section.size);
    object_of[i] = static_cast<int>(module.objects.size());
    module.objects.push_back(std::move(object));
  }

  const auto symbols_at = std::find_if(sections.begin(), sections.end(),
                                       [](const Section& s) { return s.type == kTypeSymbols; });
  std::vector<Symbol> symbols;
  if (symbols_at != sections.end()) {
    if (symbols_at->link >= section_count) {
      error = "the symbol table has no names";
      return false;
    }
    const Section& names = sections[symbols_at->link];
    // Entries are 16 bytes and all are kept in order, so a relocation's symbol number indexes this
    // vector directly.
    for (uint32_t at = symbols_at->offset; at + 16 <= symbols_at->offset + symbols_at->size;
         at += 16)
      symbols.push_back(
          {in.Name(names.offset + in.U32(at)), static_cast<uint16_t>(in.U16(at + 14))});
  }

  for (const Section& relocations : sections) {
    if (relocations.type != kTypeRel || relocations.info >= section_count) continue;
    int index = object_of[relocations.info];
    // Relocations of sections that are not loaded, such as debug data, have nothing to patch in
    // the module.
    if (index < 0) continue;
    Object& object = module.objects[index];
    for (uint32_t at = relocations.offset; at + 8 <= relocations.offset + relocations.size;
         at += 8) {
      // The place is an address, not a section offset. The next word packs type and symbol: 0x502
      // is type 2 against symbol 5.
      uint32_t place = in.U32(at);
      uint32_t type = in.U8(at + 4);
      uint32_t symbol = in.U32(at + 4) >> 8;
      if (symbol >= symbols.size()) {
        error = "a relocation names no symbol";
        return false;
      }
      if (symbols[symbol].section != 0) continue;  // resolved at the fixed addresses
      Fixup fixup{};
      if (symbols[symbol].name == kFar32Selector && type == kR386Abs16) {
        // The 4 bytes before hold the pointer's offset, the address the
        // linker gave it: the target of a 16:32 pointer fixup.
        if (place < object.base + 4 || place + 2 > object.base + object.data.size()) {
          error = "a 16:32 pointer lies outside the data of " + object.name;
          return false;
        }
        // The fixup covers the whole 6-byte pointer, so it starts at the offset, not the selector.
        // With the selector at 0x20008 in an object based at 0x20000, the source offset is 4; a
        // linked address of 0x10010 in object 1, based at 0x10000, gives target 1 and target
        // offset 0x10.
        place -= 4;
        const uint8_t* linked = object.data.data() + (place - object.base);
        uint32_t address = linked[0] | linked[1] << 8 | linked[2] << 16 | uint32_t{linked[3]} << 24;
        auto target = std::find_if(
            module.objects.begin(), module.objects.end(),
            [address](const Object& o) { return address >= o.base && address < o.base + o.size; });
        if (target == module.objects.end()) {
          error = "a 16:32 pointer in " + object.name + " points into no object";
          return false;
        }
        fixup = {FixupKind::kFar32, 0, static_cast<uint16_t>(target - module.objects.begin() + 1),
                 0, address - target->base};
      } else if (!FixupFor(symbols[symbol].name, type, module, fixup)) {
        error = "unresolved symbol " + symbols[symbol].name + " (relocation type " +
                std::to_string(type) + ")";
        return false;
      }
      // For a place below the base this wraps to a huge value, which is why the test below
      // compares the place itself first.
      fixup.offset = place - object.base;
      if (place < object.base || fixup.offset + SourceSize(fixup.kind) > object.data.size()) {
        error = "a relocation lies outside the data of " + object.name;
        return false;
      }
      // The loader writes the value; the linker's guess goes.
      for (uint32_t b = 0; b < SourceSize(fixup.kind); ++b) object.data[fixup.offset + b] = 0;
      object.fixups.push_back(fixup);
    }
  }

  for (size_t i = 0; i < module.objects.size(); ++i) {
    Object& object = module.objects[i];
    // Zeros at the end of the data are the loader's to fill.
    size_t keep = object.data.size();
    while (keep > 0 && object.data[keep - 1] == 0) --keep;
    // Fixup sources were zeroed above, so the trim may have cut them off. If the last non-zero
    // byte is at 49, keep is 50, but a 6-byte source at 60 raises it to 66.
    for (const Fixup& fixup : object.fixups)
      keep = std::max<size_t>(keep, fixup.offset + SourceSize(fixup.kind));
    object.data.resize(keep);
    // Tested against the size in memory, not the trimmed data. If no object holds the entry,
    // eip_object stays 0 and Problem reports it.
    if (entry >= object.base && entry < object.base + object.size) {
      module.eip_object = static_cast<uint32_t>(i + 1);
      module.eip = entry - object.base;
    }
    if (object.name == ".stack") module.esp_object = static_cast<uint32_t>(i + 1);
  }
  // Runs last because it checks fixups, entry point and stack together; an empty answer also
  // clears any old text in error.
  error = Problem(module);
  return error.empty();
}

}  // namespace lx
