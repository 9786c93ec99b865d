#include "common/table/table_body_reader.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "common/table/gene_major_copy.hpp"
#include "common/table/table_body_parser.hpp"
#include "common/table/table_refusal.hpp"
#include "common/table/text_scan.hpp"

namespace common {
namespace {

template <class T>
class BodyReader {
 public:
  BodyReader(TextWindows& text, const TableShape& shape, T* matrix, std::vector<int>& labels,
             const BodyReading& how)
      : text_(text),
        shape_(shape),
        matrix_(matrix),
        labels_(labels),
        how_(how),
        input_(text.name()),
        capacity_(static_cast<std::size_t>(std::clamp<std::uint64_t>(
            shape.tokens(), 1, std::max<std::size_t>(how.block_values, 1)))),
        block_(new T[capacity_]) {}

  void read() {
    while (token_ < shape_.tokens()) {
      const std::size_t bytes = static_cast<std::size_t>(text_.end() - text_.begin());
      const std::size_t pieces =
          how_.pool == nullptr
              ? 1
              : std::clamp<std::size_t>(bytes / std::max<std::size_t>(how_.piece_bytes, 1), 1,
                                        static_cast<std::size_t>(how_.pieces_per_window));
      const bool text_used_up = pieces > 1 ? parse_pieces(pieces) : parse_in_turn();
      if (text_used_up && token_ < shape_.tokens() && !text_.advance())
        refuse_field(input_, shape_, token_, std::string_view());
    }
    flush();
  }

 private:
  // Makes room in the block for `tokens` more.
  void make_room(std::uint64_t tokens) {
    if (used() + tokens <= capacity_) return;
    flush();
    if (tokens > capacity_) {
      capacity_ = static_cast<std::size_t>(tokens);
      block_.reset(new T[capacity_]);
    }
  }

  std::uint64_t used() const { return token_ - block_first_; }

  // Labels up to the sample of token `end` - 1 get their places.
  void grow_labels(std::uint64_t end) {
    if (end == 0) return;
    const auto samples = static_cast<std::size_t>(shape_.sample_of(end - 1) + 1);
    if (samples > labels_.size()) labels_.resize(samples);
  }

  BodyBlock<T> block() const {
    return {&shape_, &input_, block_.get(), block_first_, labels_.data(), how_.midpoints};
  }

  // Parses the unconsumed text in this thread until it or the block is used up; true when the
  // text is.
  bool parse_in_turn() {
    if (used() == capacity_) flush();
    const std::uint64_t limit =
        std::min<std::uint64_t>(capacity_ - used(), shape_.tokens() - token_);
    grow_labels(token_ + limit);
    const char* cursor = text_.begin();
    const std::uint64_t got = parse_body(cursor, text_.end(), token_, limit, block());
    text_.consume_to(cursor);
    token_ += got;
    return got < limit;
  }

  // Parses the unconsumed text in `count` pieces on the pool; the text is always used up.
  bool parse_pieces(std::size_t count) {
    const char* const begin = text_.begin();
    const char* const end = text_.end();
    const std::size_t bytes = static_cast<std::size_t>(end - begin);
    std::vector<const char*> starts(count + 1);
    for (std::size_t k = 0; k <= count; ++k) starts[k] = begin + bytes * k / count;
    std::vector<std::uint64_t> tokens(count);
    // The text starts at a token's start or a separator; a later piece may start inside a token
    // that belongs to the one before.
    how_.pool->run(static_cast<int>(count), [&](int k, int) {
      const char* from = starts[k];
      tokens[k] = count_token_starts(from, starts[k + 1], k == 0 || is_separator(from[-1]));
    });
    std::size_t k = 0;
    while (k < count && token_ < shape_.tokens()) {
      // As many pieces as the block has room for, each with its first token and its share.
      const std::uint64_t left = shape_.tokens() - token_;
      make_room(std::min(tokens[k], left));
      std::vector<std::uint64_t> firsts;
      std::uint64_t next = token_;
      std::size_t group_end = k;
      while (group_end < count && next < shape_.tokens()) {
        const std::uint64_t share = std::min(tokens[group_end], shape_.tokens() - next);
        if (next + share - block_first_ > capacity_) break;
        firsts.push_back(next);
        next += share;
        ++group_end;
      }
      grow_labels(next);
      const BodyBlock<T> into = block();
      how_.pool->run(static_cast<int>(group_end - k), [&](int task, int) {
        const std::size_t piece = k + static_cast<std::size_t>(task);
        const char* cursor = starts[piece];
        if (piece > 0 && !is_separator(cursor[-1])) cursor = token_end(cursor, end);
        const std::uint64_t first = firsts[static_cast<std::size_t>(task)];
        const std::uint64_t share =
            (task + 1 < static_cast<int>(firsts.size()) ? firsts[task + 1] : next) - first;
        parse_body(cursor, end, first, share, into);
      });
      token_ = next;
      k = group_end;
    }
    text_.consume_to(end);
    return true;
  }

  // Moves the block's values into gene order, in gene ranges shared out on the pool.
  void flush() {
    const std::uint64_t count = used();
    if (count > 0 && shape_.genes > 0) {
      const std::uint64_t tasks =
          how_.pool == nullptr
              ? 1
              : std::clamp<std::uint64_t>(shape_.genes / 64, 1,
                                          4 * static_cast<std::uint64_t>(how_.pool->size()));
      auto copy = [&](int task, int) {
        const std::uint64_t from = shape_.genes * static_cast<std::uint64_t>(task) / tasks;
        const std::uint64_t to = shape_.genes * (static_cast<std::uint64_t>(task) + 1) / tasks;
        copy_to_gene_major(block_.get(), block_first_, count, shape_, from, to, matrix_);
      };
      if (tasks == 1)
        copy(0, 0);
      else
        how_.pool->run(static_cast<int>(tasks), copy);
    }
    block_first_ = token_;
  }

  TextWindows& text_;
  const TableShape& shape_;
  T* matrix_;
  std::vector<int>& labels_;
  const BodyReading& how_;
  const std::string input_;
  std::uint64_t token_ = 0;        // the next body token to read
  std::uint64_t block_first_ = 0;  // the body token in block_[0]
  std::size_t capacity_;
  std::unique_ptr<T[]> block_;
};

}  // namespace

template <class T>
void read_table_body(TextWindows& text, const TableShape& shape, T* matrix,
                     std::vector<int>& labels, const BodyReading& how) {
  BodyReader<T>(text, shape, matrix, labels, how).read();
}

template void read_table_body<float>(TextWindows&, const TableShape&, float*, std::vector<int>&,
                                     const BodyReading&);
template void read_table_body<double>(TextWindows&, const TableShape&, double*, std::vector<int>&,
                                      const BodyReading&);

}  // namespace common
