// A table of records that grows in steps of 10000 slots, one block of 10000
// at a time: growing never moves or copies what is stored, so a table of
// hundreds of thousands of records costs no more than its records, and a
// block's memory is touched only as records fill it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "converter/prefault.h"

namespace glossmill {

template <typename T>
class ChunkedTable {
  static_assert(std::is_trivially_destructible_v<T>);
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr size_t kStep = 10000;

  // Throws std::bad_alloc when memory runs out.
  T& push_back(const T& value) {
    if (size_ == capacity()) {
      blocks_.push_back(Block(static_cast<T*>(::operator new(kStep * sizeof(T)))));
      Prefault(blocks_.back().get(), kStep * sizeof(T));
    }
    T* slot = new (&blocks_[size_ / kStep][size_ % kStep]) T(value);
    ++size_;
    return *slot;
  }

  T& operator[](size_t i) { return blocks_[i / kStep][i % kStep]; }
  const T& operator[](size_t i) const { return blocks_[i / kStep][i % kStep]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return blocks_.size() * kStep; }

  // Frees every block.
  void clear() {
    std::vector<Block>().swap(blocks_);
    size_ = 0;
  }

 private:
  struct Free {
    void operator()(T* block) const { ::operator delete(block); }
  };
  using Block = std::unique_ptr<T[], Free>;

  std::vector<Block> blocks_;
  size_t size_ = 0;
};

}  // namespace glossmill
