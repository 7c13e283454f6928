// Exits with 0 when the embedded greeting holds GREETING and a zero byte,
// and both arrays start at multiples of 64 bytes.
#include "assets.h"

#if defined(_M_X64)
extern "C" __declspec(dllimport) void __stdcall ExitProcess(unsigned);
#endif

static unsigned check()
{
    static const char expected[] = GREETING;
    unsigned failures = _greeting_txt_length != sizeof expected - 1 || _greeting_txt[_greeting_txt_length] != 0;
    for (unsigned long long i = 0; i < _greeting_txt_length && i < sizeof expected; ++i)
        failures += _greeting_txt[i] != static_cast<unsigned char>(expected[i]);
    failures += reinterpret_cast<unsigned long long>(_greeting_txt) % 64 != 0;
    failures += reinterpret_cast<unsigned long long>(_icon_png) % 64 != 0;
    return failures;
}

extern "C" unsigned start()
{
#if defined(_M_X64)
    ExitProcess(check());
#endif
    return check();
}
