// The dividends whose quotient by a fixed divisor passes a bound.
//
// For a divisor k > 0, the rounded quotient x / k never decreases as x grows, so the doubles x
// with x / k >= b / k (or <= b / k) form a ray that holds b. Knowing where the ray ends, a
// test of a quotient against a bound's quotient becomes a test of the dividend itself: the
// walk's trial means (sum / k) are compared with their class intervals without dividing.
#pragma once

namespace geneclust {

// The least double x (in value order, -0.0 ranking below +0.0) with x / divisor >= bound /
// divisor. `bound` is not NaN; `divisor` is finite and > 0. -infinity when no finite double is
// below the ray's start.
double least_with_quotient_at_least(double bound, double divisor);

// The greatest double x with x / divisor <= bound / divisor, under the same conditions.
double greatest_with_quotient_at_most(double bound, double divisor);

}  // namespace geneclust
