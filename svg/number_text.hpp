// Numbers as they appear in the markup: coordinates, sizes and labels, all through the
// project's exact fixed-point formatting so that a page is the same on every machine.
#pragma once

#include <string>

namespace svg {

// `value` rounded to `decimals` places as printf("%.*f") rounds, then without trailing
// zeros or a trailing point; a value that rounds to zero is "0", never "-0".
std::string number_text(double value, int decimals = 1);

// `value` with exactly `decimals` places, as printf("%.*f") writes it (for labels such as
// "0.50" or "97.66", whose places carry meaning).
std::string fixed_text(double value, int decimals);

// A whole number with a comma between each group of three digits: "50,500".
std::string grouped_integer(long long value);

}  // namespace svg
