/*
 * Performs one radio read or write on a worker thread and reports everything through the shared
 * TransferJob. TransferWorker connects through CloneProtocol with hooks that publish the port
 * search into the job, then turns each failed connect into a final status. Once connected, it
 * hands off to TransferConnected, which reads or writes block by block. Cancel is polled after
 * every block and during the pause after a write. A cancel, or a cancelled connect, returns
 * without a final status, leaving the last Reading, Writing or SearchingPort value in place.
 */
#include "radio/transfer_worker.h"

#include "platform/clock.h"
#include "radio/clone_protocol.h"
#include "radio/transfer_job.h"

#include <algorithm>
#include <cstring>

namespace {

// Sleeping 1000 ms in 50 ms slices means 20 sleeps, with cancel checked before each one.
constexpr int kSettleAfterWriteMs = 1000;
// The pause after the last written block is slept in slices so that a cancel
// still ends the worker within one short wait.
constexpr int kCancelSliceMs = 50;

void ReadRadio(TransferJob& job, CloneProtocol& protocol)
{
    // The six bytes the radio reports are compared with the password already in the image at
    // kPasswordOffset. On a mismatch no block is read and the image is untouched.
    if (protocol.PasswordCheckEnabled()) {
        unsigned char password[6];
        if (!protocol.QueryPassword(password)) {
            job.status = ReadFailed;
            return;
        }
        if (std::memcmp(password, job.image + CloneProtocol::kPasswordOffset, 6) != 0) {
            job.status = PasswordError;
            return;
        }
    }
    // Block numbers start at 1, so the address is kBlockSize * (block - 1): block 1 is address 0.
    // ProgressPercent receives the count of blocks done.
    for (int block = 1; block <= CloneProtocol::kTransferBlocks; ++block) {
        const int address = CloneProtocol::kBlockSize * (block - 1);
        const CloneProtocol::BlockResult result = protocol.ReadBlock(address, job.image);
        if (result == CloneProtocol::BlockResult::Short) {
            job.status = ReadFailed;
            return;
        }
        // A skipped block moves neither progress nor status. Its address is recorded, and its
        // image bytes keep their previous values.
        if (result == CloneProtocol::BlockResult::Stored) {
            job.progress = CloneProtocol::ProgressPercent(block);
            job.status = Reading;
        } else {
            job.skippedBlocks.push_back(address);
        }
        // Returning here skips the ReadDone below.
        if (job.cancel)
            return;
    }
    job.status = ReadDone;
}

void WriteRadio(TransferJob& job, CloneProtocol& protocol, TickClock& clock)
{
    for (int block = 1; block <= CloneProtocol::kTransferBlocks; ++block) {
        const int address = CloneProtocol::kBlockSize * (block - 1);
        if (!protocol.WriteBlock(address, job.image)) {
            job.status = WriteFailed;
            return;
        }
        job.progress = CloneProtocol::ProgressPercent(block);
        job.status = Writing;
        if (job.cancel)
            return;
    }
    // The min keeps the last slice from overrunning the pause when it is not a multiple of the
    // slice. With 1000 and 50, every slice is 50 ms.
    for (int slept = 0; slept < kSettleAfterWriteMs; slept += kCancelSliceMs) {
        if (job.cancel)
            return;
        clock.Sleep(static_cast<unsigned>(std::min(kCancelSliceMs, kSettleAfterWriteMs - slept)));
    }
    job.status = WriteDone;
}

} // namespace

int TransferWorker(TransferJob* job)
{
    // Cleared before connecting, so results from an earlier run sharing this job never show up.
    job->skippedBlocks.clear();
    // A null job clock falls back to the system clock, which then serves both the protocol and the
    // pause after writing.
    TickClock& clock = job->clock ? *job->clock : SystemTickClock();
    CloneProtocol protocol(*job->port, job->settingsPath, clock);
    CloneProtocol::ConnectHooks hooks;
    // During the search, progress carries the port number rather than a percentage, alongside
    // status SearchingPort.
    hooks.portOpened = [job](int port) {
        job->foundPort = port;
        job->progress = port;
        job->status = SearchingPort;
    };
    // Once the port is stored, foundPort returns to -1, so the starter no longer sees a pending
    // port.
    hooks.portStored = [job] { job->foundPort = -1; };
    hooks.cancelled = [job] { return job->cancel != 0; };

    switch (protocol.Connect(hooks)) {
    case CloneProtocol::ConnectOutcome::PortError:
        job->status = PortError;
        return 0;
    case CloneProtocol::ConnectOutcome::TypeError:
        job->status = TypeError;
        return 0;
    case CloneProtocol::ConnectOutcome::Streaming:
        job->status = PortStreaming;
        return 0;
    // A cancelled connect writes no status at all.
    case CloneProtocol::ConnectOutcome::Cancelled:
        return 0;
    case CloneProtocol::ConnectOutcome::Connected:
        break;
    }
    TransferConnected(*job, protocol, clock);
    return 0;
}

void TransferConnected(TransferJob& job, CloneProtocol& protocol, TickClock& clock)
{
    // Cleared here too, because callers that connect on their own reach this function without
    // going through TransferWorker.
    job.skippedBlocks.clear();
    // A cancel that arrived during the connect stops the job before any block is read or written.
    if (job.cancel)
        return;
    if (job.isRead)
        ReadRadio(job, protocol);
    else
        WriteRadio(job, protocol, clock);
}
