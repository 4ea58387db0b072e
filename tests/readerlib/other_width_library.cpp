// A reader library built for the other width than the tests (32 bits beside
// 64-bit tests, 64 beside 32): the loader refuses it, whatever it exports.
extern "C" int MF_Getsnr() { return 0; }
