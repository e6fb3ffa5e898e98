/*
 * Makes and resets the blocks of the sparse source map: At creates a block of empty entries on
 * first use, while Clear skips blocks that do not exist.
 */
#include "assembler/SourceMap.h"

#include <algorithm>

#include "machine/CPU.h"

static_assert(SourceMap::kAddresses == CPU::kMemorySize, "one entry for every memory address");
static_assert(SourceMap::kAddresses % SourceMap::kBlockEntries == 0, "whole blocks");

const SourceMapEntry SourceMap::kEmpty;

SourceMapEntry& SourceMap::At(int address) {
  std::unique_ptr<SourceMapEntry[]>& block = blocks_[address / kBlockEntries];
  if (!block) block = std::make_unique<SourceMapEntry[]>(kBlockEntries);
  return block[address % kBlockEntries];
}

void SourceMap::Clear(int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, kAddresses);
  while (from < to) {
    // Clear(4000, 5000) takes two steps, 4000 to 4096 and 4096 to 5000.
    const int block_end = std::min((from / kBlockEntries + 1) * kBlockEntries, to);
    if (SourceMapEntry* block = blocks_[from / kBlockEntries].get()) {
      // The end is the last entry plus one, because a block_end of 4096 would itself give
      // remainder 0.
      std::fill(block + from % kBlockEntries, block + (block_end - 1) % kBlockEntries + 1,
                SourceMapEntry{});
    }
    from = block_end;
  }
}
