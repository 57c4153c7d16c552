/*
 * Holds no connection between calls: each message goes out by itself, so Idle has nothing to probe
 * and Disconnect nothing to close.
 */
#pragma once
// The systemd journal of this machine, through sd_journal_sendv (libsystemd).
#include "core/forward/receiver.h"

class CJournalReceiver : public IReceiver {
  public:
    std::string Format(const CForwardEvent& event) const override;
    CStatus Connect(const std::atomic<bool>& cancel) override;
    CDelivered Deliver(std::span<const std::string> messages,
                       const std::atomic<bool>& cancel) override;
    CStatus Idle() override { return CStatus::Ok(); }
    void Disconnect() override {}
};
