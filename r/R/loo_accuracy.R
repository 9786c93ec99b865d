loo_accuracy <- function(x, y, threads = NULL, assay = 1L) {
  input <- expression_input(x, y, assay)
  .Call(geneclust_loo, input$values, input$labels, length(input$classes),
        thread_argument(threads))
}
