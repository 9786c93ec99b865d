# Makes data/leukaemia.rda from the repository's example table, read by the programs' own reader
# so that every value is the double the programs compute with (R's own number parser rounds
# some 17-digit values differently). Run from the repository root with the package installed:
#   Rscript r/data-raw/leukaemia.R
library(geneclust)
table <- read_sample_table("examples/all_leukaemia_b_vs_t_top2000.txt")
stopifnot(table$classes == 2L, all(table$y %in% 1:2))
leukaemia <- list(x = table$x, y = factor(c("B", "T")[table$y], levels = c("B", "T")))
save(leukaemia, file = "r/data/leukaemia.rda", compress = "xz")
