#pragma once
// What the clone protocol needs of its link to the radio: open a port by
// number (or, for the port search, a device by path), write after a short
// delay, read against a millisecond time-out, close. SerialLink is the real
// one; a link in virtual time (the protocol fuzzer's) runs the same protocol
// code without waiting for real. One thread at a time uses an instance.

#include <string>

class RadioLink
{
public:
    virtual ~RadioLink() = default;

    // Opens port at the given baud rate: 1 when opened, 0 when it cannot be.
    // Call only on a closed link.
    virtual int Open(int port, int baud) = 0;
    // Opens a device by its path, as Open does a port; a link that has no
    // devices but its numbered ports opens none.
    virtual int OpenDevice(const std::string& /*device*/, int /*baud*/) { return 0; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Waits delay ms, then writes; returns the number of bytes written.
    virtual int Write(const unsigned char* buffer, int count, int delay) = 0;
    // Collects count bytes in order within timeoutMs; with 0 exactly one
    // attempt is made. Returns the number of bytes read.
    virtual int Read(unsigned char* buffer, int count, int timeoutMs) = 0;

    int WriteByte(unsigned char byte, int delay) { return Write(&byte, 1, delay); }
    // One byte as 0..255, or -1 when none arrived in time.
    int ReadByte(int timeoutMs)
    {
        unsigned char byte = 0;
        return Read(&byte, 1, timeoutMs) == 1 ? byte : -1;
    }
};
