// A module the tests load for real: one export.
extern "C" __attribute__((visibility("default"))) int quillon_test_answer() { return 42; }
