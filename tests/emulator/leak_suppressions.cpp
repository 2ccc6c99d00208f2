// The leak checker's hook for this test program: fontconfig keeps its
// configuration and font caches for the life of the process, and pango never
// frees them. Unused in builds without the leak checker.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
