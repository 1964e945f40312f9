/*
 * Writes one radio image to many radios, one thread per port. Each thread either tries its port
 * once (RunOnce) or serves radio after radio as they are plugged in and removed (RunEach). Threads
 * share results, the write count and the PTT-ID code pool under m_mutex, and see the m_stop and
 * m_finish flags set by Stop and Finish. Each port publishes its phase, progress and counts in
 * atomics that Status reads from another thread, and TakeResults drains the finished records. The
 * destructor runs Stop and then Join, so no thread outlives the writer.
 */
#include "radio/fleet_writer.h"

#include "model/symbol_code.h"
#include "platform/clock.h"
#include "radio/clone_protocol.h"
#include "radio/serial_link.h"
#include "radio/transfer_job.h"
#include "radio/transfer_worker.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// The baud rate at which every fleet port is opened.
constexpr int kBaud = 9600;
// Waits are slept in slices this long, so Stop and Finish end them soon.
constexpr int kSliceMs = 50;

// A steady clock, used only for durations. endedAt uses wall-clock time instead.
double SecondsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

struct FleetWriter::Port
{
    // The COM number passed to Open and DevicePath.
    int number = 0;
    std::string device;
    std::unique_ptr<SerialLink> link;
    // Shared with the transfer code; cancel is set by Stop.
    TransferJob job;
    // The port's thread writes these and Status reads them from any thread. The phase is stored as
    // an int so it can be atomic.
    std::atomic<int> phase { static_cast<int>(FleetPhase::Starting) };
    std::atomic<int> written { 0 };
    std::atomic<int> failed { 0 };
    // The number of the radio being handled now, 0 when there is none.
    std::atomic<int> radio { 0 };
    // Set last in the thread, after Close and Finished, so Running turns false only when the
    // port's work is over.
    std::atomic<bool> done { false };
    std::thread thread;

    void SetPhase(FleetPhase p) { phase = static_cast<int>(p); }
};

FleetWriter::FleetWriter(FleetOptions options, LinkFactory makeLink)
    : m_options(std::move(options))
    , m_makeLink(std::move(makeLink))
{
}

FleetWriter::~FleetWriter()
{
    Stop();
    Join();
}

// Every Port is created before any thread starts, so m_ports does not grow while threads run. Each
// Port lives behind a unique_ptr, so p and job.port stay valid.
void FleetWriter::Start(const std::vector<int>& ports)
{
    for (const int number : ports) {
        auto port = std::make_unique<Port>();
        port->number = number;
        port->link = m_makeLink();
        port->device = port->link->DevicePath(number);
        port->job.port = port->link.get();
        port->job.settingsPath = m_options.settingsPath;
        m_ports.push_back(std::move(port));
    }
    for (auto& port : m_ports) {
        Port* p = port.get();
        p->thread = std::thread([this, p] {
            if (m_options.mode == FleetMode::Each)
                RunEach(*p);
            else
                RunOnce(*p);
            // This cleanup runs on every exit path of RunEach and RunOnce, including cancellation.
            p->link->Close();
            p->radio = 0;
            p->SetPhase(FleetPhase::Finished);
            p->done = true;
        });
    }
}

void FleetWriter::Stop()
{
    // Setting each job's cancel flag makes a transfer under way stop, not only the waits between
    // radios.
    m_stop = 1;
    for (auto& port : m_ports)
        port->job.cancel = 1;
}

// Unlike Stop, this sets no job's cancel flag, so a transfer already under way is not cancelled by
// it.
void FleetWriter::Finish()
{
    m_finish = 1;
}

bool FleetWriter::Running() const
{
    return std::any_of(m_ports.begin(), m_ports.end(), [](const auto& port) { return !port->done.load(); });
}

void FleetWriter::Join()
{
    for (auto& port : m_ports)
        if (port->thread.joinable())
            port->thread.join();
}

std::vector<FleetPortStatus> FleetWriter::Status() const
{
    std::vector<FleetPortStatus> status;
    for (const auto& port : m_ports) {
        FleetPortStatus s;
        s.port = port->number;
        s.device = port->device;
        s.phase = static_cast<FleetPhase>(port->phase.load());
        s.progress = port->job.progress;
        s.written = port->written;
        s.failed = port->failed;
        s.radio = port->radio;
        status.push_back(s);
    }
    return status;
}

std::vector<FleetRadio> FleetWriter::TakeResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<FleetRadio> results;
    // The swap leaves m_results empty, so each record is returned once.
    results.swap(m_results);
    return results;
}

