// A table of records that grows in steps of 10000 slots, one block of 10000
// at a time: growing never moves or copies what is stored, so a table of
// hundreds of thousands of records costs no more than its records.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace glossmill {

template <typename T>
class ChunkedTable {
 public:
  static constexpr size_t kStep = 10000;

  // Throws std::bad_alloc when memory runs out.
  T& push_back(const T& value) {
    if (size_ == capacity()) blocks_.push_back(std::make_unique<T[]>(kStep));
    T& slot = (*this)[size_];
    slot = value;
    ++size_;
    return slot;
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
    std::vector<std::unique_ptr<T[]>>().swap(blocks_);
    size_ = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
};

}  // namespace glossmill
