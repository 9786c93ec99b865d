// Row matrices: rows x cols elements, one contiguous block, row r at r * cols.
// Elements are not initialised; whoever obtains a matrix writes each element before reading it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "common/base/failure.hpp"

namespace common {

// Checks a rows x cols shape of elements of `element_size` bytes and returns the element
// count. Fails as an array of separately obtained rows would: a negative row count at the
// array of row handles ("data!=((void *)0)"), a negative column count at row 0
// ("data[i]!=((void *)0)", so unnoticed without rows), a size beyond the address space
// at the rows.
std::size_t require_row_matrix_shape(const char* routine, int rows, int cols,
                                     std::size_t element_size);

template <class T>
class RowMatrix {
 public:
  RowMatrix() = default;
  // Obtains the storage or fails with the allocation diagnostic naming `routine`.
  RowMatrix(const char* routine, int rows, int cols) : rows_(rows), cols_(cols) {
    std::size_t count = require_row_matrix_shape(routine, rows, cols, sizeof(T));
    if (count == 0) return;
    data_.reset(new (std::nothrow) T[count]);
    if (!data_) allocation_stop(routine, "data[i]!=((void *)0)");
  }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  T* operator[](int r) { return data_.get() + static_cast<std::size_t>(r) * cols_; }
  const T* operator[](int r) const { return data_.get() + static_cast<std::size_t>(r) * cols_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }

 private:
  std::unique_ptr<T[]> data_;
  int rows_ = 0;
  int cols_ = 0;
};

RowMatrix<int> intarray_allocation(int rows, int cols);
RowMatrix<double> realarray_allocation(int rows, int cols);
RowMatrix<float> floatdataallocation(int rows, int cols);

// The routine named in allocation diagnostics for a matrix of T.
template <class T>
constexpr const char* row_matrix_routine();
template <>
constexpr const char* row_matrix_routine<int>() {
  return "intarray_allocation";
}
template <>
constexpr const char* row_matrix_routine<double>() {
  return "realarray_allocation";
}
template <>
constexpr const char* row_matrix_routine<float>() {
  return "floatdataallocation";
}

}  // namespace common
