// The sanitizers' hooks for this test program; unused in builds without them.
// fontconfig keeps its configuration and font caches for the life of the
// process, and pango never frees them; pango starts fontconfig on a thread of
// its own, synchronised in ways the thread checker cannot see in a library
// built without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() { return "race:libfontconfig.so\n"; }
