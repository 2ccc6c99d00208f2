// Reports the sanitizers make about the font libraries, not about us:
// fontconfig keeps its configuration for the life of the process, pango
// starts fontconfig on a thread of its own, and glib's futex locks are
// invisible to the race detector. The runtimes ask for these by name.

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
  return "called_from_lib:libfontconfig.so.1\n"
         "race:libfontconfig.so.1\n"
         "race:libglib-2.0.so.0\n"
         "race:libgobject-2.0.so.0\n"
         "race:libpango-1.0.so.0\n"
         "race:libpangoft2-1.0.so.0\n"
         "race:libpangocairo-1.0.so.0\n"
         "race:libharfbuzz.so.0\n"
         "race:libcairo.so.2\n"
         "mutex:libpangoft2-1.0.so.0\n"
         "mutex:libfontconfig.so.1\n";
}
