#pragma once

#include "launch/ProcessStart.h"

// The launcher's end of the pipes to the process watching a started engine (see EngineWatcher.h):
// the engine's end and what its output held arrive on status, and closing control tells the
// watcher that nobody listens any more.
class SystemEngineWatch final : public EngineWatch {
public:
    SystemEngineWatch(int status, int control) : status(status), control(control) {}
    SystemEngineWatch(const SystemEngineWatch&) = delete;
    SystemEngineWatch& operator=(const SystemEngineWatch&) = delete;
    ~SystemEngineWatch() override;

    int descriptor() const override { return status; }
    std::optional<EngineEnd> waitFor(std::chrono::milliseconds timeout) override;
    std::optional<EngineOutputSummary> outputSeen() const override { return output; }

private:
    int status;
    int control;
    std::optional<EngineEnd> end;
    std::optional<EngineOutputSummary> output;
};
