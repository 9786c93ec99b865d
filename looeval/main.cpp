// looeval: leave-one-out K-nearest-neighbour accuracy of a sample table.
int main() { return 0; }
