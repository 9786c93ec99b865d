// numpy arrays in and out of the in-memory interface: a float64 matrix is read where it lies,
// results are handed back as arrays.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "api/geneclust_api.hpp"

namespace geneclust_python {

namespace py = pybind11;

// A 2-D float64 array, aligned, of any strides that are whole elements (the Python layer
// converts anything else), as a borrowed matrix. Raises TypeError otherwise.
api::Matrix matrix_of(const py::array& x, const char* name);

// Class numbers 0 .. count - 1 as a C-contiguous int32 array (converted when they are not).
using ClassArray = py::array_t<int, py::array::c_style | py::array::forcecast>;
// `names` (the classes' names, for warnings; may be empty) is borrowed.
api::Classes classes_of(const ClassArray& classes, int count,
                        const std::vector<std::string>& names = {});

template <class T>
py::array_t<T> array_of(const std::vector<T>& values) {
  py::array_t<T> out(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// A samples x count matrix from `values` held column by column (values[c * samples + s]), as
// float64.
template <class T>
py::array_t<double> columns_array(const std::vector<T>& values, int samples, int count) {
  py::array_t<double, py::array::f_style> out(
      {static_cast<py::ssize_t>(samples), static_cast<py::ssize_t>(count)});
  std::copy(values.begin(), values.end(), out.mutable_data());
  return out;
}

// A selection as a dict of arrays: "relevance", "ranking", "cluster_leader",
// "cluster_relevance", "member_offset" (cluster c's members are entries member_offset[c] ..
// member_offset[c + 1] - 1 of "member_gene", "member_sign" and "member_degree"), "means"
// (samples x clusters), "gene_mean" and "gene_deviation".
py::dict selection_dict(const api::Selection& selection);

// The same arrays (relevance, means and degrees unread) back as what features() applies.
api::FeatureModel feature_model_of(const py::dict& selection);

}  // namespace geneclust_python
