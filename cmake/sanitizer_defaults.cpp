// Sanitizer defaults for the instrumented build: leaks are reported.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1";
}

// The suppression list names third-party libraries only, never the program's code:
// SDL's D-Bus connection (opened with the joystick subsystem) keeps allocations past
// its shutdown.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
