// Leaks the sanitizer build would report in system libraries, not in our
// code: fontconfig keeps its font caches for the life of the process. The
// leak checker asks for this list itself; other builds never call it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
