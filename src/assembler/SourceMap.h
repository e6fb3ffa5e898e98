#pragma once

#include <memory>

// What the source says about one memory address: positions in the assembled copy of the text,
// or kNone.
struct SourceMapEntry {
  static constexpr int kNone = -1;
  int line = kNone;   // first character of the statement, or the ";" of a comment line
  int label = kNone;  // the ":" of the label definition that names this address
};

// The source map of all memory, kept in blocks that exist only where something was written: a new
// map costs nothing, so a short program starts at once instead of first filling megabytes.
class SourceMap {
 public:
  static constexpr int kAddresses = 1048576;
  static constexpr int kBlockEntries = 4096;

  // The entry of an address inside memory; all none where nothing was written.
  const SourceMapEntry& operator[](int address) const {
    const SourceMapEntry* block = blocks_[address / kBlockEntries].get();
    return block ? block[address % kBlockEntries] : kEmpty;
  }
  // The entry to write at an address inside memory; its block is made on first use.
  SourceMapEntry& At(int address);
  // Every entry from `from` up to, not including, `to` back to none.
  void Clear(int from, int to);
  void ClearAll() { Clear(0, kAddresses); }

 private:
  static const SourceMapEntry kEmpty;
  std::unique_ptr<SourceMapEntry[]> blocks_[kAddresses / kBlockEntries];
};
