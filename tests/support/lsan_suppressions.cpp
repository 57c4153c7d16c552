// Leaks the sanitizer build would report in system libraries, not in our
// code: fontconfig keeps its font caches for the life of the process, and
// OpenSSL (under libpq, when a PostgreSQL connection is made on a thread of
// its own) keeps the state it sets up once per process and per thread, of
// which the leak checker sometimes sees a part before OpenSSL's own clean-up
// at exit. The leak checker asks for this list itself; other builds never
// call it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libcrypto.so\n";
}
