// GCT files read in batches on several threads give the matrix, or the refusal, of reading
// them line by line in one thread, for every thread count and batch size; and a conversion
// writes the same bytes at every thread count.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "sampletable/gct_reader.hpp"
#include "sampletable/line_reader.hpp"
#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"

namespace {

// Random GCT text, intact and damaged in several ways, is first read without a pool in one huge
// batch, and that reading is the reference for every pool and smaller batch tried on the same
// text. A refusal is kept as data beside the matrix, so failing inputs are compared just like good
// ones. The second test runs the whole program instead, sets its thread count through the
// environment, and compares the written files with those of the first run. Both generators have
// fixed seeds, so a failure can be repeated.
struct Reading {
  bool read = false;
  std::string detail;  // of the refusal
  sampletable::ExpressionMatrix matrix;
};

// The matrix is assigned only once read_gct has returned, so after a refusal it stays empty and
// `detail` holds the reason. Only common::Failure counts as a refusal; another exception escapes
// and fails the test.
Reading read_gct_text(const std::string& text, common::ThreadPool* pool, std::size_t batch) {
  Reading reading;
  try {
    sampletable::LineReader in("in.gct", text);
    reading.matrix = sampletable::read_gct(in, pool, batch);
    reading.read = true;
  } catch (const common::Failure& failure) {
    reading.detail = failure.detail();
  }
  return reading;
}

// A GCT of `genes` x `samples` values of several notations, blank lines between some genes.
std::string random_gct(std::mt19937& rng, int genes, int samples) {
  std::string text =
      "#1.2\n" + std::to_string(genes) + "\t" + std::to_string(samples) + "\nName\tDescription";
  for (int s = 0; s < samples; ++s) {
    text += "\tS";
    text += std::to_string(s + 1);
  }
  text += "\n";
  for (int g = 0; g < genes; ++g) {
    // About one gene in nine gets a blank line before it, so line numbers in a refusal cannot be
    // worked out from gene numbers alone.
    if (rng() % 9 == 0) text += "\n";
    const std::string number = std::to_string(g + 1);
    text += 'G';
    text += number;
    text += "\tgene ";
    text += number;
    for (int s = 0; s < samples; ++s) {
      char value[32];
      // Values run from -9 to about 11.06: a draw of 9970 gives 9970 / 997 - 9 = 1, written as "1"
      // or as " 1.000". The second format starts with a space, so padded cells are covered too.
      std::snprintf(value, sizeof value, rng() % 2 ? "%.6g" : " %.3f", (rng() % 20001) / 997.0 - 9);
      text += '\t';
      text += value;
    }
    text += "\n";
  }
  return text;
}

// Replaces line `line` (from 1) of `text`.
std::string with_line(const std::string& text, int line, const std::string& replacement) {
  std::size_t from = 0;
  // Line `line` must exist and end in a newline. Past the last newline, find gives npos and npos +
  // 1 wraps to 0, which would restart the search at the top.
  for (int k = 1; k < line; ++k) from = text.find('\n', from) + 1;
  return text.substr(0, from) + replacement + text.substr(text.find('\n', from));
}

TEST(ParallelGct, EveryPoolAndBatchSizeReadsAsOneThreadLineByLine) {
  std::mt19937 rng(5);
  const std::string good = random_gct(rng, 60, 7);
  std::string missing = good;
  for (int k = 0; k < 14; ++k) {
    // Missing and unreadable values on many lines, more than are named.
    const std::size_t tab = missing.find('\t', missing.size() * (k + 1) / 16);
    // The mark goes in front of the cell's own text, so 1.5 becomes "x1.5" or "NA1.5". The
    // position is taken from the text as already grown.
    missing.insert(tab + 1, k % 2 ? "NA" : "x");
  }
  // The order matters: the checks at the end of the test expect case 0 to be read and cases 1 to 6
  // to be refused, so a new case means changing those bounds. The NUL case passes a length because
  // a plain literal would end at the NUL.
  const std::string cases[] = {
      good,
      missing,
      with_line(good, 30, "G27\tgene 27\t1\t2"),                 // a short line
      with_line(missing, 50, "\tno name\t1\t2\t3\t4\t5\t6\t7"),  // after problems
      good + "G61\tone more\t1\t2\t3\t4\t5\t6\t7\n",             // beyond the 60 genes
      good.substr(0, good.size() * 2 / 3),                       // ends early
      with_line(good, 40, std::string("G\0x", 3)),               // a NUL byte
  };
  common::ThreadPool two(2), four(4);
  for (const std::string& text : cases) {
    const Reading plain = read_gct_text(text, nullptr, std::size_t{1} << 30);
    // The cast gives all three list elements one type; a bare nullptr beside the pool pointers
    // would not let the list's type be deduced.
    for (common::ThreadPool* pool : {static_cast<common::ThreadPool*>(nullptr), &two, &four}) {
      // A batch of 1 byte is shorter than any gene line, so lines must come out whole even where
      // the batch size falls inside them.
      for (std::size_t batch : {std::size_t{1}, std::size_t{100}, std::size_t{2000}}) {
        const Reading parallel = read_gct_text(text, pool, batch);
        const std::string where = std::to_string(pool ? pool->size() : 0) +
                                  " threads, batches of " + std::to_string(batch) +
                                  " bytes, reading: " + plain.detail;
        ASSERT_EQ(parallel.read, plain.read) << where << parallel.detail;
        EXPECT_EQ(parallel.detail, plain.detail) << where;
        EXPECT_EQ(parallel.matrix.gene_names, plain.matrix.gene_names) << where;
        EXPECT_EQ(parallel.matrix.gene_descriptions, plain.matrix.gene_descriptions) << where;
        EXPECT_TRUE(parallel.matrix.by_gene == plain.matrix.by_gene) << where;
      }
    }
  }
  // Without these two checks the comparisons above would also pass if every text were refused, or
  // if a damaged one were read.
  EXPECT_TRUE(read_gct_text(cases[0], nullptr, 1 << 30).read);
  for (int k = 1; k < 7; ++k) EXPECT_FALSE(read_gct_text(cases[k], nullptr, 1 << 30).read) << k;
}

TEST(ParallelGct, AConversionWritesTheSameBytesAtEveryThreadCount) {
  std::mt19937 rng(8);
  const std::string gct = random_gct(rng, 300, 40);
  std::string cls = "40 2 1\n# A B\n";
  // Samples 0, 3, ..., 39 get label 1, which makes 14 of them, and the other 26 get label 0.
  for (int s = 0; s < 40; ++s) cls += s % 3 ? "0 " : "1 ";
  std::string first_table, first_names;
  for (const char* threads : {"1", "2", "4", "7"}) {
    test_support::ScratchDir dir;
    test_support::write_file(dir.file("in.gct"), gct);
    test_support::write_file(dir.file("in.cls"), cls + "\n");
    test_support::RunOptions options = sampletable_tests::in_dir(dir.path());
    options.env["OMP_NUM_THREADS"] = threads;
    const auto run = test_support::run_program(
        {SAMPLETABLE_PATH, "from-gct", "in.gct", "in.cls", "-o", "t.txt", "-n", "t.names"},
        options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string table = test_support::read_file(dir.file("t.txt"));
    const std::string names = test_support::read_file(dir.file("t.names"));
    // The run with one thread fills the reference. The check of its first line, 40 samples, 300
    // genes and 2 classes, also keeps an empty table from passing as one.
    if (first_table.empty()) {
      first_table = table;
      first_names = names;
      EXPECT_EQ(table.substr(0, 9), "40 300 2\n");
    } else {
      EXPECT_EQ(table, first_table) << threads << " threads";
      EXPECT_EQ(names, first_names) << threads << " threads";
    }
  }
}

}  // namespace
