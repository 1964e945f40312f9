#pragma once
// Millisecond time for protocol waits: a monotonic counter that wraps like a
// 32-bit tick count, and a sleep. TickClock is the same pair as a seam, so
// that code waiting on it can also run in virtual time (the protocol fuzzer).

#include <cstdint>

// Milliseconds since an arbitrary start, from the monotonic clock, modulo 2^32.
std::uint32_t GetTickCount();

void Sleep(unsigned milliseconds);

class TickClock
{
public:
    virtual ~TickClock() = default;
    // Milliseconds, wrapping like GetTickCount; compare by unsigned difference.
    virtual std::uint32_t Now() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
};

// GetTickCount and Sleep behind the seam; one instance, safe from any thread.
TickClock& SystemTickClock();
