// An LX check of QUIB2.EXE written from IBM's description of the format
// (lxexe.txt, the OMF and LX document), independent of the LX writer: it
// reads the bytes alone. The shipped program must pass it; copies broken
// one way each must fail it, each for its own reason.
//
// The rules: the MZ stub points to an LX header for a 386 OS/2 program
// with 4 KB pages; every table lies within its section (loader: object
// table to entry table; fixup: fixup page table to import procedure name
// table) and each section's size is what its tables take; every object's
// pages lie in the file; each page's fixup records decode exactly to the
// start of the next page's, internal offset fixups last; a fixup to an
// object's 16:16 alias targets an object with the alias flag; the entry
// object is executable 32-bit code; the stack object has a 16:16 alias and
// lies within one 64 KB tile; the only imports are known DOSCALLS and
// VIOCALLS entries, by ordinal; and no code object holds a far jump to the
// fixed selector 005B, nor 16-bit code one whose selector no fixup writes.
#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e/harness.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Header fields, by their offset from the LX header.
constexpr uint32_t kEipObject = 0x18, kEip = 0x1C, kEspObject = 0x20, kEsp = 0x24;
constexpr uint32_t kPageSizeField = 0x28, kFixupSize = 0x30, kLoaderSize = 0x38;
constexpr uint32_t kObjectTable = 0x40, kObjectCount = 0x44, kPageTable = 0x48;
constexpr uint32_t kResidentNames = 0x58, kEntryTable = 0x5C, kFixupPages = 0x68;
constexpr uint32_t kFixupRecords = 0x6C, kImportModules = 0x70, kImportCount = 0x74;
constexpr uint32_t kImportProcedures = 0x78, kDataPages = 0x80, kPageCount = 0x14;

// Object flags.
constexpr uint32_t kExecutable = 0x0004, kAlias = 0x1000, kBig = 0x2000;

const std::map<std::string, std::set<uint32_t>> kKnownEntries = {
    {"DOSCALLS",
     {224, 230, 234, 256, 257, 263, 264, 273, 281, 282, 296, 299, 304, 312, 348, 354, 355}},
    {"VIOCALLS", {21, 48}},
};

