/*
 * Delivers queued messages to an MQTT broker from a single thread: the network moves and the
 * callbacks run while LoopStep drives mosquitto_loop. Connect makes a fresh client and loops until
 * the broker has answered; Deliver publishes a batch and loops until its acknowledgements are in.
 * The callbacks only record what happened in m_connack, m_lost, m_pending and m_acknowledged, and
 * the waiting loops read it there. Connect must succeed before Deliver, and Idle has to be called
 * between batches to keep the connection alive.
 */
#include "core/forward/mqtt_receiver.h"

#include <mosquitto.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "core/files/temporary_files.h"
#include "core/forward/forward_messages.h"
#include "core/forward/message_formats.h"

namespace {

constexpr int kKeepAliveSeconds = 30;
// Publishes in flight before the first is acknowledged: a batch goes out
// without a round trip per message.
constexpr unsigned kInFlight = 100;

// The pointer is the one Connect gives to mosquitto_new; the cast holds because that is a
// CMqttReceiver pointer too.
CMqttReceiver& Of(void* receiver) {
    return *static_cast<CMqttReceiver*>(receiver);
}

// For MOSQ_ERR_ERRNO the cause lies in errno, so this must be called before anything else can
// overwrite it.
std::string ReasonOf(int result) {
    if (result == MOSQ_ERR_ERRNO) {
        return SystemReason(errno);
    }
    return mosquitto_strerror(result);
}

// Several receivers may be made on different threads, and the library's initialisation is not
// thread-safe.
void InitLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

using CClock = std::chrono::steady_clock;

}  // namespace

CMqttReceiver::CMqttReceiver(CReceiverAddress address, CReceiverSettings settings)
    : m_address(std::move(address)), m_settings(std::move(settings)) {
    InitLibraryOnce();
}

CMqttReceiver::~CMqttReceiver() {
    Disconnect();
}

// Deliver takes this text apart again with SplitMqttMessage, so a change of the form must still
// let it read messages already queued.
std::string CMqttReceiver::Format(const CForwardEvent& event) const {
    return MqttMessage(event, m_address.prefix);
}

void CMqttReceiver::OnConnect(int result) {
    m_connack = result;
}

void CMqttReceiver::OnDisconnect(int) {
    m_lost = true;
}

// Acknowledgements may come in any order; each marks its message's place in the batch. An id not
// in m_pending, such as a late one from a batch that timed out, is ignored.
void CMqttReceiver::OnPublish(int messageId) {
    const auto found = m_pending.find(messageId);
    if (found != m_pending.end()) {
        m_acknowledged[found->second] = true;
        m_pending.erase(found);
    }
}

CStatus CMqttReceiver::Connect(const std::atomic<bool>& cancel) {
    // Makes a repeated Connect start from nothing, whatever state the last attempt left.
    Disconnect();
    // A name of this process's own: a broker ends the older of two
    // connections with one id.
    const std::string clientId = "quellon-" + UniqueTemporaryTag().substr(1, 16);
    m_client = mosquitto_new(clientId.c_str(), true, this);
    if (m_client == nullptr) {
        return ReceiverFailed("the MQTT client could not be made");
    }
    // Both are reset before the loop runs: a 0 left in m_connack by an earlier connection would
    // pass for the new broker's answer.
    m_connack = -1;
    m_lost = false;
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_max_inflight_messages_set(m_client, kInFlight);
    // Each publish goes out at once: Nagle's wait for the broker's
    // acknowledgement held a fetch's few events back by tens of
    // milliseconds each.
    mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(
        m_client, [](mosquitto*, void* self, int result) { Of(self).OnConnect(result); });
    mosquitto_disconnect_callback_set(
        m_client, [](mosquitto*, void* self, int result) { Of(self).OnDisconnect(result); });
    mosquitto_publish_callback_set(
        m_client, [](mosquitto*, void* self, int messageId) { Of(self).OnPublish(messageId); });
    // The credentials go out with the connection request, so they are set before it. An empty
    // password is passed as null, which sends the user name alone.
    if (!m_settings.mqttUser.empty() &&
        mosquitto_username_pw_set(
            m_client, m_settings.mqttUser.c_str(),
            m_settings.mqttPassword.empty() ? nullptr : m_settings.mqttPassword.c_str()) !=
            MOSQ_ERR_SUCCESS) {
        return ReceiverFailed("the user name is no valid UTF-8");
    }
    // TLS also has to be set up before connecting: with the system's certificates, or with the
    // given CA file when there is one.
    if (m_address.kind == EReceiverKind::kMqtts) {
        const int tls = m_settings.caFile.empty()
                            ? mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
                            : mosquitto_tls_set(m_client, m_settings.caFile.c_str(), nullptr,
                                                nullptr, nullptr, nullptr);
        if (tls != MOSQ_ERR_SUCCESS) {
            return ReceiverFailed("TLS: " + ReasonOf(tls));
        }
    }
    // Without a wait of its own: the connection is made in the loop below,
    // step by step, so that its time stays bounded.
    const int started = mosquitto_connect_async(m_client, m_address.host.c_str(), m_address.port,
                                                kKeepAliveSeconds);
    if (started != MOSQ_ERR_SUCCESS) {
        // The reason is taken first because Disconnect may change errno.
        const std::string reason = ReasonOf(started);
        Disconnect();
        return ReceiverFailed(reason);
    }
    // One deadline covers all the steps of the loop together, up to the broker's answer. Each step
    // waits at most 100 ms for traffic, so cancel is seen soon after it is set.
    const auto deadline = CClock::now() + m_settings.timeouts.connect;
    while (m_connack < 0) {
        if (cancel || CClock::now() >= deadline) {
            Disconnect();
            return cancel ? ReceiverFailed("stopped")
                          : NoAnswerWithin("answer from the broker", m_settings.timeouts.connect);
        }
        if (CStatus step = LoopStep(100); !step) {
            Disconnect();
            return step;
        }
    }
    if (m_connack != 0) {
        const std::string reason = std::string("the broker refused the connection: ") +
                                   mosquitto_connack_string(m_connack);
        Disconnect();
        return ReceiverFailed(reason);
    }
    return CStatus::Ok();
}

