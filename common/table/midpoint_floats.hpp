// The single-precision readings of a table's values that lie halfway between two floats, kept
// while the table is read in double precision.
//
// Rounding a decimal text to double and then to float gives the float that rounding the text
// once gives, unless the double lies exactly halfway between two floats: then only the text
// can say which way the float goes. A reader of doubles that must also give every value as
// float (geneclust-cv votes with looeval's single-precision distances) keeps the float reading
// of exactly those tokens' text, so the table is read once, from any input, a pipe included.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace common {

// Whether `value` lies exactly halfway between two adjacent floats (beyond the largest float,
// halfway to 2^128), where rounding it to float may differ from rounding its decimal text.
bool is_float_midpoint(double value);

class MidpointFloats {
 public:
  struct Reading {
    std::uint64_t token;  // the body token (common/table/table_shape.hpp)
    float value;          // its text rounded once to float
  };

  // Keeps a reading; safe from several threads at once.
  void keep(std::uint64_t token, float value) {
    const std::lock_guard<std::mutex> lock(mutex_);
    readings_.push_back({token, value});
  }
  // The readings kept, in token order.
  std::vector<Reading> take();

 private:
  std::mutex mutex_;
  std::vector<Reading> readings_;
};

}  // namespace common
