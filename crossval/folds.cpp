/*
 * Deals samples to folds, keeping each class spread evenly, and turns the resulting fold numbers
 * into a list of samples per fold.
 */
#include "crossval/folds.hpp"

#include <random>
#include <utility>

namespace crossval {

std::vector<int> assign_folds(std::span<const int> sample_class, int folds, std::uint64_t seed) {
  const auto samples = static_cast<int>(sample_class.size());
  std::vector<int> fold(sample_class.size());
  // Returns before the generator is made, so the seed has no effect on leave-one-out.
  if (folds == samples) {
    for (int i = 0; i < samples; ++i) fold[static_cast<std::size_t>(i)] = i;
    return fold;
  }
  int classes = 0;
  for (int c : sample_class) classes = c + 1 > classes ? c + 1 : classes;
  std::vector<std::vector<int>> by_class(static_cast<std::size_t>(classes));
  for (int i = 0; i < samples; ++i)
    by_class[static_cast<std::size_t>(sample_class[static_cast<std::size_t>(i)])].push_back(i);

  std::mt19937_64 rng(seed);
  // Never reset between classes, which keeps fold sizes within one of each other: classes of 4 and
  // 3 samples in 3 folds get 0 1 2 0, then 1 2 0, for sizes 3, 2 and 2.
  std::uint64_t dealt = 0;
  for (std::vector<int>& members : by_class) {
    for (std::size_t i = members.size(); i-- > 1;) {
      const std::size_t j = static_cast<std::size_t>(rng() % (i + 1));
      std::swap(members[i], members[j]);
    }
    for (int sample : members)
      fold[static_cast<std::size_t>(sample)] =
          static_cast<int>(dealt++ % static_cast<std::uint64_t>(folds));
  }
  return fold;
}

std::vector<std::vector<int>> fold_members(std::span<const int> fold_of_sample, int folds) {
  std::vector<std::vector<int>> members(static_cast<std::size_t>(folds));
  for (std::size_t i = 0; i < fold_of_sample.size(); ++i)
    members[static_cast<std::size_t>(fold_of_sample[i])].push_back(static_cast<int>(i));
  return members;
}

}  // namespace crossval
