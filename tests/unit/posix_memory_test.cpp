// The POSIX port's memory for owned texts: a static area first, the C heap
// once the area is used up. Every block is usable whole, apart from every
// other block, and suitably aligned, wherever it comes from.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "platform/raw.h"

namespace {

TEST(PosixMemory, BlocksStayApartInTheAreaAndBeyondIt) {
  // 200 blocks of 1000 bytes outgrow the 64 KB area.
  std::vector<char*> blocks;
  for (int i = 0; i < 200; ++i) {
    char* block = static_cast<char*>(raw::MemObtain(1000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(max_align_t), 0u);
    memset(block, i, 1000);
    blocks.push_back(block);
  }
  for (int i = 0; i < 200; ++i) {
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(blocks[i][k], static_cast<char>(i)) << i << " " << k;
  }
  for (char* block : blocks) raw::MemRelease(block);
  raw::MemRelease(nullptr);
}

}  // namespace
