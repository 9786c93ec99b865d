// Random table texts for the reader's differential tests: valid tables in every spelling the
// reader takes (separators of every kind, numbers in every notation, long tokens), and
// malformed ones (a bad token anywhere, a truncation, a missing token, a header announcing
// more than there is, surplus text after the last label).
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace test_support {

class TableTextMaker {
 public:
  explicit TableTextMaker(unsigned seed) : rng_(seed) {}

  std::string make() {
    const int n = pick(6), m = pick(8);
    std::vector<std::string> tokens = {std::to_string(n), std::to_string(m),
                                       std::to_string(1 + pick(4))};
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < m; ++j) tokens.push_back(value());
      tokens.push_back(label());
    }
    spoil(tokens);
    std::string text;
    // Sometimes a long run of white space before the header.
    if (pick(8) == 0) text += std::string(1 + pick(3000), pick(2) ? ' ' : '\n');
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      text += tokens[k];
      text += separator();
    }
    switch (pick(10)) {
      case 0:  // cut anywhere
        text.resize(static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1)));
        break;
      case 1: {  // surplus text after the last label: bytes of any kind
        const int extra = 1 + pick(40);
        for (int k = 0; k < extra; ++k) text += static_cast<char>(pick(256));
        break;
      }
      case 2:  // no separator after the last token
        while (!text.empty() && is_space(text.back())) text.pop_back();
        break;
      default:
        break;
    }
    return text;
  }

 private:
  static bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string pick_of(const std::vector<std::string>& choices) {
    return choices[static_cast<std::size_t>(pick(static_cast<int>(choices.size())))];
  }

  std::string separator() {
    if (pick(4) != 0) return pick(6) ? " " : "\n";
    std::string text;
    for (int k = 1 + pick(3); k > 0; --k) text += pick_of({" ", "\t", "\n", "\r\n", "\v", "\f"});
    return text;
  }

  std::string value() {
    char text[64];
    switch (pick(12)) {
      case 0:
        return std::to_string(pick(2001) - 1000);
      case 1:
        std::snprintf(text, sizeof text, "%.17g", normal() * 1e3);
        return text;
      case 2:
        std::snprintf(text, sizeof text, "%.*e", pick(8), normal());
        return text;
      case 3:
        return pick_of({"-0", "0", "inf", "-inf", "nan", "NaN", "+1.5", "0x1.8p3", ".5", "5.",
                        "-.25", "1e-310", "1e400", "-1e-400", "nan(12)", "1E+5", "0.1e1"});
      case 4:  // long tokens, to outgrow small windows; a few beyond the longest a table may hold
        return pick(2) ? "1." + std::string(20 + pick(4200), '0') + "1"
                       : std::string(20 + pick(4200), '0') + "12.5";
      case 5:
        std::snprintf(text, sizeof text, "%.6f", normal());
        return text;
      default:
        std::snprintf(text, sizeof text, "%.6g", 6 + 3 * normal());
        return text;
    }
  }

  std::string label() {
    switch (pick(8)) {
      case 0:
        return pick_of({"+3", "007", "2147483647", "-2147483648", "-0"});
      default:
        return std::to_string(pick(11) - 5);
    }
  }

  // Most tables stay valid; the others get one fault.
  void spoil(std::vector<std::string>& tokens) {
    const int place = pick(static_cast<int>(tokens.size()));
    switch (pick(10)) {
      case 0:
        tokens[static_cast<std::size_t>(place)] =
            pick_of({"1,5", "abc", "2.0", "1e3", "2147483648", "--1", "0x", "1e", "+", "-", "\x01",
                     "5\x01", ".", "e5", "1.5.5", std::string(1, '1').append(2000, 'x')});
        break;
      case 1:
        tokens.erase(tokens.begin() + place);
        break;
      case 2:  // a header announcing more samples or genes than follow
        tokens[static_cast<std::size_t>(pick(2))] = pick_of({"7", "100", "2000000000", "-1", "-3"});
        break;
      default:
        break;
    }
  }

  double normal() { return std::normal_distribution<double>(0.0, 1.0)(rng_); }

  std::mt19937 rng_;
};

}  // namespace test_support
