#pragma once
// Runs one whole read from or write to the radio, reporting only through the
// job's status, progress and foundPort (and image for a read). Runs on its own
// thread; never closes the port. Always returns 0.

class CloneProtocol;
class TickClock;
struct TransferJob;

int TransferWorker(TransferJob* job);

// What TransferWorker does once protocol has connected: the password check and
// the block read, or the block write with the pause after it, reporting
// through job. For callers that connect by their own rules (the fleet writer).
void TransferConnected(TransferJob& job, CloneProtocol& protocol, TickClock& clock);
