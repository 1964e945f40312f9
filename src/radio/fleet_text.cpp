/*
 * Builds the sentence shown for one fleet radio from language-file strings, each with an English
 * fallback and its values filled in by LangText. FleetResultLine puts the port, the radio name and
 * the identification in front of it. FleetOutcomeText picks the sentence by outcome, adds the
 * port-gone note where a pulled cable could explain the failure, and adds the PTT-ID where one was
 * assigned. Seconds formats durations to one decimal, as the log does.
 */
#include "radio/fleet_text.h"

#include "radio/fleet_log.h"
#include "settings/lang_text.h"

#include <cstdio>

namespace {
std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}
}

std::string FleetRadioName(int number)
{
    return LangText("IDS_CLI_FLEET_RADIO", "radio %d", { number });
}

std::string FleetOutcomeText(const FleetRadio& r, const std::string& pttIdFrom)
{
    std::string text;
    std::string gone;
    // The note is built once, but only NoRadio, NoIdentification, WriteFailed and VerifyFailed
    // append it.
    if (r.gone)
        gone.append(" ").append(LangText("IDS_CLI_PORT_GONE", "(the port went away: was the cable pulled?)"));
    switch (r.outcome) {
    case FleetOutcome::Written:
        text = r.verified ? LangText(
                   "IDS_CLI_FLEET_VERIFIED", "written and read back the same in %s s", { Seconds(r.seconds) })
                          : LangText("IDS_CLI_FLEET_WRITTEN", "written in %s s", { Seconds(r.seconds) });
        // Written returns here, so the common tail below cannot add the PTT-ID a second time.
        if (!r.pttId.empty())
            text += LangText("IDS_CLI_FLEET_PTT", ", PTT-ID %s", { r.pttId });
        return text;
    case FleetOutcome::PortUnusable:
        // Returns empty text: the caller describes an unusable port. FleetResultLine then ends
        // with just "<port>: ".
        return text;
    case FleetOutcome::NoRadio:
        text = LangText("IDS_CLI_FLEET_NO_RADIO", "no radio answered") + gone;
        break;
    case FleetOutcome::NoIdentification:
        text = LangText("IDS_CLI_FLEET_NO_IDENT", "the radio answered but sent no identification") + gone;
        break;
    case FleetOutcome::TypeError:
        text = LangText("IDS_CLI_TYPE_ERROR",
            "the radio's identification was incomplete: not a radio this program knows");
        break;
    case FleetOutcome::Streaming:
        text = LangText("IDS_CLI_FLEET_STREAMING",
            "the port keeps sending data, so another device may be connected to it");
        break;
    case FleetOutcome::WriteFailed:
        text = LangText("IDS_CLI_FLEET_WRITE_FAILED",
                   "writing failed at %d%%: a block was not acknowledged, the radio holds only the blocks "
                   "before it",
                   { r.progress })
            + gone;
        break;
    case FleetOutcome::Cancelled:
        // An unnumbered record is a Connect cancelled before any radio answered. A numbered one
        // was stopped during the write, and progress is the job's percentage at that moment.
        text = r.number > 0
            ? LangText("IDS_CLI_FLEET_INCOMPLETE",
                "incomplete: stopped at %d%%, the radio holds only the blocks written so far", { r.progress })
            : LangText("IDS_CLI_FLEET_STOPPED_BEFORE", "stopped before a radio answered");
        break;
    case FleetOutcome::NotVerified:
        text = LangText("IDS_CLI_FLEET_NOT_VERIFIED", "written; reading it back was stopped");
        break;
    case FleetOutcome::VerifyFailed:
        text = LangText("IDS_CLI_FLEET_VERIFY_FAILED", "written, but reading it back failed") + gone;
        break;
    case FleetOutcome::VerifyDiffers:
        text = LangText("IDS_CLI_FLEET_DIFFERS", "written, but %d byte(s) read back differ from the file",
            { r.differingBytes });
        break;
    case FleetOutcome::VerifyNotAllRead:
        text = LangText("IDS_CLI_FLEET_NOT_ALL_READ",
            "written; %d block(s) could not be read back, the rest is the same", { r.unreadBlocks });
        break;
    case FleetOutcome::NoCodeLeft:
        // Returns at once: pttId was never set for this radio, so only the starting code can be
        // named.
        return LangText("IDS_CLI_FLEET_NO_CODE",
            "not written: counted up from %s, the PTT-ID codes no longer fit into 15 characters",
            { pttIdFrom });
    }
    // The tail for failures of a numbered radio. For example, a VerifyDiffers radio with code
    // "1005" ends "..., PTT-ID 1005". Unnumbered records never carry a code.
    if (r.number > 0 && !r.pttId.empty())
        text += LangText("IDS_CLI_FLEET_PTT", ", PTT-ID %s", { r.pttId });
    return text;
}

std::string FleetResultLine(const FleetRadio& radio, const std::string& port, const std::string& pttIdFrom)
{
    std::string line = port + ": ";
    // Numbered radio 2 on "COM3" gives "COM3: radio 2 [..]: " followed by the outcome. An
    // unnumbered record gives "COM3: no radio answered".
    if (radio.number > 0)
        line += FleetRadioName(radio.number);
    if (radio.identified)
        line.append(" [").append(FleetIdentificationText(radio)).append("]");
    if (radio.number > 0)
        line += ": ";
    return line + FleetOutcomeText(radio, pttIdFrom);
}
