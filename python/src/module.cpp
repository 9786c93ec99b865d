// geneclust._geneclust: the in-memory interface for Python. Each call releases the GIL while it
// computes, so other Python threads run meanwhile. The package's Python modules check and
// convert what users pass; these functions take float64 matrices, int32 class numbers and plain
// numbers.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <new>
#include <string>

#include "api/geneclust_api.hpp"
#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/base/version.hpp"
#include "common/run/class_warnings.hpp"
#include "numpy_arrays.hpp"

namespace geneclust_python {
namespace {

// Everything that touches Python objects, the array, class and name arguments here and the dict at
// the end, happens while the GIL is held; only the api call between them runs without it. The
// other wrappers keep this same order.
py::dict select_genes(const py::array& x, const ClassArray& classes, int count, double threshold,
                      int threads, const std::vector<std::string>& names) {
  const api::Matrix matrix = matrix_of(x, "X");
  const api::Classes of = classes_of(classes, count, names);
  api::Selection selection;
  {
    // The braces end the release before selection_dict builds Python objects. If the api call
    // throws, unwinding takes the GIL back too, so the exception is translated with it held.
    py::gil_scoped_release free;
    selection = api::select_genes(matrix, of, threshold, threads);
  }
  return selection_dict(selection);
}

// `source(first, count, out)` fills `out`, a float64 array of count x samples that is the
// selection's own buffer, with genes [first, first + count) (out[g - first, s]); it must keep
// no reference to it.
py::dict select_genes_blocks(std::int64_t samples, std::int64_t genes, const py::function& source,
                             const ClassArray& classes, int count, double threshold, int threads,
                             const std::vector<std::string>& names) {
  const api::Classes of = classes_of(classes, count, names);
  // `source` is captured by reference, so `blocks` must not be called once this function has
  // returned.
  const api::GeneBlockSource blocks = [&source, samples](std::int64_t first, std::int64_t n,
                                                         double* out) {
    // The selection runs with the GIL released, so each call back into Python must take it first,
    // on whichever thread it arrives. Declared before `view`, it is destroyed after it, so the
    // array's reference is dropped while the GIL is still held.
    py::gil_scoped_acquire held;
    // Giving a base object, even None, makes the array wrap `out`; without one pybind11 would copy
    // the block and what the source writes would be lost. The default strides are row by row: with
    // 5 samples, view[2, 3] is out[13].
    py::array_t<double> view({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(samples)}, out,
                             py::none());
    // The returned value is dropped: only what was written into `view` counts. A Python exception
    // leaves here as a C++ one.
    source(first, n, view);
  };
  api::Selection selection;
  {
    py::gil_scoped_release free;
    selection = api::select_genes(samples, genes, blocks, of, threshold, threads);
  }
  return selection_dict(selection);
}

// The model is read out of the dict before the GIL is released, so the computation works on
// api::FeatureModel and not on the dict. The tuple holds the relevant features first, then the
// means.
py::tuple features(const py::array& x, const py::dict& selection, int threads) {
  const api::Matrix matrix = matrix_of(x, "X");
  const api::FeatureModel model = feature_model_of(selection);
  api::Features found;
  {
    py::gil_scoped_release free;
    found = api::features(matrix, model, threads);
  }
  return py::make_tuple(columns_array(found.relevant, found.samples, found.count),
                        columns_array(found.mean, found.samples, found.count));
}

// The result is a plain tuple told apart by position: correct, samples, accuracy.
py::tuple leave_one_out(const py::array& x, const ClassArray& classes, int count, int threads) {
  const api::Matrix matrix = matrix_of(x, "X");
  const api::Classes of = classes_of(classes, count);
  api::LeaveOneOut found;
  {
    py::gil_scoped_release free;
    found = api::leave_one_out(matrix, of, threads);
  }
  return py::make_tuple(found.correct, found.samples, found.accuracy);
}

// `classes` goes with the training samples; the queries bring no classes.
py::array_t<int> vote(const py::array& training, const ClassArray& classes, int count,
                      const py::array& queries, int threads) {
  const api::Matrix train = matrix_of(training, "the training samples");
  const api::Matrix query = matrix_of(queries, "X");
  const api::Classes of = classes_of(classes, count);
  std::vector<int> predicted;
  {
    py::gil_scoped_release free;
    predicted = api::vote(train, of, query, threads);
  }
  return array_of(predicted);
}

// `seed` is unsigned, so pybind11 refuses a negative Python integer with a TypeError before this
// body runs.
py::array_t<int> assign_folds(const ClassArray& classes, int count, int folds, std::uint64_t seed) {
  const api::Classes of = classes_of(classes, count);
  std::vector<int> fold;
  {
    py::gil_scoped_release free;
    fold = api::assign_folds(of, folds, seed);
  }
  return array_of(fold);
}

py::dict cross_validate(const py::array& x, const ClassArray& classes, int count, double threshold,
                        int folds, std::uint64_t seed, int threads,
                        const std::vector<std::string>& names, int repeats, int permutations,
                        const std::vector<double>& thresholds, int inner_folds) {
  const api::Matrix matrix = matrix_of(x, "X");
  const api::Classes of = classes_of(classes, count, names);
  api::CvSettings settings;
  settings.threshold = threshold;
  settings.folds = folds;
  settings.seed = seed;
  settings.repeats = repeats;
  settings.permutations = permutations;
  settings.thresholds = thresholds;
  settings.inner_folds = inner_folds;
  api::CrossValidation cv;
  {
    py::gil_scoped_release free;
    cv = api::cross_validate(matrix, of, settings, threads);
  }
  py::dict out;
  // Read back from the result's own settings, not from the `folds` argument.
  out["folds"] = cv.settings.folds;
  out["fold"] = array_of(cv.fold_of_sample);
  out["full"] = array_of(cv.predicted_full);
  out["relevant"] = array_of(cv.predicted_relevant);
  out["mean"] = array_of(cv.predicted_mean);
  out["relevant_tuned"] = array_of(cv.predicted_relevant_tuned);
  out["mean_tuned"] = array_of(cv.predicted_mean_tuned);
  // These four go through pybind11's own conversions, where a std::vector becomes a Python list,
  // not a numpy array as with array_of.
  out["repeat_correct"] = cv.repeat_correct;
  out["permutation_correct"] = cv.permutation_correct;
  out["permuted_means"] = cv.permuted_means;
  out["p_values"] = cv.p_values;
  py::list trials;
  // Trials and figures are tuples without field names, so changing the order of the members
  // changes what Python code unpacks.
  for (const api::ThresholdTrial& t : cv.thresholds)
    trials.append(py::make_tuple(t.seed, t.fold, t.threshold, t.relevant, t.mean, t.samples,
                                 t.relevant_chosen, t.mean_chosen));
  out["thresholds"] = trials;
  py::list figures;
  for (const api::Figure& figure : cv.figures)
    figures.append(
        py::make_tuple(figure.features, figure.selection, figure.correct, figure.accuracy));
  out["figures"] = figures;
  // The records are split into four parallel arrays: entry i of each one describes the same gene.
  std::vector<int> gene, leader, member, top;
  for (const api::GeneCounts& counts : cv.genes) {
    gene.push_back(counts.gene);
    leader.push_back(counts.leader);
    member.push_back(counts.member);
    top.push_back(counts.top);
  }
  out["gene"] = array_of(gene);
  out["leader"] = array_of(leader);
  out["member"] = array_of(member);
  out["top"] = array_of(top);
  out["selection"] = selection_dict(cv.whole);
  return out;
}

// The table as (values, labels): values a samples x genes float64 array in Fortran order that
// owns the reader's values.
py::tuple read_table(const std::string& path, int threads) {
  // On the heap because the table must outlive this call: the returned array points into its
  // values.
  auto table = std::make_unique<api::Table>();
  {
    py::gil_scoped_release free;
    *table = api::read_table(path, threads);
  }
  const auto samples = static_cast<py::ssize_t>(table->samples);
  const auto genes = static_cast<py::ssize_t>(table->genes);
  py::array_t<int> labels = array_of(table->labels);
  double* values = table->values.data();
  // The capsule deletes the table when the last array using it goes. It is made while `table`
  // still owns the memory, so a failure here frees it once; after the release, a failure in making
  // the matrix frees it through `owner`.
  py::capsule owner(table.get(), [](void* held) { delete static_cast<api::Table*>(held); });
  table.release();
  const auto size = static_cast<py::ssize_t>(sizeof(double));
  // Strides are in bytes: the next sample is 8 away, the next gene 8 * samples. With 3 samples,
  // matrix[1, 2] lies at byte 8 + 48 = 56, which is values[7].
  py::array_t<double> matrix({samples, genes}, {size, size * samples}, values, owner);
  return py::make_tuple(matrix, labels);
}

}  // namespace
}  // namespace geneclust_python

