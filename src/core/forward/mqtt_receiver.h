#pragma once
// An MQTT broker through libmosquitto: MQTT 3.1.1, QoS 1, a clean session
// per connection (the queue, not the broker, keeps what is undelivered), a
// client id of its own per connection.
#include <map>
#include <memory>

#include "core/forward/receiver.h"
#include "core/forward/receiver_address.h"
#include "core/forward/receiver_settings.h"

struct mosquitto;

class CMqttReceiver : public IReceiver {
  public:
    CMqttReceiver(CReceiverAddress address, CReceiverSettings settings);
    ~CMqttReceiver() override;

    std::string Format(const CForwardEvent& event) const override;
    CStatus Connect(const std::atomic<bool>& cancel) override;
    CDelivered Deliver(std::span<const std::string> messages,
                       const std::atomic<bool>& cancel) override;
    CStatus Idle() override;
    void Disconnect() override;

    // libmosquitto's callbacks, on this receiver's thread.
    void OnConnect(int result);
    void OnDisconnect(int result);
    void OnPublish(int messageId);

  private:
    // Runs the client's network loop for one step (up to 100 ms); a failure
    // when the connection is gone.
    CStatus LoopStep(int timeoutMs);

    CReceiverAddress m_address;
    CReceiverSettings m_settings;
    mosquitto* m_client = nullptr;
    int m_connack = -1;  // the broker's answer; -1: none yet
    bool m_lost = false;
    std::map<int, size_t> m_pending;  // message id of a publish: its place in the batch
    std::vector<bool> m_acknowledged;
};
