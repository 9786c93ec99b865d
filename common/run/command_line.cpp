#include "common/run/command_line.hpp"

#include <getopt.h>

#include <string_view>

#include "common/base/failure.hpp"

namespace common {
namespace {

constexpr int first_long_key = 256;

const NamedOption& option_with_key(std::span<const NamedOption> options, int key) {
  for (const NamedOption& option : options)
    if (option.key == key) return option;
  return options.front();  // getopt_long returns only the keys it was given
}

// How a message names the option `key` when it was given as `element`.
std::string spelled(const NamedOption& option, std::string_view element) {
  if (element.starts_with("--") || option.key >= first_long_key)
    return std::string("--") + option.name;
  return std::string("-") + static_cast<char>(option.key);
}

// Why getopt_long refused the long option of `element` ("--name" or "--name=value").
std::string long_option_refusal(std::span<const NamedOption> options, std::string_view element) {
  const std::string_view typed = element.substr(2, element.find('=') - 2);
  std::vector<const NamedOption*> candidates;
  for (const NamedOption& option : options) {
    if (option.name == nullptr || !std::string_view(option.name).starts_with(typed)) continue;
    if (typed == option.name) {
      candidates.assign(1, &option);
      break;
    }
    candidates.push_back(&option);
  }
  if (candidates.empty()) return "unknown option --" + std::string(typed);
  if (candidates.size() == 1)  // a switch given a value
    return std::string("option --") + candidates[0]->name + " takes no value";
  std::string names;
  for (const NamedOption* option : candidates)
    names += std::string(names.empty() ? "" : ", ") + "--" + option->name;
  return "option --" + std::string(typed) + " is ambiguous (" + names + ")";
}

}  // namespace

std::vector<std::string> read_command_line(int argc, char** argv,
                                           std::span<const NamedOption> options,
                                           const std::string& context,
                                           const std::function<bool(const OptionUse&)>& take) {
  // "-": operands come back in place, so options may follow them whatever POSIXLY_CORRECT
  // says; ":": a missing value is told apart from an unknown option.
  std::string letters = "-:";
  std::vector<option> long_options;
  for (const NamedOption& named : options) {
    const int has_value = named.value ? required_argument : no_argument;
    if (named.key < first_long_key) {
      letters += static_cast<char>(named.key);
      if (named.value) letters += ':';
    }
    if (named.name) long_options.push_back({named.name, has_value, nullptr, named.key});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> operands;
  // 0 rather than 1: glibc then also forgets a position inside a group of options left by an
  // earlier parse, so every in-process run (tests, fuzzing) starts clean.
  optind = 0;
  opterr = 0;  // every fault is reported below, in the program's own format
  for (;;) {
    // The argument getopt_long is about to read from (optind 0 stands for the first).
    const int at = optind == 0 ? 1 : optind;
    const std::string_view element = at < argc ? argv[at] : "";
    const int key = getopt_long(argc, argv, letters.c_str(), long_options.data(), nullptr);
    if (key == -1) break;
    if (key == 1) {
      operands.emplace_back(optarg);
      continue;
    }
    if (key == ':')
      fail(Fault::usage_error, context + "option " +
                                   spelled(option_with_key(options, optopt), element) + " needs " +
                                   option_with_key(options, optopt).value);
    if (key == '?')
      fail(Fault::usage_error,
           context + (element.starts_with("--")
                          ? long_option_refusal(options, element)
                          : "unknown option -" + std::string(1, static_cast<char>(optopt))));
    const NamedOption& named = option_with_key(options, key);
    if (!take({key, spelled(named, element), named.value ? optarg : nullptr})) return operands;
  }
  for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);
  return operands;
}

}  // namespace common
