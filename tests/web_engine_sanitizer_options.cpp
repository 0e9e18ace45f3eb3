// Sanitizer defaults of the suites that start the web engine: its own library pairs sized
// and unsized deletes and keeps allocations until exit, which is none of the program's code.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}
