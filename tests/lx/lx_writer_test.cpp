// The LX writer's tables, read back from the bytes it writes, for a module
// with a code object of two pages (a call fixup that runs over the page
// end, an address fixup), a data object with a selector fixup, a 16-bit
// object with a 16:32 pointer back into the code and a stack.
#include <stdint.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tools/elf2lx/lx_module.h"

namespace {

using lx::Fixup;
using lx::FixupKind;
using lx::Module;
using lx::Object;

// Objects and import modules are numbered from 1, by their place in `objects` and `imports`. The
// tests below hold offsets and sizes worked out from these values, so a change here changes them
// too.
Module SampleModule() {
  Module module;
  module.name = "QUIB2";
  module.imports = {"DOSCALLS", "VIOCALLS"};
  Object code{".text", 0x10000, 5000, lx::kCodeFlags, std::vector<uint8_t>(5000, 0x90), {}};
  // The call's four bytes cover 4094 to 4097 and so cross the page end at 4096; 4200 lies 104
  // bytes into the second page.
  code.fixups = {Fixup{FixupKind::kImportOffset32, 10, 1, 234},
                 Fixup{FixupKind::kImportRelative32, 4094, 1, 282},
                 Fixup{FixupKind::kImportFar16, 4200, 2, 48}};
  // The size would take three pages, but the three bytes of data take one. The selector's two
  // bytes at 0 fit within that data.
  Object data{".data", 0x20000, 0x3000, lx::kDataFlags, {1, 2, 3}, {}};
  data.fixups = {Fixup{FixupKind::kSelector16, 0, 3, 0}};
  Object code16{".text16", 0x30000, 8, lx::kCode16Flags, {0x66, 0xEA, 0, 0, 0, 0, 0, 0}, {}};
  code16.fixups = {Fixup{FixupKind::kFar32, 2, 1, 0, 0x1234}};
  Object stack{".stack", 0x40000, 0x4000, lx::kStackFlags, {}, {}};
  module.objects = {code, data, code16, stack};
  module.eip_object = 1;
  module.eip = 0x20;
  // No ESP is set here: the header test expects the writer to take it from the stack object's
  // size, 0x4000.
  module.esp_object = 4;
  return module;
}

// Reads the written file back, low byte first. The readers use `at`, so an offset past the end
// throws; `Slice` needs its range to lie within `bytes`.
struct File {
  std::vector<uint8_t> bytes;
  uint32_t lx = 0;  // where the LX header starts
  uint32_t U8(uint32_t at) const { return bytes.at(at); }
  uint32_t U16(uint32_t at) const { return U8(at) | U8(at + 1) << 8; }
  uint32_t U32(uint32_t at) const { return U16(at) | U16(at + 2) << 16; }
  // A header field, and a place given as an offset from the header.
  uint32_t Field(uint32_t offset) const { return U32(lx + offset); }
  // For fields that hold an offset from the LX header. The data pages' field (0x80) counts from
  // the start of the file instead, so it is read with `Field` alone.
  uint32_t Table(uint32_t field) const { return lx + Field(field); }
  std::vector<uint8_t> Slice(uint32_t at, uint32_t count) const {
    return {bytes.begin() + at, bytes.begin() + at + count};
  }
};

// `lx` comes from the stub's pointer at 0x3C and must be set before `Field` or `Table` is used, as
// both add it.
File Written(const Module& module) {
  File file{lx::WriteExecutable(module)};
  file.lx = file.U32(0x3C);
  return file;
}

TEST(LxWriter, StubSaysTheProgramNeedsOs2AndPointsToTheHeader) {
  File file = Written(SampleModule());
  EXPECT_EQ(file.U16(0), 0x5A4Du);  // "MZ"
  std::string stub(file.bytes.begin(), file.bytes.begin() + file.lx);
  EXPECT_NE(stub.find("This program needs OS/2.\r\n$"), std::string::npos);
  EXPECT_EQ(file.lx % 16, 0u);
  EXPECT_EQ(file.U16(file.lx), 0x584Cu);  // "LX"
}

TEST(LxWriter, HeaderNamesTheProgramsShape) {
  File file = Written(SampleModule());
  struct Case {
    uint32_t field;
    uint32_t value;
    const char* what;
  } cases[] = {
      {0x08, 0x00010002, "cpu 386, os OS/2"},
      {0x10, 0x210, "module flags"},
      {0x14, 4, "pages: two of code, one of data, one of 16-bit code"},
      {0x18, 1, "EIP object"},
      {0x1C, 0x20, "EIP"},
      {0x20, 4, "ESP object"},
      {0x24, 0x4000, "ESP: the top of the stack"},
      {0x28, 4096, "page size"},
      {0x44, 4, "objects"},
      {0x74, 2, "import modules"},
      {0xAC, 0x4000, "stack size"},
  };
  for (const Case& c : cases) EXPECT_EQ(file.Field(c.field), c.value) << c.what;
  EXPECT_EQ(file.Field(0x40), 0xC4u) << "the object table follows the header";
  // The loader section runs from the object table to the fixup page table, where the fixup section
  // begins.
  EXPECT_EQ(file.Field(0x38), file.Field(0x68) - file.Field(0x40)) << "loader section size";
  // The import procedure name table ends the section; with no imports by name it is a single zero
  // byte, hence the 1.
  EXPECT_EQ(file.Field(0x30), file.Field(0x78) + 1 - file.Field(0x68)) << "fixup section size";
}

TEST(LxWriter, ObjectAndPageTablesPlaceEveryObjectsData) {
  File file = Written(SampleModule());
  // Pages are counted from the data, not the size: 5000 bytes take two, 3 bytes take one.
  // `first_page` is 1-based and runs on through the objects.
  struct Entry {
    uint32_t size, base, flags, first_page, pages;
  } expected[] = {
      {5000, 0x10000, 0x2005, 1, 2},
      {0x3000, 0x20000, 0x2003, 3, 1},
      {8, 0x30000, 0x1005, 4, 1},
      {0x4000, 0x40000, 0x3003, 5, 0},  // no pages: the index after the last; a 16:16 alias
  };
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t at = file.Table(0x40) + 24 * i;
    EXPECT_EQ(file.U32(at), expected[i].size) << i;
    EXPECT_EQ(file.U32(at + 4), expected[i].base) << i;
    EXPECT_EQ(file.U32(at + 8), expected[i].flags) << i;
    EXPECT_EQ(file.U32(at + 12), expected[i].first_page) << i;
    EXPECT_EQ(file.U32(at + 16), expected[i].pages) << i;
  }
  // Pages: offset from the data pages, size; the last page of an object
  // ends with its data.
  const uint32_t data = file.Field(0x80);
  // Pages are not padded, so each begins where the one before ends: 0, 4096, 5000 and 5003, and
  // the file ends 5011 bytes after the first begins.
  const uint32_t sizes[] = {4096, 5000 - 4096, 3, 8};
  uint32_t offset = 0;
  for (uint32_t p = 0; p < 4; ++p) {
    uint32_t at = file.Table(0x48) + 8 * p;
    EXPECT_EQ(file.U32(at), offset) << p;
    EXPECT_EQ(file.U16(at + 4), sizes[p]) << p;
    EXPECT_EQ(file.U16(at + 6), 0u) << p;
    offset += sizes[p];
  }
  EXPECT_EQ(file.bytes.size(), data + offset);
  EXPECT_EQ(file.Slice(data + 4096 + 904, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(LxWriter, FixupsAreListedByPageAndOneThatRunsOverAPageEndInBoth) {
  File file = Written(SampleModule());
  // Import by ordinal: source type, flags 1, offset in the page, module, ordinal.
  const std::vector<uint8_t> page1 = {0x07, 0x01, 10,   0,    1, 234, 0,   // address of DosExit
                                      0x08, 0x01, 0xFE, 0x0F, 1, 26,  1};  // call of DosWrite
  // From the second page's start the call lies at 4094 - 4096 = -2, or FFFE, and the pointer at
  // 4200 - 4096 = 104. Ordinal 282 is 0x011A, low byte first 26, 1.
  const std::vector<uint8_t> page2 = {0x08, 0x01, 0xFE, 0xFF, 1, 26, 1,    // the same call, at -2
                                      0x13, 0x01, 104,  0,    2, 48, 0};   // VioWrtCharStrAtt
  const std::vector<uint8_t> page3 = {0x12, 0x00, 0, 0, 3};  // selector of object 3, internal
  // 16:32 pointer, internal with a 32-bit target offset: object 1, 0x1234.
  const std::vector<uint8_t> page4 = {0x06, 0x10, 2, 0, 1, 0x34, 0x12, 0, 0};
  const uint32_t pages = file.Table(0x68);
  const uint32_t records = file.Table(0x6C);
  std::vector<uint32_t> starts;
  // One entry more than there are pages: the last is where all records end. The pages' records
  // take 14, 14, 5 and 9 bytes, 42 in all.
  for (uint32_t p = 0; p <= 4; ++p) starts.push_back(file.U32(pages + 4 * p));
  EXPECT_EQ(starts, (std::vector<uint32_t>{0, 14, 28, 33, 42}));
  EXPECT_EQ(file.Slice(records, 14), page1);
  EXPECT_EQ(file.Slice(records + 14, 14), page2);
  EXPECT_EQ(file.Slice(records + 28, 5), page3);
  EXPECT_EQ(file.Slice(records + 33, 9), page4);
}

// A 16:32 pointer that runs over a page's end is given in both pages, its
// target the same.
TEST(LxWriter, SixByteFixupOverAPageEndIsInBothPages) {
  Module module = SampleModule();
  // The pointer covers bytes 4092 to 4097: four on the first page and two on the second.
  module.objects[0].fixups = {Fixup{FixupKind::kFar32, 4092, 1, 0, 0x20}};
  File file = Written(module);
  const uint32_t pages = file.Table(0x68);
  const uint32_t records = file.Table(0x6C);
  EXPECT_EQ(file.U32(pages + 4), 9u);
  EXPECT_EQ(file.U32(pages + 8), 18u);
  EXPECT_EQ(file.Slice(records, 18),
            (std::vector<uint8_t>{0x06, 0x10, 0xFC, 0x0F, 1, 0x20, 0, 0, 0,     // at 4092
                                  0x06, 0x10, 0xFC, 0xFF, 1, 0x20, 0, 0, 0}));  // at -4
}

TEST(LxWriter, NameTablesHoldTheModuleAndItsImports) {
  File file = Written(SampleModule());
  // Length, name and a two-byte ordinal of 0, then the zero length that ends the table: 1 + 5 + 2
  // + 1 = 9.
  EXPECT_EQ(file.Slice(file.Table(0x58), 9),
            (std::vector<uint8_t>{5, 'Q', 'U', 'I', 'B', '2', 0, 0, 0}));
  EXPECT_EQ(file.U8(file.Table(0x5C)), 0u) << "an empty entry table";
  // The header holds this table's count (0x74). Its order gives the numbers that fixups use:
  // DOSCALLS is 1, VIOCALLS 2.
  EXPECT_EQ(file.Slice(file.Table(0x70), 18),
            (std::vector<uint8_t>{8, 'D', 'O', 'S', 'C', 'A', 'L', 'L', 'S', 8, 'V', 'I', 'O', 'C',
                                  'A', 'L', 'L', 'S'}));
  EXPECT_EQ(file.U8(file.Table(0x78)), 0u) << "no imports by name";
}

// Several cases sit just past a limit: .text of 0x10001 bytes ends at 0x20001, one past .data's
// base; a selector at 2 needs four bytes of data where there are three; target offset 5000 is the
// first outside .text; a stack of 0x10000 fills its tile and passes.
TEST(LxWriter, ProblemsOfAModuleAreNamed) {
  struct Case {
    const char* what;
    void (*spoil)(Module&);
    const char* problem;
  } cases[] = {
      {"sound", [](Module&) {}, ""},
      {"unaligned", [](Module& m) { m.objects[1].base = 0x21000; },
       ".data is not at a 64 KB boundary"},
      {"overlap", [](Module& m) { m.objects[0].size = 0x10001; },
       ".data overlaps the object before it"},
      {"data too large", [](Module& m) { m.objects[2].data.resize(9); },
       ".text16 holds more data than its size"},
      {"fixup past data", [](Module& m) { m.objects[1].fixups[0].offset = 2; },
       "a fixup lies outside the data of .data"},
      {"no such module", [](Module& m) { m.objects[0].fixups[0].target = 3; },
       "a fixup in .text names no import module"},
      {"no such object", [](Module& m) { m.objects[1].fixups[0].target = 5; },
       "a fixup in .data names no object"},
      {"16:32 pointer to no object", [](Module& m) { m.objects[2].fixups[0].target = 0; },
       "a fixup in .text16 names no object"},
      {"16:32 pointer past its target",
       [](Module& m) { m.objects[2].fixups[0].target_offset = 5000; },
       "a 16:32 pointer in .text16 points outside 32-bit .text"},
      {"16:32 pointer into 16-bit code", [](Module& m) { m.objects[2].fixups[0].target = 3; },
       "a 16:32 pointer in .text16 points outside 32-bit .text16"},
      {"no entry", [](Module& m) { m.eip_object = 0; }, "the entry point is in no object"},
      {"no stack", [](Module& m) { m.esp_object = 5; }, "there is no stack object"},
      {"stack of a whole tile", [](Module& m) { m.objects[3].size = 0x10000; }, ""},
      {"stack over a tile", [](Module& m) { m.objects[3].size = 0x10001; },
       ".stack has a 16:16 alias but crosses a 64 KB tile"},
      {"stack without an alias", [](Module& m) { m.objects[3].flags = lx::kDataFlags; },
       "the stack .stack has no 16:16 alias"},
  };
  // Each case spoils a fresh module, so none sees another's change. An empty text means that the
  // module is sound.
  for (const Case& c : cases) {
    Module module = SampleModule();
    c.spoil(module);
    EXPECT_EQ(lx::Problem(module), c.problem) << c.what;
  }
}

}  // namespace
