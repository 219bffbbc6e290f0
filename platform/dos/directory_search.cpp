// The existence test: find first (4Eh) with every attribute bit of a
// directory entry, into a transfer area of our own (set with 1Ah).
#include "platform/dos/dos_services.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t kSetTransferArea = 0x1A00;
constexpr uint16_t kFindFirst = 0x4E00;
constexpr uint16_t kAnyAttribute = 0x3F;
constexpr uint16_t kTransferAreaSize = 43;

uint8_t transfer_area[kTransferAreaSize];

}  // namespace

bool DirectorySearchFinds(const String255& path) {
  dos::ShortName cut(path.Text());
  dos::Registers area;
  area.ax = kSetTransferArea;
  area.dx = dos::Offset(transfer_area);
  dos::Call(area);
  dos::Registers r;
  r.ax = kFindFirst;
  r.cx = kAnyAttribute;
  r.dx = dos::Offset(cut.text);
  return !dos::Call(r);
}