bool FleetWriter::Pause(int ms) const
{
    // Ending is checked before each slice and once after the last, so Pause returns false once it
    // holds. For example, 120 ms sleeps 50, 50 and 20.
    for (int slept = 0; slept < ms; slept += kSliceMs) {
        if (Ending())
            return false;
        Sleep(static_cast<unsigned>(std::min(kSliceMs, ms - slept)));
    }
    return !Ending();
}

FleetRadio FleetWriter::NewRecord(const Port& port) const
{
    FleetRadio radio;
    radio.port = port.number;
    radio.device = port.device;
    return radio;
}

void FleetWriter::Report(Port& port, FleetRadio radio)
{
    // Wall-clock seconds, which FleetLogLine prints in local time.
    radio.endedAt = static_cast<std::int64_t>(std::time(nullptr));
    if (IsFleetSuccess(radio.outcome))
        ++port.written;
    else
        ++port.failed;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back(std::move(radio));
}

FleetWriter::Slot FleetWriter::Claim()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot slot;
    // A count of 0 or less means no limit. Otherwise, with count 5 and 5 claims still held,
    // nothing is granted until a failed radio releases one.
    if (m_options.count > 0 && m_claimed >= m_options.count)
        return slot;
    slot.granted = true;
    ++m_claimed;
    // The lowest code a failed radio gave back first, so the written radios
    // carry codes without gaps.
    if (!m_freeCodes.empty()) {
        slot.code = *m_freeCodes.begin();
        m_freeCodes.erase(m_freeCodes.begin());
    } else {
        slot.code = m_nextCode++;
    }
    return slot;
}

void FleetWriter::Release(const Slot& slot, bool written)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A written radio keeps its claim and code. Reaching count sets m_finish.
    if (written) {
        ++m_written;
        if (m_options.count > 0 && m_written >= m_options.count)
            m_finish = 1;
        return;
    }
    // A failed radio gives back its claim and code. For example, codes 0, 1 and 2 are claimed and
    // the radio with code 1 fails: the next Claim gets 1 again.
    --m_claimed;
    m_freeCodes.insert(slot.code);
}

void FleetWriter::RunOnce(Port& port)
{
    SerialLink& link = *port.link;
    if (!link.Open(port.number, kBaud)) {
        FleetRadio radio = NewRecord(port);
        radio.outcome = FleetOutcome::PortUnusable;
        radio.openError = link.LastOpenError();
        radio.openErrno = link.LastOpenErrno();
        Report(port, std::move(radio));
        return;
    }
    CloneProtocol protocol(link, m_options.settingsPath);
    // The search is off so a fleet thread tries only its own port, never one that another thread
    // uses.
    protocol.SetPortSearch(false);
    CloneProtocol::ConnectHooks hooks;
    hooks.cancelled = [this] { return Stopping(); };
    const double startedAt = SecondsNow();
    const CloneProtocol::ConnectOutcome outcome = protocol.Connect(hooks);
    if (outcome == CloneProtocol::ConnectOutcome::Connected) {
        WriteRadio(port, protocol, startedAt);
        return;
    }
    FleetRadio radio = NewRecord(port);
    radio.gone = link.IsGone();
    switch (outcome) {
    case CloneProtocol::ConnectOutcome::PortError:
        // An acknowledged handshake means a radio was there but sent no identification. Silence
        // means no radio.
        radio.outcome
            = protocol.HandshakeAcknowledged() ? FleetOutcome::NoIdentification : FleetOutcome::NoRadio;
        break;
    case CloneProtocol::ConnectOutcome::TypeError:
        radio.outcome = FleetOutcome::TypeError;
        break;
    case CloneProtocol::ConnectOutcome::Streaming:
        radio.outcome = FleetOutcome::Streaming;
        break;
    case CloneProtocol::ConnectOutcome::Cancelled:
    // Connected cannot reach this point, because it returned above. It is listed so the switch
    // covers every value.
    case CloneProtocol::ConnectOutcome::Connected:
        radio.outcome = FleetOutcome::Cancelled;
        break;
    }
    // Only these two outcomes had a radio present, so only they get a number. NoRadio and
    // Streaming stay unnumbered and leave no log line.
    if (radio.outcome == FleetOutcome::NoIdentification || radio.outcome == FleetOutcome::TypeError)
        radio.number = m_nextNumber++;
    Report(port, std::move(radio));
}

