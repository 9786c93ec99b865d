// The strict number parsers against the C library on arbitrary tokens: parse_real<T> must
// accept exactly the tokens that strtod/strtof consume whole (a token never starts with
// white space) and give the same value bit for bit; parse_int32 must accept exactly an
// optional sign and decimal digits whose value fits in 32 bits.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/table/number_parse.hpp"
#include "tests/support/c_library_reading.hpp"

namespace {

template <class T>
bool same_value(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
void check_real(const std::string& token) {
  const std::optional<T> expected = test_support::c_library_reading<T>(token);
  T parsed{};
  const bool accepted = common::parse_real(std::string_view(token), parsed);
  if (accepted != expected.has_value()) std::abort();
  if (accepted && !same_value(parsed, *expected)) std::abort();
}

void check_int(const std::string& token) {
  std::size_t digits_from = (!token.empty() && (token[0] == '+' || token[0] == '-')) ? 1 : 0;
  bool form = token.size() > digits_from;
  for (std::size_t i = digits_from; i < token.size(); ++i)
    if (token[i] < '0' || token[i] > '9') form = false;
  bool fits = false;
  long long expected = 0;
  if (form) {
    errno = 0;
    expected = std::strtoll(token.c_str(), nullptr, 10);
    fits = errno == 0 && expected >= INT_MIN && expected <= INT_MAX;
  }
  int parsed = 0;
  const bool accepted = common::parse_int32(std::string_view(token), parsed);
  if (accepted != (form && fits)) std::abort();
  if (accepted && parsed != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 400) return -1;
  const std::string token(reinterpret_cast<const char*>(data), size);
  check_real<double>(token);
  check_real<float>(token);
  check_int(token);
  return 0;
}
