// For every sample of a table, the first places of the exchange sort of its distances to all
// the other samples, gathered while those distances arrive once each, in any order.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace looeval {

// Reusable scratch of StreamedPlaces::places; one per thread of work.
struct PlacesScratch {
  std::vector<float> value;
  std::vector<int> index;
  std::vector<int> below;
  std::vector<std::uint64_t> by_index;
  std::vector<int> places;
};

// The training list of sample s is the table without s, in table order. For each sample this
// keeps, in O(k) memory, what decides the first k places of the exchange sort of that list:
// the k smallest distances by (distance, table index), the earliest of those equal to the k-th
// beyond them (up to k - 1), and which of the first k training places hold a NaN. Nothing
// depends on the order in which distances arrive.
//
// Different samples may be fed or finished from different threads at once; one sample, from one
// thread at a time.
class StreamedPlaces {
 public:
  // `samples` samples, k places each (0 <= k < samples, or k = 0).
  StreamedPlaces(int samples, int k);

  // Takes the distance between `sample` and `other` (another sample): a square root, so never
  // negative nor -0, or a NaN. Each pair is offered once to each of its two samples. Returns
  // whether bound(sample) changed. Inline: the tile kernel's sink offers millions of pairs, most
  // of which only add a key.
  bool offer(int sample, int other, float distance) {
    if (distance != distance) return offer_nan(sample, other);
    Kept& kept = kept_[static_cast<std::size_t>(sample)];
    // Keys at or above the limit rank after k others, and keep doing so: only those at the
    // limit's distance can still matter, as ties. (With k = 0 the limit is 0: nothing passes.)
    const std::uint64_t key = key_of(distance, static_cast<std::uint32_t>(other));
    if (key < kept.limit) {
      near(sample)[kept.count++] = key;
      const std::size_t count = static_cast<std::size_t>(kept.count);
      // The cut reads all of near: it is brought in while the last few keys arrive.
      if (count + soon == capacity_) prefetch_near(sample);
      return count == capacity_ && keep_nearest(sample);
    }
    if (distance == kept.bound && k_ > 0) offer_tie(sample, static_cast<std::uint32_t>(other));
    return false;
  }

  // Asks the processor to bring in where the next keys of samples first..first+count-1 go,
  // so that the cache misses overlap the tile's arithmetic instead of stalling the offers.
  void prefetch(int first, int count) const;

  // Offering `sample` a distance above this changes nothing (a NaN may always matter).
  float bound(int sample) const { return kept_[static_cast<std::size_t>(sample)].bound; }

  // Once every distance of `sample` has been offered: the table indices of the samples in the
  // first k places of its training list, in order. The view lives in `scratch`.
  std::span<const int> places(int sample, PlacesScratch& scratch);

 private:
  std::uint64_t* near(int sample) {
    return near_.get() + static_cast<std::size_t>(sample) * capacity_;
  }
  // A distance and a table index in one integer that orders like the pair (distance, index):
  // the bits of a float that is neither negative nor NaN order like its value.
  static std::uint64_t key_of(float distance, std::uint32_t index) {
    return std::uint64_t{std::bit_cast<std::uint32_t>(distance)} << 32 | index;
  }
  static constexpr std::size_t soon = 6;  // keys before a cut
  void prefetch_near(int sample) const;
  bool offer_nan(int sample, int other);            // a NaN distance: no key
  bool keep_nearest(int sample);                    // back down to the k nearest
  void offer_tie(int sample, std::uint32_t other);  // one more at the k-th distance

  int k_;
  std::size_t capacity_;  // keys held per sample before keep_nearest
  // Per sample: keys below the limit, unordered. Left uninitialised, so that its pages are
  // first touched by the threads that fill them.
  std::unique_ptr<std::uint64_t[]> near_;
  // What an offer reads, in one place per sample (one cache line, where a sample's fields
  // would otherwise be three).
  struct Kept {
    // The key of the k-th nearest when near was last cut back to k; all ones until then (0
    // for k = 0, where no key is kept).
    std::uint64_t limit;
    int count;    // keys in near
    float bound;  // the distance of limit, +inf until there is one
  };
  std::vector<Kept> kept_;
  // Table indices of samples at the distance of limit_ but beyond it: a max-heap of the
  // earliest k - 1 of them.
  std::vector<std::vector<std::uint32_t>> ties_;
  std::vector<std::vector<int>> nan_places_;  // training places below k that hold a NaN
};

}  // namespace looeval
