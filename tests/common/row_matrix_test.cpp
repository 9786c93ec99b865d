// Row matrices: zero counts are no failure, a negative or impossible shape stops with the
// diagnostic naming the routine and the failed condition.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "common/base/failure.hpp"
#include "common/table/row_matrix.hpp"

namespace {

struct ShapeCase {
  int rows;
  int cols;
  const char* condition;  // nullptr: obtained
};

constexpr const char* handles = "data!=((void *)0)";
constexpr const char* row = "data[i]!=((void *)0)";

const ShapeCase shape_cases[] = {
    {0, 0, nullptr},          // nothing at all
    {0, 5, nullptr},          // no rows
    {0, -1, nullptr},         // a negative column count passes unnoticed without rows
    {3, 0, nullptr},          // rows of no elements
    {2, 3, nullptr},          // an ordinary shape
    {-1, 4, handles},         // a negative row count fails at the row handles
    {-1, 0, handles},         // even with no columns
    {INT_MIN, -1, handles},   // the row count is looked at first
    {1, -1, row},             // a negative column count fails at row 0
    {5, INT_MIN, row},        // the most negative count
    {INT_MAX, INT_MAX, row},  // beyond any address space
};

// Runs `obtain` for every shape and checks the outcome against the table.
void check_shapes(const char* routine,
                  const std::function<std::optional<std::string>(int, int)>& obtain) {
  for (const auto& c : shape_cases) {
    SCOPED_TRACE(std::string(routine) + " " + std::to_string(c.rows) + " x " +
                 std::to_string(c.cols));
    const std::optional<std::string> detail = obtain(c.rows, c.cols);
    if (!c.condition) {
      EXPECT_FALSE(detail) << *detail;
      continue;
    }
    ASSERT_TRUE(detail);
    EXPECT_NE(detail->find(routine), std::string::npos) << *detail;
    EXPECT_NE(detail->find(c.condition), std::string::npos) << *detail;
    if (c.condition == handles) {
      EXPECT_EQ(detail->find(row), std::string::npos) << *detail;
    }
  }
}

// The failure detail of obtaining a matrix, or nullopt when it was obtained; an obtained
// matrix is written and read back in full to show its rows are distinct and usable.
template <class T>
std::optional<std::string> try_obtain(common::RowMatrix<T> (*factory)(int, int), int rows,
                                      int cols) {
  try {
    common::RowMatrix<T> m = factory(rows, cols);
    EXPECT_EQ(m.rows(), rows);
    EXPECT_EQ(m.cols(), cols);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) m[r][c] = static_cast<T>(r * 100 + c);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) EXPECT_EQ(m[r][c], static_cast<T>(r * 100 + c));
    return std::nullopt;
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::allocation);
    return failure.detail();
  }
}

TEST(RowMatrix, IntegerShapes) {
  check_shapes("intarray_allocation",
               [](int r, int c) { return try_obtain(common::intarray_allocation, r, c); });
}

TEST(RowMatrix, RealShapes) {
  check_shapes("realarray_allocation",
               [](int r, int c) { return try_obtain(common::realarray_allocation, r, c); });
}

TEST(RowMatrix, FloatShapes) {
  check_shapes("floatdataallocation",
               [](int r, int c) { return try_obtain(common::floatdataallocation, r, c); });
}

}  // namespace
