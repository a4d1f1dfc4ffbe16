// The leak sanitizer's suppressions for the tool's sanitized build: libx265 keeps a
// block of each encoder it opens after x265_encoder_close (a plain open, encode and close
// through libavcodec shows it too), which no caller can free. Only that library's
// allocations are excused; every leak of ours still fails the run.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libx265.so\n";
}
