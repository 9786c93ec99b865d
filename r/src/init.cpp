// The package's entry points, registered with R so that only these can be called.
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

extern "C" {
SEXP geneclust_read_table(SEXP path, SEXP threads);
SEXP geneclust_select(SEXP values, SEXP labels, SEXP classes, SEXP threshold, SEXP threads);
SEXP geneclust_loo(SEXP values, SEXP labels, SEXP classes, SEXP threads);
SEXP geneclust_cv(SEXP values, SEXP labels, SEXP classes, SEXP folds, SEXP seed, SEXP threshold,
                  SEXP threads, SEXP repeats, SEXP permutations, SEXP thresholds, SEXP inner_folds);

// The number in each row is the argument count that R checks a .Call against, so it must change
// together with the declaration above. The null row marks the end of the table.
static const R_CallMethodDef call_methods[] = {
    {"geneclust_read_table", reinterpret_cast<DL_FUNC>(&geneclust_read_table), 2},
    {"geneclust_select", reinterpret_cast<DL_FUNC>(&geneclust_select), 5},
    {"geneclust_loo", reinterpret_cast<DL_FUNC>(&geneclust_loo), 4},
    {"geneclust_cv", reinterpret_cast<DL_FUNC>(&geneclust_cv), 11},
    {nullptr, nullptr, 0}};

// R finds this function by its name, R_init_ and the library's name, when it loads the library.
void R_init_geneclust(DllInfo* info) {
  R_registerRoutines(info, nullptr, call_methods, nullptr, nullptr);
  R_useDynamicSymbols(info, FALSE);
  // With this set, .Call takes the registered symbol objects and no longer a name given as a
  // string.
  R_forceSymbols(info, TRUE);
}
}
