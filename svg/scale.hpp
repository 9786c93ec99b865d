// Scales from data values to positions on the page, with their ticks at round values.
#pragma once

#include <string>
#include <vector>

namespace svg {

struct Tick {
  double value = 0;
  double position = 0;  // on the page, through the scale
  std::string label;    // empty for an unlabelled (minor) tick
};

// value -> position, linear: domain_from maps to range_from, domain_to to range_to (a range
// may run downwards, as a y axis does). An empty domain (from == to) is widened to
// [from, from + 1] so that every value still has a place.
class LinearScale {
 public:
  LinearScale(double domain_from, double domain_to, double range_from, double range_to);
  double operator()(double value) const;
  // Ticks at the multiples of one step (1, 2 or 5 times a power of ten) that lie in the
  // domain, the step chosen so that about `count` of them fit; labels carry the step's
  // decimal places ("0.2", "20").
  std::vector<Tick> ticks(int count) const;

 private:
  double domain_from_, domain_to_, range_from_, range_to_;
};

// value -> position on a base-10 logarithmic axis; the domain must be positive (else
// std::invalid_argument). An empty domain is widened to [from, 10 * from].
class LogScale {
 public:
  LogScale(double domain_from, double domain_to, double range_from, double range_to);
  double operator()(double value) const;
  // A tick at every d * 10^e (d = 1..9) in the domain. The powers of ten are labelled
  // ("1", "10", "1,000"); when fewer than three of them lie in the domain, every tick is.
  std::vector<Tick> ticks() const;

 private:
  double domain_from_, domain_to_, range_from_, range_to_;
};

}  // namespace svg
