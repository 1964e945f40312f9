/*
 * Implements the RadioFixture helpers. StartRadio runs the virtual radio as a child process with
 * the fixture's log and dump files. WriteSettings builds setting.ini from default [setup] keys
 * plus the test's overrides. The frame queries hand the fixture's logFile to the matching free
 * functions. TearDown turns protocol faults into failures and prints the log. StartRadio must come
 * before the one-argument WriteSettings, or COM1 gets an empty path.
 */
#include "radio/radio_fixture.h"

#include "support/radio_settings.h"
#include "support/temp_dir.h"

#include <iostream>

void RadioFixture::StartRadio(std::vector<std::string> args)
{
    // The log and dump options are put in front, so the caller's args come after them.
    args.insert(args.begin(), { "--log", logFile, "--dump", dumpFile });
    radio = std::make_unique<RadioSimProcess>(args);
    ASSERT_FALSE(radio->path().empty()) << "the virtual radio did not start";
}

void RadioFixture::WriteSettings(
    const std::map<std::string, std::string>& setup, const std::map<int, std::string>& ports)
{
    // Each key in setup replaces its default one by one; defaults that are not named stay, so
    // searchcom stays 0 unless a test sets it.
    std::map<std::string, std::string> keys { { "com", "1" }, { "searchcom", "0" },
        { "communication", "VLMPROG" }, { "password", "1" } };
    for (const auto& [k, v] : setup)
        keys[k] = v;
    WriteRadioSettings(ini, keys, "data0=00400052\nFreq0=400-520MHz\n", ports, dir.path());
}

void RadioFixture::WriteSettings(const std::map<std::string, std::string>& setup)
{
    // With no radio started, COM1 is written with an empty path.
    WriteSettings(setup, { { 1, radio ? radio->path() : std::string() } });
}

std::vector<LoggedFrame> RadioFixture::Frames() const
{
    return ReadFrameLog(logFile);
}

std::vector<WireFrame> RadioFixture::PcFrames() const
{
    return ::PcFrames(logFile);
}

std::vector<WireFrame> RadioFixture::PcFramesStartingWith(unsigned char first) const
{
    return ::PcFramesStartingWith(logFile, first);
}

int RadioFixture::CountPcFrames(const WireFrame& frame) const
{
    return ::CountPcFrames(logFile, frame);
}

int RadioFixture::WaitForPcFrames(const WireFrame& frame, int count) const
{
    // The wait is capped at 2000 ms.
    return ::WaitForPcFrames(logFile, frame, count, 2000);
}

void RadioFixture::WaitIdle() const
{
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->WaitIdle(logFile)) << "the radio gave no idle mark";
}

std::vector<Said> RadioFixture::Conversation() const
{
    return Dialogue(logFile);
}

void RadioFixture::TearDown()
{
    // Tests that send malformed frames on purpose set faultsOnPurpose to skip this check.
    if (!faultsOnPurpose) {
        for (const LoggedFrame& f : ProtocolFaults(logFile))
            ADD_FAILURE() << "the radio found a frame of the PC at fault: " << f.note;
    }
    // What the radio saw is what explains a failure.
    if (HasFailure())
        std::cout << "The radio's log:\n" << TempDir::ReadFile(logFile);
}

std::vector<unsigned char> RadioFixture::StopAndReadMemory()
{
    if (radio)
        radio->Stop();
    const std::string bytes = TempDir::ReadFile(dumpFile);
    // A complete dump is 4144 bytes; dropping the first 48 leaves the 4096 bytes of memory. A dump
    // of any other size gives an empty vector.
    if (bytes.size() != 4144)
        return {};
    return std::vector<unsigned char>(bytes.begin() + 48, bytes.end());
}

const std::vector<unsigned char>& DefaultRadioMemory()
{
    // Built on the first call and kept for every later call; a fresh dump of the wrong size gives
    // an empty vector.
    static const std::vector<unsigned char> memory = [] {
        const std::string& bytes = FreshRadioDump();
        return bytes.size() == 4144 ? std::vector<unsigned char>(bytes.begin() + 48, bytes.end())
                                    : std::vector<unsigned char>();
    }();
    return memory;
}