void FleetWriter::RunEach(Port& port)
{
    SerialLink& link = *port.link;
    CloneProtocol protocol(link, m_options.settingsPath);
    protocol.SetPortSearch(false);
    CloneProtocol::ConnectHooks hooks;
    hooks.cancelled = [this] { return Ending(); };
    while (!Ending()) {
        // The link stays open from radio to radio. It is reopened only after it was closed, as
        // when the device went away.
        if (!link.IsOpen() && !link.Open(port.number, kBaud)) {
            const SerialOpenError error = link.LastOpenError();
            // A radio with a port of its own is not plugged in yet, or another
            // program still holds the device: both may change.
            if (error == SerialOpenError::NotFound || error == SerialOpenError::Busy) {
                port.SetPhase(FleetPhase::WaitingForDevice);
                // Pause's result is not used, because the loop condition checks Ending again.
                Pause(kDevicePollMs);
                continue;
            }
            FleetRadio radio = NewRecord(port);
            radio.outcome = FleetOutcome::PortUnusable;
            radio.openError = error;
            radio.openErrno = link.LastOpenErrno();
            Report(port, std::move(radio));
            return;
        }
        port.SetPhase(FleetPhase::WaitingForRadio);
        const double startedAt = SecondsNow();
        const CloneProtocol::ConnectOutcome outcome = protocol.Connect(hooks);
        FleetOutcome failure = FleetOutcome::NoRadio;
        switch (outcome) {
        case CloneProtocol::ConnectOutcome::Cancelled:
            // A cancelled connect ends the thread without a record.
            return;
        case CloneProtocol::ConnectOutcome::Connected:
            // False means no slot was granted, because the count is taken by radios still being
            // written.
            if (!WriteRadio(port, protocol, startedAt)) {
                // The count is reached by radios still being written: this
                // one waits whether one of them fails.
                protocol.SendEndCommand();
                Pause(kRemovalPollMs);
                continue;
            }
            WaitForRemoval(port, protocol);
            continue;
        case CloneProtocol::ConnectOutcome::Streaming: {
            FleetRadio radio = NewRecord(port);
            radio.outcome = FleetOutcome::Streaming;
            Report(port, std::move(radio));
            return;
        }
        case CloneProtocol::ConnectOutcome::TypeError:
            failure = FleetOutcome::TypeError;
            break;
        case CloneProtocol::ConnectOutcome::PortError:
            if (link.IsGone()) {
                // The device went away; it is opened by its path again when it is back.
                link.Close();
                continue;
            }
            // Silence is not reported: the loop connects again until a radio answers.
            if (!protocol.HandshakeAcknowledged())
                continue; // no radio yet: wait on quietly
            failure = FleetOutcome::NoIdentification;
            break;
        }
        FleetRadio radio = NewRecord(port);
        // A failed radio still gets a number and a record, so it appears in the log.
        radio.number = m_nextNumber++;
        radio.outcome = failure;
        radio.seconds = SecondsNow() - startedAt;
        port.radio = radio.number;
        Report(port, std::move(radio));
        // Without this wait, the same radio would be connected and reported again at once.
        WaitForRemoval(port, protocol);
    }
}

bool FleetWriter::WriteRadio(Port& port, CloneProtocol& protocol, double startedAt)
{
    // The claim comes first, so a radio refused a slot gets no number and no record.
    const Slot slot = Claim();
    if (!slot.granted)
        return false;
    FleetRadio radio = NewRecord(port);
    radio.number = m_nextNumber++;
    radio.identified = true;
    std::copy(
        protocol.Identification().begin(), protocol.Identification().end(), radio.identification.begin());
    port.radio = radio.number;

    // A copy, so that the code of this radio does not change the image other ports write.
    RadioImage image = m_options.image;
    if (!m_options.pttIdFrom.empty()) {
        // The code for slot.code, counted from pttIdFrom. There is no value when it no longer
        // fits.
        const std::optional<std::string> code = CountPttCode(m_options.pttIdFrom, slot.code);
        if (!code) {
            // Every later radio would run out of codes as well.
            Release(slot, false);
            Finish();
            radio.outcome = FleetOutcome::NoCodeLeft;
            protocol.SendEndCommand();
            Report(port, std::move(radio));
            return true;
        }
        const PttCodeBytes bytes = PttCodeFromText(*code);
        // The code goes into this radio's copy at kTxStartCode.
        std::copy(bytes.begin(), bytes.end(), image.bytes.begin() + RadioImage::kTxStartCode);
        radio.pttId = *code;
    }

    port.SetPhase(FleetPhase::Writing);
    TransferJob& job = port.job;
    // The job is reused for every radio on the port, so its fields are reset before each transfer.
    job.isRead = 0;
    job.status = Idle;
    job.progress = 0;
    job.image = image.bytes.data();
    // Runs the write over the connection already made. Status and progress are read after it
    // returns.
    TransferConnected(job, protocol, SystemTickClock());
    radio.progress = job.progress;
    switch (job.status.load()) {
    case WriteDone:
        // The end command follows a finished write only. VerifyRadio then connects again for the
        // read-back.
        protocol.SendEndCommand();
        radio.outcome = FleetOutcome::Written;
        if (m_options.verify)
            VerifyRadio(port, protocol, image, radio);
        break;
    case WriteFailed:
        radio.outcome = FleetOutcome::WriteFailed;
        break;
    default:
        radio.outcome = FleetOutcome::Cancelled;
        break;
    }
    // Cleared because image is a local that ends with this call.
    job.image = nullptr;
    radio.gone = port.link->IsGone();
    radio.seconds = SecondsNow() - startedAt;
    // A radio written completely keeps its code even when the read-back
    // failed: the code is in it.
    Release(slot, radio.progress == 100 && radio.outcome != FleetOutcome::Cancelled);
    Report(port, std::move(radio));
    return true;
}

