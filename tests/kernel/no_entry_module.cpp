// A shared object that is not a device program: it has no entry point.
extern "C" int probe_not_an_entry() { return 0; }
