// A library that one faulty reader library needs, built where no search for
// it looks: the reader library is there, but cannot be loaded without it.

#if defined(_WIN32)
#define DEPENDENCY_API extern "C" __declspec(dllexport)
#else
#define DEPENDENCY_API extern "C" __attribute__((visibility("default")))
#endif

DEPENDENCY_API int FaultyReaderDependency() { return 0; }
