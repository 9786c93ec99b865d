/*
 * Checks that a matrix shape is addressable before any storage is requested, and builds the int,
 * double and float matrices, whose constructor runs that check.
 */
#include "common/table/row_matrix.hpp"

#include <cstdint>

namespace common {

std::size_t require_row_matrix_shape(const char* routine, int rows, int cols,
                                     std::size_t element_size) {
  if (rows < 0) allocation_stop(routine, "data!=((void *)0)");
  if (rows == 0) return 0;
  if (cols < 0) allocation_stop(routine, "data[i]!=((void *)0)");
  // Two non-negative ints multiply to less than 2^62, so this cannot wrap; dividing the limit
  // below, rather than multiplying by element_size, cannot overflow either.
  auto count = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
  if (cols != 0 && count > PTRDIFF_MAX / element_size)
    allocation_stop(routine, "data[i]!=((void *)0)");
  return static_cast<std::size_t>(count);
}

RowMatrix<int> intarray_allocation(int rows, int cols) {
  return RowMatrix<int>(row_matrix_routine<int>(), rows, cols);
}
RowMatrix<double> realarray_allocation(int rows, int cols) {
  return RowMatrix<double>(row_matrix_routine<double>(), rows, cols);
}
RowMatrix<float> floatdataallocation(int rows, int cols) {
  return RowMatrix<float>(row_matrix_routine<float>(), rows, cols);
}

}  // namespace common
