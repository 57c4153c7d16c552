#pragma once
// One receiver of forwarded events behind the seam every kind shares (MQTT,
// syslog, journal): the delivery worker connects it, hands it queued
// messages in order and learns how many of them are delivered. The model
// above never names libmosquitto, a socket or libsystemd.
//
// Every wait inside is bounded, and looks at the cancel flag at least every
// 100 ms, so that a receiver that stops answering delays nothing but its
// own queue, and a watch that ends is never held up longer than it allows.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>

#include "core/forward/forward_event.h"
#include "core/text/status.h"

// The bounds of a receiver's waits.
struct CReceiverTimeouts {
    std::chrono::milliseconds connect{10000};  // connection and handshake
    std::chrono::milliseconds deliver{10000};  // a batch's acknowledgements or writes
};

struct CDelivered {
    size_t count = 0;  // the first count messages are delivered
    CStatus status;    // a failure: the connection is gone, the rest is not delivered
};

class IReceiver {
  public:
    virtual ~IReceiver() = default;

    // The message kept in the queue for an event.
    virtual std::string Format(const CForwardEvent& event) const = 0;

    // Connects; a failure says why, on one line.
    virtual CStatus Connect(const std::atomic<bool>& cancel) = 0;
    // Delivers the messages in order, as far as it gets: MQTT when the broker
    // has acknowledged them (QoS 1 PUBACK), TCP when the system has taken
    // every byte, UDP and the journal when the datagram went out.
    virtual CDelivered Deliver(std::span<const std::string> messages,
                               const std::atomic<bool>& cancel) = 0;
    // While nothing is to be delivered: keeps the connection (MQTT's
    // keep-alive) and tells whether it is still there.
    virtual CStatus Idle() = 0;
    virtual void Disconnect() = 0;
};
