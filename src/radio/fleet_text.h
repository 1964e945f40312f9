#pragma once
// What happened to a radio of a fleet write, in the words of the active
// language file: the same sentence on the command line and in the window.
// Qt-free; any thread.

#include "radio/fleet_writer.h"

#include <string>

// The outcome of radio, after "radio N [identification]: ": written (with its
// time and PTT-ID), or what went wrong and what the radio holds now.
// pttIdFrom is the first radio's code, named when the codes ran out. A port
// that could not be opened (PortUnusable) is the caller's to describe: it
// knows how it names ports.
std::string FleetOutcomeText(const FleetRadio& radio, const std::string& pttIdFrom);

// One line for a radio that ended: "<port>: radio N [identification]: " and
// its outcome; a port that failed before any radio answered has only the
// port and the outcome. port is how the caller names the port.
std::string FleetResultLine(const FleetRadio& radio, const std::string& port, const std::string& pttIdFrom);

// "radio N", the words that name a numbered radio.
std::string FleetRadioName(int number);
