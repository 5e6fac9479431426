// Compiled into the programs that draw plots, in leak-checked builds only.
// Cairo's font lookup through fontconfig keeps a font pattern it never
// frees (a bare program that shows one line of text with Cairo 1.16 leaks
// it too, after cairo_debug_reset_static_data); the leak checker is told
// to leave fontconfig's allocations alone.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the leak checker looks this name up
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
