// looeval's vote on matrices in memory: its leave-one-out scoring, and the vote for samples
// outside the training set as geneclust-cv casts it for held-out samples.
#include <algorithm>
#include <string>

#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "common/base/failure.hpp"
#include "common/table/sample_table.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/classprediction.hpp"
#include "looeval/leave_one_out.hpp"

namespace api {

LeaveOneOut leave_one_out(const Matrix& x, const Classes& classes, int threads) {
  require_shape(x.samples, x.genes, Empty::genes_allowed);
  require_classes(classes, x.samples);
  common::ThreadPool pool(thread_count(threads));
  require_finite(x, "the vote", pool);
  const common::SampleTable<float> table = sample_table<float>(x, classes, pool);
  const looeval::ClassSymbols symbols = looeval::findclasssymbol(table.labels, table.classes);
  // The scheme depends on the pool's actual size, so the pool has to exist before this choice.
  const looeval::DistanceScheme scheme =
      looeval::choose_scheme(table.samples, table.genes, pool.size());
  LeaveOneOut out;
  out.samples = table.samples;
  out.correct = looeval::leave_one_out_correct(table, symbols, scheme, pool);
  out.accuracy = looeval::accuracy_percent(out.correct, out.samples);
  return out;
}

// Classifies each query on its own against all training samples and returns the classes in query
// order. The training values are rearranged gene by gene once and then only read by the workers;
// each query is gathered into a buffer of the worker that handles it.
std::vector<int> vote(const Matrix& training, const Classes& training_classes,
                      const Matrix& queries, int threads) {
  require_shape(training.samples, training.genes, Empty::allowed);
  require_shape(queries.samples, queries.genes, Empty::allowed);
  require_classes(training_classes, training.samples);
  // One gene count is passed to classify_query for both sides, so the two matrices must agree on
  // it before anything is copied.
  if (queries.genes != training.genes)
    common::fail(common::Fault::input_file,
                 "the samples to classify have " + std::to_string(queries.genes) +
                     " genes, the training samples " + std::to_string(training.genes));
  common::ThreadPool pool(thread_count(threads));
  require_finite(training, "the vote", pool);
  require_finite(queries, "the vote", pool);
  const common::RowMatrix<float> by_gene = gene_major_copy<float>(training, pool);
  const int samples = static_cast<int>(training.samples);
  const int genes = static_cast<int>(training.genes);

  std::vector<int> predicted(static_cast<std::size_t>(queries.samples));
  constexpr int queries_per_task = 16;
  // Rounded up so that a last, partly filled group still gets a task: 35 queries make (35 + 15) /
  // 16 = 3 tasks, the last taking queries 32 to 34. Without queries there are no tasks and the
  // result is empty.
  const int tasks = static_cast<int>((queries.samples + queries_per_task - 1) / queries_per_task);
  // One buffer set per worker, not per task: a worker can overwrite its own from query to query,
  // whereas workers sharing one would mix their queries' values.
  std::vector<looeval::VoteScratch> scratch(static_cast<std::size_t>(pool.size()));
  std::vector<std::vector<float>> query(static_cast<std::size_t>(pool.size()),
                                        std::vector<float>(static_cast<std::size_t>(genes)));
  pool.run(tasks, [&](int task, int worker) {
    std::vector<float>& values = query[static_cast<std::size_t>(worker)];
    const std::int64_t end = std::min(queries.samples, std::int64_t{task + 1} * queries_per_task);
    for (std::int64_t q = std::int64_t{task} * queries_per_task; q < end; ++q) {
      for (int g = 0; g < genes; ++g)
        values[static_cast<std::size_t>(g)] = static_cast<float>(queries.at(q, g));
      // Each q belongs to exactly one task, so the workers write separate elements and need no
      // lock.
      predicted[static_cast<std::size_t>(q)] = looeval::classify_query(
          by_gene.data(), samples, genes, values.data(), training_classes.of_sample,
          training_classes.count, scratch[static_cast<std::size_t>(worker)]);
    }
  });
  return predicted;
}

}  // namespace api
