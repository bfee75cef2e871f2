// Scanning page bytes for the browser's line model and its search, and
// masking bytes for its output.
//
// The browser's walks (counting lines, stepping over long lines, searching)
// spend nearly all their time looking for one byte value in a page buffer.
// These routines do that 16 bytes at a time (SSE2 on x86-64, a plain loop
// elsewhere; counting and the pattern finder 32 with AVX2 where the
// processor has it). A byte b "is" the value v when (b AND mask) = v, mask
// being the browser's character mask (0xFF, or 0x7F in 7-bit mode, where
// 0x8D is a CR).
// Every routine gives exactly what a byte-by-byte loop gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Number of bytes b of data[0..n) with (b & mask) == value.
std::size_t CountMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                            std::uint8_t value);
// Index of the first such byte, or n when there is none.
std::size_t FindMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                           std::uint8_t value);
// Index of the last such byte, or -1 when there is none.
std::ptrdiff_t FindLastMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                                  std::uint8_t value);
// Index of the such byte number k (0 = the first), or n when there are k or fewer.
std::size_t FindNthMaskedByte(const std::uint8_t* data, std::size_t n, std::uint8_t mask,
                              std::uint8_t value, std::size_t k);
// Every byte of data[0..n) ANDed with mask, in place (7-bit output).
void MaskBytes(std::uint8_t* data, std::size_t n, std::uint8_t mask);

// A search pattern over folded bytes: a file byte b matches the pattern byte
// p when fold[b] == p (fold is the character mask, followed by the upper-case
// table when case is ignored). Each position may hold a second byte that
// matches too (the other case of a letter in an encoding where the cases
// differ in one byte at the same place). Candidates are filtered 16 positions
// at a time (32 with AVX2, where the processor has it) on the two pattern
// positions whose bytes are rarest in text, then checked whole.
class PatternFinder {
 public:
  // pattern: at most MaxPattern bytes, already folded (upper-cased for U).
  static constexpr std::size_t MaxPattern = 255;
  PatternFinder(const std::uint8_t* pattern, std::size_t length,
                const std::array<std::uint8_t, 256>& fold);
  // other[j]: the second byte of position j (pattern[j] where there is none).
  PatternFinder(const std::uint8_t* pattern, const std::uint8_t* other, std::size_t length,
                const std::array<std::uint8_t, 256>& fold);

  std::size_t Length() const { return length_; }
  // First i >= from with i + Length() <= n where data[i..] matches; -1 if none.
  std::ptrdiff_t FindForward(const std::uint8_t* data, std::size_t n, std::size_t from) const;
  // Last i <= maxStart with i + Length() <= n where data[i..] matches; -1 if none.
  std::ptrdiff_t FindBackward(const std::uint8_t* data, std::size_t n,
                              std::ptrdiff_t maxStart) const;
  // data[i..i+Length()) matches (the caller guarantees the bytes exist).
  bool MatchesAt(const std::uint8_t* data) const;

  // The raw bytes accepted at one pattern position as compare terms: a byte
  // x is accepted when (x | orBits[k]) == value[k] for one of the terms.
  struct FilterTerms {
    int count = 0;  // 0: too many terms for the vector filter
    std::array<std::uint8_t, 8> orBits{};
    std::array<std::uint8_t, 8> value{};
  };

 private:
  struct ByteSet {
    std::array<std::uint8_t, 256> accept{};
    int frequency = 0;  // how often its bytes turn up in text
    FilterTerms terms;
  };
  static ByteSet MakeSet(std::uint8_t patternByte, std::uint8_t otherByte,
                         const std::array<std::uint8_t, 256>& fold);
  // Both filter positions accept the bytes at their offsets from at.
  bool Candidate(const std::uint8_t* at) const;
  std::array<std::uint8_t, MaxPattern> pattern_{};
  std::array<std::uint8_t, MaxPattern> other_{};
  std::size_t length_ = 0;
  std::array<std::uint8_t, 256> fold_{};
  std::size_t offA_ = 0, offB_ = 0;  // the filter's positions
  ByteSet setA_, setB_;
  bool vector_ = false;
};

// Whether counting and the finders use AVX2: where the processor has it,
// unless turned off (tests and measures compare the two).
bool WideVectors();
void UseWideVectors(bool on);
