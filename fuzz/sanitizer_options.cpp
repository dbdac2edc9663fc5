// The sanitizers' defaults for the libFuzzer targets: the first report of undefined behaviour
// stops the run (it is a finding like a crash), with its stack; leaks are findings too.
extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:allocator_may_return_null=1";
}
