// Sanitizer defaults for the instrumented build. Animation chains and font
// caches live until the process ends by design, so leak reports are noise.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
