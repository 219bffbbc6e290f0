// Writes an LX executable: the MZ stub, the LX header with the loader and
// fixup sections, and the data pages. Every table offset in the header
// counts from the header's start, except the data pages', which counts from
// the start of the file.
#include <map>

#include "tools/elf2lx/lx_module.h"

namespace lx {
namespace {

constexpr uint32_t kHeaderSize = 0xC4;
// Internal fixups are applied already (objects load where they were linked),
// and the program runs in a text window or full screen.
constexpr uint32_t kModuleFlags = 0x0210;
constexpr uint16_t kCpu386 = 2;
constexpr uint16_t kOs2 = 1;
constexpr uint8_t kImportByOrdinal = 0x01;
constexpr uint8_t kInternalReference = 0x00;
constexpr uint8_t kTargetOffset32 = 0x10;
constexpr uint32_t kTile = 0x10000;  // what one 16:16 selector reaches

// Little-endian output.
class Bytes {
 public:
  void U8(uint32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  void Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void PadTo(size_t size) { bytes_.resize(size < bytes_.size() ? bytes_.size() : size, 0); }
  void Put32(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

uint32_t PageCount(const Object& object) {
  return static_cast<uint32_t>((object.data.size() + kPageSize - 1) / kPageSize);
}

// A real-mode program that prints one line and ends with code 1.
std::vector<uint8_t> DosStub() {
  static const char kMessage[] = "This program needs OS/2.\r\n$";
  static const uint8_t kCode[] = {
      0x0E,              // push cs
      0x1F,              // pop ds
      0xBA, 0x0E, 0x00,  // mov dx, offset of the message (right after this code)
      0xB4, 0x09,        // mov ah, 9: write a $-terminated text
      0xCD, 0x21,        // int 21h
      0xB8, 0x01, 0x4C,  // mov ax, 4C01h: end with code 1
      0xCD, 0x21,        // int 21h
  };
  const uint32_t header = 0x40;
  const uint32_t length = header + sizeof kCode + sizeof kMessage - 1;
  Bytes mz;
  mz.Text("MZ");
  mz.U16(length % 512);          // bytes in the last 512-byte page
  mz.U16((length + 511) / 512);  // 512-byte pages
  mz.U16(0);                     // relocations
  mz.U16(header / 16);           // header paragraphs
  mz.U16(0x10);                  // minimum extra paragraphs
  mz.U16(0xFFFF);                // maximum extra paragraphs
  mz.U16(0);                     // SS
  mz.U16(0xB8);                  // SP
  mz.U16(0);                     // checksum
  mz.U16(0);                     // IP
  mz.U16(0);                     // CS
  mz.U16(header);                // relocation table
  mz.U16(0);                     // overlay
  mz.PadTo(header);
  for (uint8_t byte : kCode) mz.U8(byte);
  mz.Text(std::string(kMessage, sizeof kMessage - 1));
  return mz.Data();
}

// One fixup record for a source at `offset` within its page (negative for
// a source that began on the page before).
void FixupRecord(Bytes& out, const Fixup& fixup, int32_t offset) {
  out.U8(static_cast<uint8_t>(fixup.kind));
  if (fixup.kind == FixupKind::kSelector16) {
    out.U8(kInternalReference);
    out.U16(static_cast<uint16_t>(offset));
    out.U8(fixup.target);  // the object; a selector fixup has no target offset
    return;
  }
  if (fixup.kind == FixupKind::kFar32) {
    // The loader writes the offset and the selector of the target object,
    // for a 32-bit object its flat selector.
    out.U8(kInternalReference | kTargetOffset32);
    out.U16(static_cast<uint16_t>(offset));
    out.U8(fixup.target);
    out.U32(fixup.target_offset);
    return;
  }
  out.U8(kImportByOrdinal);
  out.U16(static_cast<uint16_t>(offset));
  out.U8(fixup.target);  // the import module
  out.U16(fixup.ordinal);
}

}  // namespace

uint32_t SourceSize(FixupKind kind) {
  switch (kind) {
    case FixupKind::kSelector16:
      return 2;
    case FixupKind::kFar32:
      return 6;
    default:
      return 4;
  }
}

std::string Problem(const Module& module) {
  const auto count = static_cast<uint32_t>(module.objects.size());
  for (uint32_t i = 0; i < count; ++i) {
    const Object& object = module.objects[i];
    if (object.base % 0x10000 != 0) return object.name + " is not at a 64 KB boundary";
    if (object.data.size() > object.size) return object.name + " holds more data than its size";
    if (i > 0 && object.base < module.objects[i - 1].base + module.objects[i - 1].size)
      return object.name + " overlaps the object before it";
    if ((object.flags & kAlias1616) != 0 && object.base % kTile + object.size > kTile)
      return object.name + " has a 16:16 alias but crosses a 64 KB tile";
    for (const Fixup& fixup : object.fixups) {
      if (fixup.offset + SourceSize(fixup.kind) > object.data.size())
        return "a fixup lies outside the data of " + object.name;
      bool internal = fixup.kind == FixupKind::kSelector16 || fixup.kind == FixupKind::kFar32;
      uint32_t targets = internal ? count : static_cast<uint32_t>(module.imports.size());
      if (fixup.target == 0 || fixup.target > targets || fixup.target > 255)
        return "a fixup in " + object.name + " names no " + (internal ? "object" : "import module");
      if (fixup.kind == FixupKind::kFar32) {
        const Object& target = module.objects[fixup.target - 1];
        if ((target.flags & kBig) == 0 || fixup.target_offset >= target.size)
          return "a 16:32 pointer in " + object.name + " points outside 32-bit " + target.name;
      }
    }
  }
  if (module.eip_object == 0 || module.eip_object > count) return "the entry point is in no object";
  if (module.esp_object == 0 || module.esp_object > count) return "there is no stack object";
  // The 16-bit code runs on the stack's 16:16 alias.
  const Object& stack = module.objects[module.esp_object - 1];
  if ((stack.flags & kAlias1616) == 0) return "the stack " + stack.name + " has no 16:16 alias";
  if (module.name.empty() || module.name.size() > 127)
    return "the module name is empty or too long";
  return {};
}

std::vector<uint8_t> WriteExecutable(const Module& module) {
  // The pages, object by object; the last page of an object ends where its
  // initialised data does, the loader fills the rest with zeros.
  struct Page {
    const Object* object;
    uint32_t number;  // within the object
  };
  std::vector<Page> pages;
  std::vector<uint32_t> first_page;  // 1-based page table index of each object
  for (const Object& object : module.objects) {
    first_page.push_back(static_cast<uint32_t>(pages.size()) + 1);
    for (uint32_t p = 0; p < PageCount(object); ++p) pages.push_back(Page{&object, p});
  }

  Bytes object_table;
  for (size_t i = 0; i < module.objects.size(); ++i) {
    const Object& object = module.objects[i];
    object_table.U32(object.size);
    object_table.U32(object.base);
    object_table.U32(object.flags);
    object_table.U32(PageCount(object) > 0 ? first_page[i]
                                           : static_cast<uint32_t>(pages.size()) + 1);
    object_table.U32(PageCount(object));
    object_table.U32(0);
  }

  Bytes page_table;
  Bytes data_pages;
  for (const Page& page : pages) {
    const std::vector<uint8_t>& data = page.object->data;
    size_t begin = size_t{page.number} * kPageSize;
    size_t end = begin + kPageSize < data.size() ? begin + kPageSize : data.size();
    page_table.U32(static_cast<uint32_t>(data_pages.Size()));
    page_table.U16(static_cast<uint32_t>(end - begin));
    page_table.U16(0);  // a legal physical page
    data_pages.Append(std::vector<uint8_t>(data.begin() + begin, data.begin() + end));
  }

  Bytes resident_names;
  resident_names.U8(static_cast<uint32_t>(module.name.size()));
  resident_names.Text(module.name);
  resident_names.U16(0);  // ordinal 0: the module name
  resident_names.U8(0);   // end of the table
  Bytes entry_table;
  entry_table.U8(0);  // no entries

  // Fixups by page; a source that runs over a page's end is given in both.
  std::map<const Object*, std::map<uint32_t, Bytes>> records;
  for (const Object& object : module.objects) {
    for (const Fixup& fixup : object.fixups) {
      uint32_t first = fixup.offset / kPageSize;
      uint32_t last = (fixup.offset + SourceSize(fixup.kind) - 1) / kPageSize;
      for (uint32_t p = first; p <= last; ++p)
        FixupRecord(records[&object][p], fixup,
                    static_cast<int32_t>(fixup.offset) - static_cast<int32_t>(p * kPageSize));
    }
  }
  Bytes fixup_pages;
  Bytes fixup_records;
  for (const Page& page : pages) {
    fixup_pages.U32(static_cast<uint32_t>(fixup_records.Size()));
    auto object = records.find(page.object);
    if (object == records.end()) continue;
    auto found = object->second.find(page.number);
    if (found != object->second.end()) fixup_records.Append(found->second.Data());
  }
  fixup_pages.U32(static_cast<uint32_t>(fixup_records.Size()));

  Bytes import_modules;
  for (const std::string& name : module.imports) {
    import_modules.U8(static_cast<uint32_t>(name.size()));
    import_modules.Text(name);
  }
  Bytes import_procedures;
  import_procedures.U8(0);  // every import is by ordinal

  // The loader section (object table to entry table), then the fixup
  // section (fixup page table to import procedure table).
  uint32_t at = kHeaderSize;
  auto place = [&at](const Bytes& table) {
    uint32_t offset = at;
    at += static_cast<uint32_t>(table.Size());
    return offset;
  };
  const uint32_t object_table_at = place(object_table);
  const uint32_t page_table_at = place(page_table);
  const uint32_t resident_names_at = place(resident_names);
  const uint32_t entry_table_at = place(entry_table);
  const uint32_t loader_size = at - object_table_at;
  const uint32_t fixup_pages_at = place(fixup_pages);
  const uint32_t fixup_records_at = place(fixup_records);
  const uint32_t import_modules_at = place(import_modules);
  const uint32_t import_procedures_at = place(import_procedures);
  const uint32_t fixup_size = at - fixup_pages_at;

  Bytes file;
  file.Append(DosStub());
  file.PadTo((file.Size() + 15) & ~size_t{15});
  const uint32_t lx_at = static_cast<uint32_t>(file.Size());
  file.Put32(0x3C, lx_at);
  const uint32_t data_pages_at = (lx_at + at + 15) & ~uint32_t{15};
  const Object& stack = module.objects[module.esp_object - 1];

  file.Text("LX");
  file.U8(0);   // little-endian bytes
  file.U8(0);   // and words
  file.U32(0);  // format level
  file.U16(kCpu386);
  file.U16(kOs2);
  file.U32(0);  // module version
  file.U32(kModuleFlags);
  file.U32(static_cast<uint32_t>(pages.size()));
  file.U32(module.eip_object);
  file.U32(module.eip);
  file.U32(module.esp_object);
  file.U32(stack.size);  // ESP: the top of the stack object
  file.U32(kPageSize);
  file.U32(0);  // page offset shift
  file.U32(fixup_size);
  file.U32(0);  // fixup section checksum
  file.U32(loader_size);
  file.U32(0);  // loader section checksum
  file.U32(object_table_at);
  file.U32(static_cast<uint32_t>(module.objects.size()));
  file.U32(page_table_at);
  file.U32(0);  // iterated pages
  file.U32(0);  // resource table
  file.U32(0);  // resources
  file.U32(resident_names_at);
  file.U32(entry_table_at);
  file.U32(0);  // module directives
  file.U32(0);  // module directive count
  file.U32(fixup_pages_at);
  file.U32(fixup_records_at);
  file.U32(import_modules_at);
  file.U32(static_cast<uint32_t>(module.imports.size()));
  file.U32(import_procedures_at);
  file.U32(0);  // per-page checksums
  file.U32(data_pages_at);
  file.U32(0);  // preload pages
  file.U32(0);  // non-resident name table
  file.U32(0);  // its length
  file.U32(0);  // its checksum
  file.U32(0);  // automatic data object
  file.U32(0);  // debug information
  file.U32(0);  // its length
  file.U32(0);  // instance pages in the preload section
  file.U32(0);  // instance pages on demand
  file.U32(0);  // heap size
  file.U32(stack.size);
  file.PadTo(lx_at + kHeaderSize);

  for (const Bytes* table : {&object_table, &page_table, &resident_names, &entry_table,
                             &fixup_pages, &fixup_records, &import_modules, &import_procedures})
    file.Append(table->Data());
  file.PadTo(data_pages_at);
  file.Append(data_pages.Data());
  return file.Data();
}

}  // namespace lx