uint32_t U8(const Bytes& b, uint64_t at) {
  if (at >= b.size()) throw std::out_of_range("a read past the end of the file");
  return b[at];
}
uint32_t U16(const Bytes& b, uint64_t at) {
  return U8(b, at) | U8(b, at + 1) << 8;
}
uint32_t U32(const Bytes& b, uint64_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

struct ObjectEntry {
  uint32_t size, base, flags, first_page, pages;
};

// Every rule the file breaks, one line each.
std::vector<std::string> CheckLx(const Bytes& file) {
  std::vector<std::string> problems;
  auto fail = [&problems](const std::string& problem) { problems.push_back(problem); };
  try {
    if (U16(file, 0) != 0x5A4D) return {"no MZ stub"};
    const uint32_t lx = U32(file, 0x3C);
    auto field = [&](uint32_t offset) { return U32(file, uint64_t{lx} + offset); };
    if (U16(file, lx) != 0x584C) return {"no LX header where the stub points"};
    if (U16(file, lx + 2) != 0 || field(4) != 0) fail("not little-endian LX of format level 0");
    if (U16(file, lx + 8) != 2 || U16(file, lx + 10) != 1) fail("not a 386 program for OS/2");
    if ((field(0x10) & 0x3A000) != 0) fail("not a loadable program module");
    const uint32_t page_size = field(kPageSizeField);
    if (page_size != 4096) fail("pages are not 4096 bytes");

    // The sections and their tables, as offsets from the header.
    const uint32_t objects = field(kObjectCount);
    const uint32_t pages = field(kPageCount);
    const uint64_t loader_begin = field(kObjectTable);
    const uint64_t loader_end = loader_begin + field(kLoaderSize);
    const uint64_t fixup_begin = field(kFixupPages);
    const uint64_t fixup_end = fixup_begin + field(kFixupSize);
    auto within = [&](const char* table, uint64_t begin, uint64_t end, bool loader) {
      if (begin < (loader ? loader_begin : fixup_begin) || end > (loader ? loader_end : fixup_end))
        fail(std::string("the ") + table + " lies outside the " + (loader ? "loader" : "fixup") +
             " section");
    };
    uint64_t at = field(kResidentNames);
    while (U8(file, lx + at) != 0) at += 1 + U8(file, lx + at) + 2;
    const uint64_t resident_names_end = at + 1;
    at = field(kEntryTable);
    while (uint32_t count = U8(file, lx + at)) {
      // A bundle: count, type, then (but for unused entries) an object
      // number and count entries of a size given by the type.
      static const uint32_t kEntrySize[] = {0, 3, 5, 5, 7};
      uint32_t type = U8(file, lx + at + 1) & 0x7F;
      if (type > 4) {
        fail("an entry bundle of unknown type");
        break;
      }
      at += 2 + (type == 0 ? 0 : 2 + count * kEntrySize[type]);
    }
    const uint64_t entry_table_end = at + 1;
    within("object table", loader_begin, loader_begin + 24 * uint64_t{objects}, true);
    within("object page table", field(kPageTable), field(kPageTable) + 8 * uint64_t{pages}, true);
    within("resident name table", field(kResidentNames), resident_names_end, true);
    within("entry table", field(kEntryTable), entry_table_end, true);
    if (loader_end !=
        std::max({loader_begin + 24 * uint64_t{objects}, field(kPageTable) + 8 * uint64_t{pages},
                  resident_names_end, entry_table_end}))
      fail("the loader section's size is not what its tables take");
    within("fixup page table", fixup_begin, fixup_begin + 4 * (uint64_t{pages} + 1), false);
    const uint64_t records = field(kFixupRecords);
    const uint64_t records_end = records + U32(file, lx + fixup_begin + 4 * uint64_t{pages});
    within("fixup record table", records, records_end, false);
    std::vector<std::string> imports;
    at = field(kImportModules);
    for (uint32_t i = 0; i < field(kImportCount); ++i) {
      uint32_t length = U8(file, lx + at);
      U8(file, lx + at + length);  // the name's last byte lies within the file
      imports.emplace_back(file.begin() + lx + at + 1, file.begin() + lx + at + 1 + length);
      at += 1 + length;
    }
    within("import module name table", field(kImportModules), at, false);
    // The import procedure name table ends where the section does.
    within("import procedure name table", field(kImportProcedures), field(kImportProcedures),
           false);
    if (fixup_begin + 4 * (uint64_t{pages} + 1) != records ||
        records_end != field(kImportModules) || at != field(kImportProcedures))
      fail("the fixup section's tables do not follow each other");
    if (lx + fixup_end > field(kDataPages)) fail("the fixup section runs into the data pages");
    for (const std::string& name : imports)
      if (!kKnownEntries.count(name))
        fail("import module " + name + " is not DOSCALLS or VIOCALLS");

    // Objects and their pages.
    std::vector<ObjectEntry> table;
    for (uint32_t i = 0; i < objects; ++i) {
      uint64_t entry = lx + loader_begin + 24 * uint64_t{i};
      table.push_back({U32(file, entry), U32(file, entry + 4), U32(file, entry + 8),
                       U32(file, entry + 12), U32(file, entry + 16)});
    }
    // By 1-based page: its object's number (0: none) and its place in it.
    std::vector<uint32_t> page_object(pages + 1, 0), page_in_object(pages + 1, 0);
    for (uint32_t i = 0; i < objects; ++i) {
      const ObjectEntry& o = table[i];
      if (o.pages == 0) continue;
      if (o.first_page == 0 || uint64_t{o.first_page} + o.pages - 1 > pages ||
          uint64_t{o.pages} * page_size > o.size + uint64_t{page_size} - 1) {
        fail("object " + std::to_string(i + 1) + "'s pages do not fit it or the page table");
        continue;
      }
      for (uint32_t p = o.first_page; p < o.first_page + o.pages; ++p) {
        page_object[p] = i + 1;
        page_in_object[p] = p - o.first_page;
        uint64_t entry = lx + field(kPageTable) + 8 * uint64_t{p - 1};
        if (U16(file, entry + 6) != 0 || U16(file, entry + 4) > page_size ||
            field(kDataPages) + uint64_t{U32(file, entry)} + U16(file, entry + 4) > file.size())
          fail("page " + std::to_string(p) + " is not a physical page within the file");
      }
    }

    // The fixup records, page by page, and the bytes they write, by object.
    std::map<uint32_t, std::set<int64_t>> fixed;
    static const std::map<uint32_t, uint32_t> kSourceSize = {{0, 1}, {2, 2}, {3, 4}, {5, 2},
                                                             {6, 6}, {7, 4}, {8, 4}};
    for (uint32_t p = 1; p <= pages; ++p) {
      uint64_t at = records + U32(file, lx + fixup_begin + 4 * uint64_t{p - 1});
      const uint64_t end = records + U32(file, lx + fixup_begin + 4 * uint64_t{p});
      const std::string where = " on page " + std::to_string(p);
      // A loader that placed every object at its base may stop at the
      // page's first internal fixup that is neither a selector nor a
      // pointer: every other kind comes before those.
      bool plain_internal_seen = false;
      while (at < end) {
        const uint32_t source = U8(file, lx + at), flags = U8(file, lx + at + 1);
        at += 2;
        const auto size = kSourceSize.find(source & 0x0F);
        if (size == kSourceSize.end() || (flags & 0x08) != 0) {
          fail("an undefined source type or target flag" + where);
          break;
        }
        const bool selector_or_pointer = size->first == 2 || size->first == 3 || size->first == 6;
        if ((flags & 0x03) == 0 && !selector_or_pointer) {
          plain_internal_seen = true;
        } else if (plain_internal_seen) {
          fail("a fixup after an internal offset fixup" + where);
          plain_internal_seen = false;  // once a page
        }
        const bool alias = (source & 0x10) != 0;
        if (alias && !selector_or_pointer)
          fail("a fixup to an alias of a type that has none" + where);
        const bool list = (source & 0x20) != 0;
        const uint32_t sources = list ? U8(file, lx + at) : 1;
        std::vector<int32_t> offsets;
        if (list) {
          at += 1;
        } else {
          offsets.push_back(static_cast<int16_t>(U16(file, lx + at)));
          at += 2;
        }
        const uint32_t number = (flags & 0x40) ? U16(file, lx + at) : U8(file, lx + at);
        at += (flags & 0x40) ? 2 : 1;
        switch (flags & 0x03) {
          case 0: {  // internal: object, and but for a selector a target offset
            uint32_t offset = 0;
            if (size->first != 2) {
              offset = (flags & 0x10) ? U32(file, lx + at) : U16(file, lx + at);
              at += (flags & 0x10) ? 4 : 2;
            }
            if (number == 0 || number > objects) {
              fail("an internal fixup to no object" + where);
            } else {
              if (offset >= table[number - 1].size)
                fail("an internal fixup beyond its object" + where);
              if (alias && (table[number - 1].flags & kAlias) == 0)
                fail("an alias fixup to object " + std::to_string(number) +
                     ", which has no 16:16 alias" + where);
            }
            break;
          }
          case 1: {  // import by ordinal
            const uint32_t ordinal = (flags & 0x80)   ? U8(file, lx + at)
                                     : (flags & 0x10) ? U32(file, lx + at)
                                                      : U16(file, lx + at);
            at += (flags & 0x80) ? 1 : (flags & 0x10) ? 4 : 2;
            if (number == 0 || number > imports.size())
              fail("an import from no module" + where);
            else if (kKnownEntries.count(imports[number - 1]) &&
                     !kKnownEntries.at(imports[number - 1]).count(ordinal))
              fail("ordinal " + std::to_string(ordinal) + " of " + imports[number - 1] +
                   " is not a known entry" + where);
            break;
          }
          default:
            fail("an import by name or through the entry table" + where);
            at += (flags & 0x10) ? 4 : 2;
        }
        if (flags & 0x04) at += (flags & 0x20) ? 4 : 2;  // the additive
        for (uint32_t i = 0; list && i < sources; ++i, at += 2)
          offsets.push_back(static_cast<int16_t>(U16(file, lx + at)));
        // A source may begin on the page before (a negative offset).
        for (int32_t offset : offsets) {
          const int64_t in_object = int64_t{page_size} * page_in_object[p] + offset;
          if (page_object[p] == 0 || offset + int64_t{size->second} <= 0 ||
              offset >= int64_t{page_size} || in_object < 0 ||
              in_object + size->second > table[page_object[p] - 1].size) {
            fail("a fixup's source lies outside its page or object" + where);
            continue;
          }
          for (uint32_t b = 0; b < size->second; ++b) fixed[page_object[p]].insert(in_object + b);
        }
      }
      if (at != end) fail("the fixup records" + where + " do not decode to the page's end");
    }

    // The entry point and the stack.
    const uint32_t eip_object = field(kEipObject), esp_object = field(kEspObject);
    if (eip_object == 0 || eip_object > objects ||
        (table[eip_object - 1].flags & (kExecutable | kBig)) != (kExecutable | kBig) ||
        field(kEip) >= table[eip_object - 1].size)
      fail("the entry point is not in executable 32-bit code");
    if (esp_object == 0 || esp_object > objects) {
      fail("there is no stack object");
    } else {
      const ObjectEntry& stack = table[esp_object - 1];
      if ((stack.flags & kAlias) == 0) fail("the stack object has no 16:16 alias");
      if (stack.base % 0x10000 + uint64_t{stack.size} > 0x10000)
        fail("the stack object crosses a 64 KB tile");
      if (field(kEsp) > stack.size) fail("ESP lies beyond the stack object");
    }

    // Far jumps, in every code object as it loads: none to the fixed
    // selector 005B, and in 16-bit code none whose selector (after a 16:32
    // or a 16:16 pointer) no fixup writes.
    for (uint32_t i = 0; i < objects; ++i) {
      if ((table[i].flags & kExecutable) == 0) continue;
      Bytes image;
      for (uint32_t p = 0; p < table[i].pages; ++p) {
        uint64_t entry = lx + field(kPageTable) + 8 * uint64_t{table[i].first_page - 1 + p};
        uint64_t data = field(kDataPages) + uint64_t{U32(file, entry)};
        for (uint32_t b = 0; b < U16(file, entry + 4); ++b) image.push_back(U8(file, data + b));
        image.resize(uint64_t{page_size} * (p + 1), 0);
      }
      const std::string object = " in object " + std::to_string(i + 1);
      for (size_t b = 0; b + 7 <= image.size(); ++b)
        if (image[b] == 0xEA && image[b + 5] == 0x5B && image[b + 6] == 0)
          fail("a far jump to the fixed selector 005B" + object);
      if ((table[i].flags & kBig) != 0) continue;
      for (size_t b = 0; b < image.size(); ++b) {
        if (image[b] != 0xEA) continue;
        const int64_t selector = b + (b > 0 && image[b - 1] == 0x66 ? 5 : 3);
        if (!fixed[i + 1].count(selector) || !fixed[i + 1].count(selector + 1))
          fail("a far jump to a selector that no fixup supplies" + object);
      }
    }
  } catch (const std::out_of_range& error) {
    fail(error.what());
  }
  return problems;
}

// QUIB2.EXE as built, with the places that the broken copies change.
struct Program {
  Bytes bytes = [] {
    std::string text = e2e::FileBytes(QUIB2_EXE);
    return Bytes(text.begin(), text.end());
  }();
  uint32_t lx = U32(bytes, 0x3C);

  uint32_t Field(uint32_t offset) const { return U32(bytes, lx + offset); }
  void Put32(uint64_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
  }
  void SetField(uint32_t offset, uint32_t value) { Put32(lx + offset, value); }
  // Object n's entry in the object table, and its flags and size.
  uint64_t Object(uint32_t n) const { return lx + Field(kObjectTable) + 24 * uint64_t{n - 1}; }
  void SetFlags(uint32_t n, uint32_t flags) { Put32(Object(n) + 8, flags); }
  uint32_t Flags(uint32_t n) const { return U32(bytes, Object(n) + 8); }
  // The first object whose flags hold all of `flags`.
  uint32_t ObjectWith(uint32_t flags) const {
    for (uint32_t n = 1; n <= Field(kObjectCount); ++n)
      if ((Flags(n) & flags) == flags) return n;
    return 0;
  }
  // Where the data of object n's first page begins.
  uint64_t FirstPageData(uint32_t n) const {
    uint64_t entry = lx + Field(kPageTable) + 8 * uint64_t{U32(bytes, Object(n) + 12) - 1};
    return Field(kDataPages) + uint64_t{U32(bytes, entry)};
  }
  // The fixup page table's entry p (0: where page 1's records begin), the
  // first page with fixups and its first record.
  uint64_t FixupPageEntry(uint32_t p) const { return lx + Field(kFixupPages) + 4 * uint64_t{p}; }
  uint32_t FirstPageWithFixups() const {
    uint32_t p = 1;
    while (p < Field(kPageCount) && U32(bytes, FixupPageEntry(p)) == U32(bytes, FixupPageEntry(0)))
      ++p;
    return p;
  }
  // The first fixup record of object n's first page.
  uint64_t FirstRecordOf(uint32_t n) const {
    return lx + Field(kFixupRecords) + U32(bytes, FixupPageEntry(U32(bytes, Object(n) + 12) - 1));
  }
  uint64_t FirstRecord() const { return lx + Field(kFixupRecords) + U32(bytes, FixupPageEntry(0)); }
  // The first import by ordinal (seven bytes: flags 01, one source, module
  // and ordinal) that is its page's first record and followed on the page
  // by a record that must come before any internal offset fixup: an import,
  // or a selector or pointer; 0 when there is none.
  uint64_t ImportFollowedByAnother() const {
    for (uint32_t p = 0; p < Field(kPageCount); ++p) {
      uint64_t at = lx + Field(kFixupRecords) + U32(bytes, FixupPageEntry(p));
      uint64_t end = lx + Field(kFixupRecords) + U32(bytes, FixupPageEntry(p + 1));
      if (end - at <= 7 || U8(bytes, at + 1) != 0x01 || (U8(bytes, at) & 0x20) != 0) continue;
      uint32_t source = U8(bytes, at + 7) & 0x0F;
      if ((U8(bytes, at + 8) & 0x03) != 0 || source == 2 || source == 3 || source == 6) return at;
    }
    return 0;
  }
};

TEST(LxCheck, ShippedProgramPassesEveryRule) {
  Program program;
  std::string all;
  for (const std::string& problem : CheckLx(program.bytes)) all += problem + "\n";
  EXPECT_EQ(all, "");
}

// The first fixup record is a call of or the address of a DOSCALLS entry:
// source type, flags 01, offset, module 1, a 16-bit ordinal.
TEST(LxCheck, EachBrokenCopyFailsForItsReason) {
  const Program shipped;
  const uint64_t first = shipped.FirstRecord();
  ASSERT_EQ(U8(shipped.bytes, first + 1), 0x01u);
  ASSERT_EQ(U8(shipped.bytes, first + 4), 1u);
  const uint32_t code16 = shipped.ObjectWith(kAlias | kExecutable);
  const uint32_t stack = shipped.Field(kEspObject);
  const uint64_t followed = shipped.ImportFollowedByAnother();
  ASSERT_NE(code16, 0u);
  ASSERT_NE(followed, 0u);

  struct Case {
    const char* what;
    std::function<void(Program&)> spoil;
    const char* problem;
  } cases[] = {
      {"loader section size", [](Program& p) { p.SetField(kLoaderSize, p.Field(kLoaderSize) + 4); },
       "the loader section's size is not what its tables take"},
      {"resident names past the loader section",
       [](Program& p) { p.SetField(kResidentNames, p.Field(kObjectTable) + p.Field(kLoaderSize)); },
       "the resident name table lies outside the loader section"},
      {"fixup section size", [](Program& p) { p.SetField(kFixupSize, p.Field(kFixupSize) + 16); },
       "the fixup section runs into the data pages"},
      {"records of a page cut short",
       [](Program& p) {
         uint64_t end = p.FixupPageEntry(p.FirstPageWithFixups());
         p.Put32(end, U32(p.bytes, end) - 1);
       },
       " do not decode to the page's end"},
      {"undefined source type", [first](Program& p) { p.bytes.at(first) = 0x04; },
       "an undefined source type or target flag on page "},
      {"alias fixup to an object without the alias flag",
       [code16](Program& p) { p.SetFlags(code16, p.Flags(code16) & ~kAlias); },
       "which has no 16:16 alias"},
      {"entry in 16-bit code", [](Program& p) { p.SetFlags(1, p.Flags(1) & ~kBig); },
       "the entry point is not in executable 32-bit code"},
      {"stack without an alias",
       [stack](Program& p) { p.SetFlags(stack, p.Flags(stack) & ~kAlias); },
       "the stack object has no 16:16 alias"},
      {"stack over a tile", [stack](Program& p) { p.Put32(p.Object(stack), 0x10001); },
       "the stack object crosses a 64 KB tile"},
      {"unknown import module",
       [](Program& p) { p.bytes.at(p.lx + p.Field(kImportModules) + 8) = 'Z'; },
       "import module DOSCALLZ is not DOSCALLS or VIOCALLS"},
      {"unknown ordinal", [first](Program& p) { p.bytes.at(first + 6) ^= 0x40; },
       " of DOSCALLS is not a known entry on page "},
      {"import by name", [first](Program& p) { p.bytes.at(first + 1) = 0x02; },
       "an import by name or through the entry table on page "},
      {"far jump to 005B",
       [code16](Program& p) {
         uint64_t at = p.FirstPageData(code16);
         ASSERT_EQ(U8(p.bytes, at + 1), 0xEAu);  // 66 EA: jmp far 16:32
         p.bytes.at(at + 6) = 0x5B;
         p.bytes.at(at + 7) = 0x00;
       },
       "a far jump to the fixed selector 005B in object "},
      {"an import after an internal offset fixup",
       [followed](Program& p) { p.bytes.at(followed + 1) = 0x00; },  // module 1: object 1
       "a fixup after an internal offset fixup on page "},
      {"far jump without its fixup",
       [code16](Program& p) {
         uint64_t record = p.FirstRecordOf(code16);
         ASSERT_EQ(U8(p.bytes, record), 0x06u);                       // the 16:32 pointer's fixup
         p.Put32(record + 2, U32(p.bytes, record + 2) & 0xFFFF0000);  // its source at 0
       },
       "a far jump to a selector that no fixup supplies in object "},
  };
  for (const Case& c : cases) {
    Program broken = shipped;
    c.spoil(broken);
    std::vector<std::string> problems = CheckLx(broken.bytes);
    std::string all;
    for (const std::string& problem : problems) all += problem + "\n";
    EXPECT_NE(all.find(c.problem), std::string::npos) << c.what << ":\n" << all;
  }
}

}  // namespace