// The name must match the extension's file name, since Python looks up the init function by it.
PYBIND11_MODULE(_geneclust, m) {
  using namespace geneclust_python;
  m.doc() = "The compiled core of geneclust: the programs' libraries on numpy arrays.";
  m.attr("version") = common::version;
  m.attr("single_class_note") = common::single_class_note;

  // Refusals carry the programs' words; bad data and bad settings are a ValueError.
  py::register_exception_translator([](std::exception_ptr thrown) {
    // Only common::Failure is caught. Anything else passes out of this translator to pybind11's
    // others, which turn std::bad_alloc into a MemoryError, for example.
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const common::Failure& failure) {
      // The detail is preferred and what() stands in when it is empty. The reference keeps the
      // temporary string alive through the switch, and PyErr_SetString copies it.
      const std::string& text =
          failure.detail().empty() ? std::string(failure.what()) : failure.detail();
      switch (failure.fault()) {
        case common::Fault::allocation:
          PyErr_SetString(PyExc_MemoryError, text.c_str());
          return;
        case common::Fault::output_file:
          PyErr_SetString(PyExc_OSError, text.c_str());
          return;
        // A fault without a case of its own, including one added later, becomes a ValueError.
        default:
          PyErr_SetString(PyExc_ValueError, text.c_str());
          return;
      }
    }
  });

  m.def("default_threads", &common::default_thread_count,
        "The programs' thread count: OMP_NUM_THREADS, else the CPUs of the affinity mask.");
  // py::arg names go to the C++ parameters by position, so reordering a function's parameters
  // means reordering its list here.
  m.def("read_table", &read_table, py::arg("path"), py::arg("threads"));
  m.def("select_genes", &select_genes, py::arg("x"), py::arg("classes"), py::arg("count"),
        py::arg("threshold"), py::arg("threads"), py::arg("names") = std::vector<std::string>());
  m.def("select_genes_blocks", &select_genes_blocks, py::arg("samples"), py::arg("genes"),
        py::arg("source"), py::arg("classes"), py::arg("count"), py::arg("threshold"),
        py::arg("threads"), py::arg("names") = std::vector<std::string>());
  m.def("features", &features, py::arg("x"), py::arg("selection"), py::arg("threads"));
  m.def("leave_one_out", &leave_one_out, py::arg("x"), py::arg("classes"), py::arg("count"),
        py::arg("threads"));
  m.def("vote", &vote, py::arg("training"), py::arg("classes"), py::arg("count"),
        py::arg("queries"), py::arg("threads"));
  m.def("assign_folds", &assign_folds, py::arg("classes"), py::arg("count"), py::arg("folds"),
        py::arg("seed"));
  // Left at their defaults, the trailing arguments mean one repeat, no permutations and an empty
  // list of thresholds.
  m.def("cross_validate", &cross_validate, py::arg("x"), py::arg("classes"), py::arg("count"),
        py::arg("threshold"), py::arg("folds"), py::arg("seed"), py::arg("threads"),
        py::arg("names") = std::vector<std::string>(), py::arg("repeats") = 1,
        py::arg("permutations") = 0, py::arg("thresholds") = std::vector<double>(),
        py::arg("inner_folds") = 5);
}
