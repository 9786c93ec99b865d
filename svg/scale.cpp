#include "svg/scale.hpp"

#include <cmath>
#include <stdexcept>

#include "svg/number_text.hpp"

namespace svg {
namespace {

// digit * 10^exponent, exact whenever the result is a decimal number with few places:
// a negative power is applied as a division by the exact integer power of ten.
double decimal(long long digit, int exponent) {
  if (exponent >= 0) return static_cast<double>(digit) * std::pow(10.0, exponent);
  return static_cast<double>(digit) / std::pow(10.0, -exponent);
}

std::string decimal_label(double value, int exponent) {
  if (exponent >= 0) return grouped_integer(std::llround(value));
  return fixed_text(value, -exponent);
}

}  // namespace

LinearScale::LinearScale(double domain_from, double domain_to, double range_from, double range_to)
    : domain_from_(domain_from),
      domain_to_(domain_to == domain_from ? domain_from + 1 : domain_to),
      range_from_(range_from),
      range_to_(range_to) {}

double LinearScale::operator()(double value) const {
  return range_from_ +
         (value - domain_from_) / (domain_to_ - domain_from_) * (range_to_ - range_from_);
}

std::vector<Tick> LinearScale::ticks(int count) const {
  const double low = std::fmin(domain_from_, domain_to_);
  const double high = std::fmax(domain_from_, domain_to_);
  const double raw_step = (high - low) / (count > 0 ? count : 1);
  int exponent = static_cast<int>(std::floor(std::log10(raw_step)));
  const double residual = raw_step / std::pow(10.0, exponent);
  // The round step nearest the raw one on a logarithmic view: 1, 2, 5 or 10.
  long long digit = residual >= std::sqrt(50.0)   ? 10
                    : residual >= std::sqrt(10.0) ? 5
                    : residual >= std::sqrt(2.0)  ? 2
                                                  : 1;
  if (digit == 10) {
    digit = 1;
    ++exponent;
  }
  const double step = decimal(digit, exponent);
  // A small allowance keeps an end of the domain that is itself a multiple of the step.
  const auto first = static_cast<long long>(std::ceil(low / step - 1e-9));
  const auto last = static_cast<long long>(std::floor(high / step + 1e-9));
  std::vector<Tick> ticks;
  for (long long i = first; i <= last; ++i) {
    const double value = decimal(i * digit, exponent);
    ticks.push_back({value, (*this)(value), decimal_label(value, exponent)});
  }
  return ticks;
}

LogScale::LogScale(double domain_from, double domain_to, double range_from, double range_to)
    : domain_from_(domain_from),
      domain_to_(domain_to == domain_from ? 10 * domain_from : domain_to),
      range_from_(range_from),
      range_to_(range_to) {
  if (!(domain_from_ > 0) || !(domain_to_ > 0))
    throw std::invalid_argument("svg::LogScale: the domain must be positive");
}

double LogScale::operator()(double value) const {
  const double from = std::log10(domain_from_);
  return range_from_ +
         (std::log10(value) - from) / (std::log10(domain_to_) - from) * (range_to_ - range_from_);
}

std::vector<Tick> LogScale::ticks() const {
  const double low = std::fmin(domain_from_, domain_to_);
  const double high = std::fmax(domain_from_, domain_to_);
  const int first = static_cast<int>(std::floor(std::log10(low)));
  const int last = static_cast<int>(std::ceil(std::log10(high)));
  // A value counts as in the domain up to a relative rounding allowance.
  const auto inside = [&](double v) { return v >= low * (1 - 1e-12) && v <= high * (1 + 1e-12); };
  std::vector<Tick> ticks;
  int powers = 0;
  for (int exponent = first; exponent <= last; ++exponent)
    for (int digit = 1; digit <= 9; ++digit) {
      const double value = decimal(digit, exponent);
      if (!inside(value)) continue;
      if (digit == 1) ++powers;
      ticks.push_back({value, (*this)(value), digit == 1 ? decimal_label(value, exponent) : ""});
    }
  if (powers < 3)
    for (Tick& tick : ticks) {
      const int exponent = static_cast<int>(std::floor(std::log10(tick.value) + 1e-12));
      tick.label = decimal_label(tick.value, exponent);
    }
  return ticks;
}

}  // namespace svg