void FleetWriter::VerifyRadio(
    Port& port, CloneProtocol& protocol, const RadioImage& written, FleetRadio& radio)
{
    port.SetPhase(FleetPhase::Verifying);
    // The read starts from what was written, so the read password compares
    // equal and a block that cannot be read is told apart below.
    RadioImage readBack = written;
    TransferJob& job = port.job;
    job.isRead = 1;
    job.status = Idle;
    job.progress = 0;
    job.image = readBack.bytes.data();
    CloneProtocol::ConnectHooks hooks;
    hooks.cancelled = [this] { return Stopping(); };
    // A new connection is needed because the write session was ended with SendEndCommand.
    const CloneProtocol::ConnectOutcome connected = protocol.Connect(hooks);
    if (connected == CloneProtocol::ConnectOutcome::Connected)
        TransferConnected(job, protocol, SystemTickClock());
    const int status = job.status;
    job.image = nullptr;
    // Only a stop yields NotVerified: a cancelled connect, or job.cancel with the read unfinished.
    // Every other failure to finish the read is VerifyFailed.
    if (connected == CloneProtocol::ConnectOutcome::Cancelled
        || (connected == CloneProtocol::ConnectOutcome::Connected && status != ReadDone && job.cancel)) {
        radio.outcome = FleetOutcome::NotVerified;
        return;
    }
    if (status != ReadDone) {
        radio.outcome = FleetOutcome::VerifyFailed;
        return;
    }
    int differing = 0;
    // A block that could not be read keeps the written bytes, so it counts as equal here and is
    // reported through skippedBlocks. For example, 2 differing bytes give VerifyDiffers even when
    // blocks were also skipped.
    for (std::size_t i = 0; i < RadioImage::kClonedSize; ++i)
        differing += readBack.bytes[i] != written.bytes[i] ? 1 : 0;
    radio.differingBytes = differing;
    radio.unreadBlocks = static_cast<int>(job.skippedBlocks.size());
    if (differing > 0)
        radio.outcome = FleetOutcome::VerifyDiffers;
    else if (radio.unreadBlocks > 0)
        radio.outcome = FleetOutcome::VerifyNotAllRead;
    else
        radio.verified = true;
}

void FleetWriter::WaitForRemoval(Port& port, CloneProtocol& protocol)
{
    port.SetPhase(FleetPhase::WaitingForRemoval);
    SerialLink& link = *port.link;
    CloneProtocol::ConnectHooks hooks;
    hooks.cancelled = [this] { return Ending(); };
    int silent = 0;
    // The radio counts as removed after kSilentProbesForGone probes in a row with no handshake
    // acknowledged. Any answer starts the count again.
    while (silent < kSilentProbesForGone) {
        if (link.IsGone() || !link.IsOpen())
            break;
        if (!Pause(kRemovalPollMs))
            return;
        const CloneProtocol::ConnectOutcome outcome = protocol.Connect(hooks);
        if (outcome == CloneProtocol::ConnectOutcome::Cancelled)
            return;
        if (outcome == CloneProtocol::ConnectOutcome::Connected) {
            // Still there: its session is ended at once.
            protocol.SendEndCommand();
            silent = 0;
        } else if (protocol.HandshakeAcknowledged()) {
            silent = 0;
        } else {
            ++silent;
        }
    }
    // Gone with its device: opened by the same path again once one is back.
    if (link.IsGone())
        link.Close();
    // Cleared so Status no longer shows a radio on this port.
    port.radio = 0;
}
