library(testthat)
library(geneclust)

test_check("geneclust")