CStatus CMqttReceiver::LoopStep(int timeoutMs) {
    // After a failed Connect or a Disconnect there is no client, and Idle may still be called.
    if (m_client == nullptr) {
        return ReceiverFailed("not connected");
    }
#if defined(TCP_QUICKACK)
    // A broker that keeps Nagle's algorithm (mosquitto's default) holds its
    // next acknowledgement until ours of the last has come; the system's
    // delayed acknowledgement would add tens of milliseconds to every batch.
    // The flag is the system's for the next reads only: set before each.
    if (const int socket = mosquitto_socket(m_client); socket >= 0) {
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
#endif
    const int result = mosquitto_loop(m_client, timeoutMs, 1);
    if (result != MOSQ_ERR_SUCCESS) {
        return ReceiverFailed(ReasonOf(result));
    }
    // OnDisconnect runs inside mosquitto_loop, so the flag may have been set by the call just
    // made.
    if (m_lost) {
        return ReceiverFailed("the broker closed the connection");
    }
    return CStatus::Ok();
}

// Publishes the whole batch first and then waits for it. The result counts only the unbroken run
// from the front: if the first and third of three messages are acknowledged, count is 1 and the
// third counts as undelivered, though the broker has it.
CDelivered CMqttReceiver::Deliver(std::span<const std::string> messages,
                                  const std::atomic<bool>& cancel) {
    CDelivered delivered;
    // Ids left from a batch that timed out point to places in that batch and would mark the wrong
    // messages in this one.
    m_pending.clear();
    m_acknowledged.assign(messages.size(), false);
    size_t published = 0;
    for (const std::string& message : messages) {
        std::string_view topic, payload;
        // Marking such a message as acknowledged lets the count pass it; otherwise it would stay
        // at the front and block all behind it.
        if (!SplitMqttMessage(message, topic, payload)) {
            // A message this program never kept: nothing can deliver it.
            m_acknowledged[published++] = true;
            continue;
        }
        const std::string topicText(topic);
        int messageId = 0;
        const int result =
            mosquitto_publish(m_client, &messageId, topicText.c_str(),
                              static_cast<int>(payload.size()), payload.data(), 1, false);
        // A failed publish ends the batch, and the wait below is skipped. Messages published just
        // before it are therefore not counted as delivered.
        if (result != MOSQ_ERR_SUCCESS) {
            delivered.status = ReceiverFailed(ReasonOf(result));
            break;
        }
        // Acknowledgements are read only in mosquitto_loop, so none can arrive before its id is
        // noted here.
        m_pending.emplace(messageId, published++);
    }
    const auto deadline = CClock::now() + m_settings.timeouts.deliver;
    while (delivered.status && !m_pending.empty()) {
        if (cancel || CClock::now() >= deadline) {
            delivered.status = cancel ? ReceiverFailed("stopped")
                                      : NoAnswerWithin("acknowledgement from the broker",
                                                       m_settings.timeouts.deliver);
            break;
        }
        delivered.status = LoopStep(100);
    }
    while (delivered.count < published && m_acknowledged[delivered.count]) {
        ++delivered.count;
    }
    return delivered;
}

// With a timeout of 0 this handles what is there and returns. It also lets the library send its
// keep-alive ping, so calls must come more often than every kKeepAliveSeconds.
CStatus CMqttReceiver::Idle() {
    return LoopStep(0);
}

void CMqttReceiver::Disconnect() {
    if (m_client == nullptr) {
        return;
    }
    // Only a connection the broker accepted and has not ended gets a proper goodbye. The single
    // step without a wait gives it a chance to go out, and a dead network cannot hold up the end.
    if (m_connack == 0 && !m_lost) {
        mosquitto_disconnect(m_client);
        mosquitto_loop(m_client, 0, 1);
    }
    mosquitto_destroy(m_client);
    m_client = nullptr;
    m_pending.clear();
}
