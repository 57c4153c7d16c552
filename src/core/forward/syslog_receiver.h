#pragma once
// A syslog collector: RFC 5424 messages over TCP, each framed by its length
// (octet counting, RFC 6587), or over UDP, one message per datagram (RFC
// 5426). A message over TCP counts as delivered once the system has taken
// all its bytes; one over UDP once the datagram went out (UDP tells nothing
// more: fire and forget).
#include "core/forward/receiver.h"
#include "core/forward/receiver_address.h"

class CSyslogReceiver : public IReceiver {
  public:
    CSyslogReceiver(CReceiverAddress address, CReceiverTimeouts timeouts);
    ~CSyslogReceiver() override;

    std::string Format(const CForwardEvent& event) const override;
    CStatus Connect(const std::atomic<bool>& cancel) override;
    CDelivered Deliver(std::span<const std::string> messages,
                       const std::atomic<bool>& cancel) override;
    CStatus Idle() override;
    void Disconnect() override;

  private:
    bool Stream() const { return m_address.kind == EReceiverKind::kSyslogTcp; }
    // TCP: the collector has closed its end (a write now would vanish).
    CStatus CheckOpen() const;

    CReceiverAddress m_address;
    CReceiverTimeouts m_timeouts;
    int m_socket = -1;
};
