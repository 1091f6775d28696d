#pragma once

// Where a storm test's choices come from: a fixed-seed random generator in
// the unit tests, the fuzzer's input in a fuzz target, so that both make
// the same kinds of input and the fuzzer steers the choices.
#include <cstddef>
#include <cstdint>
#include <random>

class RandomChoices {
 public:
  explicit RandomChoices(std::uint32_t seed) : random_(seed) {}
  // A number from 0 to n - 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

class FuzzChoices {
 public:
  FuzzChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // A number from 0 to n - 1, from as many input bytes as n needs; 0 once
  // the input is used up.
  int Below(int n) {
    std::uint32_t value = 0;
    for (std::uint32_t range = 1; range < static_cast<std::uint32_t>(n) && at_ < size_; range <<= 8)
      value = (value << 8) | data_[at_++];
    return static_cast<int>(value % static_cast<std::uint32_t>(n));
  }
  bool Done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};
