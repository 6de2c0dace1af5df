#include "kit/services/ChatRoomConnection.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <utility>

#include <sys/socket.h>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

namespace kit {
namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kInFlight = 1000;
// The library's first reconnect waits this long, and a lost connection waits
// as long before it asks whether a newer one of its user took its place: by
// then that one has long written its owner record.
constexpr int kReconnectDelaySeconds = 1;
// Later tries wait longer, up to this.
constexpr int kReconnectDelayMaxSeconds = 2 * kReconnectDelaySeconds;
// A broker that closes the connection for now (busy, shutting down) and
// keeps doing so soon after each reconnect is given twice the time before at
// each one, up to this; a connection that stays up as long ends the run, and
// the next closing starts again at the first step.
constexpr int kClosedDelayMaxSeconds = 32;
constexpr double kSteadySeconds = kClosedDelayMaxSeconds;
// How long the broker may take to show the owner record; past it the
// connection reconnects as if nothing were known.
constexpr auto kOwnerAskLimit = std::chrono::seconds(5);
constexpr int kOwnerAskPollMs = 50;

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// What tells this connection's owner record from a newer connection's.
std::string freshNonce() {
    std::random_device device;
    std::string nonce;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", unsigned(device()));
        nonce += part;
    }
    return nonce;
}

enum class Owner { This, Newer, Unknown };

// The reasons a broker's DISCONNECT gives that mean "not now": it will take
// the connection again, as after a drop.
bool passes(int reason) {
    switch (reason) {
        case MQTT_RC_UNSPECIFIED:
        case MQTT_RC_SERVER_BUSY:
        case MQTT_RC_SERVER_SHUTTING_DOWN:
        case MQTT_RC_KEEP_ALIVE_TIMEOUT:
            return true;
        default:
            return false;
    }
}

// A broker that refuses these credentials refuses them at every try: a
// newer sign-in of the user was issued a new token, which replaced this one.
bool refusesCredentials(int connack) {
    return connack == MQTT_RC_BAD_USERNAME_OR_PASSWORD || connack == MQTT_RC_NOT_AUTHORIZED ||
           connack == CONNACK_REFUSED_BAD_USERNAME_PASSWORD || connack == CONNACK_REFUSED_NOT_AUTHORIZED;
}

// The reasons a broker's DISCONNECT gives that mean "do not come back".
bool sendsAway(int reason) {
    switch (reason) {
        case MQTT_RC_NOT_AUTHORIZED:
        case MQTT_RC_BANNED:
        case MQTT_RC_BAD_AUTHENTICATION_METHOD:
        case MQTT_RC_SESSION_TAKEN_OVER:
        case MQTT_RC_ADMINISTRATIVE_ACTION:
        case MQTT_RC_USE_ANOTHER_SERVER:
        case MQTT_RC_SERVER_MOVED:
            return true;
        default:
            return false;
    }
}

// Reads the user's owner record as the user's watch, which takes no
// connection's place: this connection's nonce, another's, or nothing known
// (no record, no answer, or `stop` set meanwhile).  Blocks within
// kOwnerAskLimit.
Owner askOwner(const std::string& host, int port, const std::string& userId, const std::string& token,
               const std::string& nonce, const std::atomic<bool>& stop) {
    struct Ask {
        std::string topic;
        std::string record;
        bool heard = false;
        bool done = false;
    } ask{chat::ownerTopic(userId), {}, false, false};
    const std::string watch = chat::watchUserId(userId);
    mosquitto* m = mosquitto_new(watch.c_str(), true, &ask);
    if (!m) return Owner::Unknown;
    mosquitto_connect_callback_set(m, [](mosquitto* self, void* obj, int rc) {
        auto* a = static_cast<Ask*>(obj);
        // The broker sends the kept record while it takes the subscription,
        // before it reads the unsubscribe: the unsubscribe's answer comes
        // after any record.  (Were a record ever late, this connection would
        // reconnect, the newer one would find its own record and reconnect,
        // and this one would find the newer's: one round, not for ever.)
        if (rc != 0 || mosquitto_subscribe(self, nullptr, a->topic.c_str(), 0) != MOSQ_ERR_SUCCESS ||
            mosquitto_unsubscribe(self, nullptr, a->topic.c_str()) != MOSQ_ERR_SUCCESS) {
            a->done = true;
        }
    });
    mosquitto_message_callback_set(m, [](mosquitto*, void* obj, const mosquitto_message* msg) {
        auto* a = static_cast<Ask*>(obj);
        if (!msg->topic || a->topic != msg->topic || msg->payloadlen < 0) return;
        a->record.assign(static_cast<const char*>(msg->payload), std::size_t(msg->payloadlen));
        a->heard = true;
    });
    mosquitto_unsubscribe_callback_set(m, [](mosquitto*, void* obj, int) { static_cast<Ask*>(obj)->done = true; });
    mosquitto_disconnect_callback_set(m, [](mosquitto*, void* obj, int) { static_cast<Ask*>(obj)->done = true; });
    mosquitto_username_pw_set(m, watch.c_str(), token.c_str());
    const auto deadline = std::chrono::steady_clock::now() + kOwnerAskLimit;
    if (mosquitto_connect_async(m, host.c_str(), port, kKeepAliveSeconds) == MOSQ_ERR_SUCCESS) {
        while (!ask.done && !stop && std::chrono::steady_clock::now() < deadline) {
            if (mosquitto_loop(m, kOwnerAskPollMs, 1) != MOSQ_ERR_SUCCESS) break;
        }
    }
    const bool answered = ask.done && !stop;
    mosquitto_disconnect(m);
    mosquitto_destroy(m);
    if (!answered || !ask.heard || ask.record.empty()) return Owner::Unknown;
    return ask.record == nonce ? Owner::This : Owner::Newer;
}

}  // namespace

struct ChatRoomConnection::State : std::enable_shared_from_this<State> {
    // Member types, not ones of this file's anonymous namespace, so that a
    // member of them does not give State internal linkage.
    struct PendingJoin {
        std::string roomId;
        Done success;
        Failed error;
    };
    struct PendingSend {
        Done success;
        Failed error;
    };
    struct Incoming {
        std::string topic;
        std::string payload;
        bool retained = false;
        // Not a message but the answer to this subscription: it waits in
        // line, so that the messages after it find the room joined.
        int subscribed = 0;
        bool granted = false;
    };

    std::string host;
    int port = 0;
    std::string userId;
    std::string token;
    ChatHandOverLimits limits;
    std::string clientId;
    // This connection's owner record.
    std::string nonce = freshNonce();
    RunLoop* loop = nullptr;
    mosquitto* mosq = nullptr;
    bool threadStarted = false;

    // Network thread only.
    bool up = false;
    int ownerMid = -1;
    bool ownerTaken = false;  // the broker holds this connection's owner record

    // Set when the connection is left: ends a wait or a question on the network thread.
    std::atomic<bool> stopping{false};
    std::mutex stopMu;
    std::condition_variable stopCv;
    bool reconnectDue = false;  // the main loop's clock reached the next reconnect (guarded by stopMu)

    // Main loop only.
    enum class Phase { Idle, Connecting, Connected, Reconnecting, Failed } phase = Phase::Idle;
    std::vector<std::function<void(bool)>> waiting;  // calls made while connecting
    Done onConnected;
    Failed onConnectFailed;
    std::set<std::string> joined;
    std::set<std::string> lost;
    std::map<std::string, std::string> topicRooms;  // "rooms/<room>/messages" -> room id
    std::map<int, PendingJoin> joins;
    std::map<int, PendingJoin> quits;
    std::map<int, PendingSend> sends;
    // "<user>/<client id>" of other connections -> (user, rooms)
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> presences;
    Receiver receiver;
    // A run of closings for now, each soon after the reconnect before it:
    // how many, the step of the next reconnect's wait, and the timer that
    // ends the run once a connection has stayed up.
    std::size_t closings = 0;
    int closedStep = 0;
    TimerId steadyTimer = 0;
    TimerId reconnectTimer = 0;

    // Network thread -> main loop: messages batched so that a burst is one
    // delivery, within the limits, in line with the subscriptions' answers.
    mutable std::mutex inboxMu;
    std::deque<Incoming> inbox;
    std::size_t inboxMessages = 0;
    std::size_t inboxBytes = 0;
    std::size_t dropped = 0;
    std::size_t droppedLogged = 0;  // main loop

    ~State() {
        // A connection that is gone leaves nothing on the app's clock.
        if (loop) {
            loop->cancel(steadyTimer);
            loop->cancel(reconnectTimer);
        }
        if (!mosq) return;
        {
            std::lock_guard<std::mutex> lock(stopMu);
            stopping = true;
        }
        stopCv.notify_all();
        if (threadStarted) {
            // Leaving with the will: the broker clears the presence for us.
            mosquitto_disconnect_v5(mosq, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
            mosquitto_loop_stop(mosq, false);
        }
        mosquitto_destroy(mosq);
    }

    template <class F>
    void toMain(F fn) {
        std::weak_ptr<State> weak = weak_from_this();
        loop->post([weak, fn = std::move(fn)]() mutable {
            if (auto s = weak.lock()) fn(*s);
        });
    }

    // --- network thread ---
    static void onConnect(mosquitto* m, void* obj, int rc, int, const mosquitto_property*) {
        auto* self = static_cast<State*>(obj);
        if (rc == 0) {
            self->up = true;
            // The owner record names this connection from its first connect on,
            // until a newer one of the user writes its own.  Written here, at
            // once, rather than when the main loop gets to it: the connection
            // this one replaced reads it before it reconnects.
            if (!self->ownerTaken) {
                const std::string topic = chat::ownerTopic(self->userId);
                mosquitto_publish_v5(m, &self->ownerMid, topic.c_str(), int(self->nonce.size()), self->nonce.data(), 1,
                                     true, nullptr);
            }
        }
        // Refused credentials stay refused: the library must not keep trying.
        if (rc != 0 && refusesCredentials(rc)) mosquitto_disconnect(m);
        self->toMain([rc](State& s) { s.connectedMain(rc); });
    }
    // Waits this long unless the connection is left meanwhile: true when it was.
    bool leftWithin(std::chrono::seconds wait) {
        std::unique_lock<std::mutex> lock(stopMu);
        return stopCv.wait_for(lock, wait, [this] { return stopping.load(); });
    }
    // Waits until the main loop's clock reaches the next reconnect after a
    // closing for now, unless the connection is left meanwhile: true when it was.
    bool leftBeforeReconnect() {
        toMain([](State& s) { s.scheduleReconnectMain(); });
        std::unique_lock<std::mutex> lock(stopMu);
        stopCv.wait(lock, [this] { return stopping.load() || reconnectDue; });
        reconnectDue = false;
        return stopping;
    }
    static void onDisconnect(mosquitto* m, void* obj, int rc, const mosquitto_property*) {
        auto* self = static_cast<State*>(obj);
        const bool wasUp = std::exchange(self->up, false);
        // Sent away: stopped here, before the library's reconnect could come.
        if (sendsAway(rc)) mosquitto_disconnect(m);
        self->toMain([rc](State& s) { s.disconnectedMain(rc); });
        // The library's loop ends after any DISCONNECT from the broker.  One
        // that passes is followed by a reconnect made here, on the library's
        // thread, when the main loop's clock says (the run's backoff); once a
        // reconnect is under way, the library's loop carries on with it.
        if (passes(rc)) {
            for (bool first = true;; first = false) {
                if (self->leftBeforeReconnect()) return;
                const int tried = mosquitto_reconnect(m);
                if (tried == MOSQ_ERR_SUCCESS) return;
                if (first) {
                    // Read here: a system error's text comes from this thread's errno.
                    self->toMain([why = std::string(mosquitto_strerror(tried))](State& s) {
                        log::printf("chat broker %s:%d: %s, trying again", s.host.c_str(), s.port, why.c_str());
                    });
                }
            }
        }
        // A connection the app did not end was lost, or a newer one of the
        // same user took its place (the broker closes the older one at once,
        // so both look alike).  Before the library reconnects, which would
        // take that newer one's place in turn, ask the owner record; this
        // thread is the library's, idle until the reconnect anyway.  A
        // record the broker never took tells nothing.
        if (rc == MOSQ_ERR_SUCCESS || rc >= 0x80 || !wasUp || !self->ownerTaken) return;
        if (self->leftWithin(std::chrono::seconds(kReconnectDelaySeconds))) return;
        if (askOwner(self->host, self->port, self->userId, self->token, self->nonce, self->stopping) != Owner::Newer) {
            return;
        }
        // Stops the library's loop: it never reconnects.
        mosquitto_disconnect(m);
        self->toMain([](State& s) { s.replacedMain(); });
    }
    static void onSubscribe(mosquitto*, void* obj, int mid, int count, const int* granted,
                            const mosquitto_property*) {
        auto* self = static_cast<State*>(obj);
        Incoming answer;
        answer.subscribed = mid;
        answer.granted = count > 0 && granted[0] < 0x80;
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(self->inboxMu);
            first = self->inbox.empty();
            self->inbox.push_back(std::move(answer));
        }
        if (first) self->toMain([](State& s) { s.drainMain(); });
    }
    static void onUnsubscribe(mosquitto*, void* obj, int mid, const mosquitto_property*) {
        static_cast<State*>(obj)->toMain([mid](State& s) { s.unsubscribedMain(mid); });
    }
    static void onPublish(mosquitto*, void* obj, int mid, int reason, const mosquitto_property*) {
        auto* self = static_cast<State*>(obj);
        if (mid == self->ownerMid) {
            self->ownerTaken = self->ownerTaken || reason < 0x80;
            return;
        }
        self->toMain([mid, reason](State& s) { s.publishedMain(mid, reason); });
    }
    static void onMessage(mosquitto*, void* obj, const mosquitto_message* m, const mosquitto_property*) {
        auto* self = static_cast<State*>(obj);
        if (!m->topic || m->payloadlen < 0 || std::size_t(m->payloadlen) > chat::kMaxPacketBytes) return;
        Incoming in{m->topic, std::string(static_cast<const char*>(m->payload), std::size_t(m->payloadlen)),
                    m->retain};
        const std::size_t size = in.topic.size() + in.payload.size();
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(self->inboxMu);
            first = self->inbox.empty();
            // The oldest messages make way: a main loop that is behind sees the
            // latest.  A subscription's answer stays.
            while (self->inboxMessages > 0 && (self->inboxMessages + 1 > self->limits.messages ||
                                               self->inboxBytes + size > self->limits.bytes)) {
                auto oldest = std::find_if(self->inbox.begin(), self->inbox.end(),
                                           [](const Incoming& i) { return i.subscribed == 0; });
                self->inboxBytes -= oldest->topic.size() + oldest->payload.size();
                self->inbox.erase(oldest);
                --self->inboxMessages;
                ++self->dropped;
            }
            if (size > self->limits.bytes || self->limits.messages == 0) {
                ++self->dropped;
                return;
            }
            self->inbox.push_back(std::move(in));
            ++self->inboxMessages;
            self->inboxBytes += size;
        }
        if (first) self->toMain([](State& s) { s.drainMain(); });
    }

    // --- main loop ---
    void connectedMain(int rc) {
        if (rc != 0) {
            // Refused (not this user's token, say): no point in trying again.
            log::printf("chat broker %s:%d refused the connection: %s", host.c_str(), port, mosquitto_reason_string(rc));
            if (phase == Phase::Connecting) mosquitto_disconnect(mosq);
            failConnect();
            // A reconnect refused for its credentials would be refused for
            // ever: the user signed in again elsewhere.
            if (refusesCredentials(rc)) replacedMain();
            return;
        }
        const bool initial = phase == Phase::Connecting;
        phase = Phase::Connected;
        if (closings > 0) {
            std::weak_ptr<State> weak = weak_from_this();
            steadyTimer = loop->schedule(kSteadySeconds, [weak] {
                if (auto s = weak.lock()) s->steadyMain();
            });
        }
        // A new session starts outside every room; others' presences come back retained.
        presences.clear();
        mosquitto_subscribe_v5(mosq, nullptr, chat::kPresenceFilter, 1, MQTT_SUB_OPT_NO_LOCAL, nullptr);
        publishPresence();
        // Back after a drop: the rooms it was in are joined again at once,
        // not when the user's next message fails.
        if (!initial) {
            for (const std::string& room : std::vector<std::string>(lost.begin(), lost.end())) subscribeRoom(room, {}, {});
        }
        if (initial && onConnected) onConnected();
        auto calls = std::move(waiting);
        waiting.clear();
        for (auto& c : calls) c(true);
    }

    void failConnect() {
        if (phase == Phase::Connecting) {
            phase = Phase::Failed;
            if (onConnectFailed) onConnectFailed(ChatRoomError::NotConnected);
            auto calls = std::move(waiting);
            waiting.clear();
            for (auto& c : calls) c(false);
        }
    }

    void disconnectedMain(int rc) {
        if (phase == Phase::Connecting) {
            failConnect();
            return;
        }
        if (phase != Phase::Connected) return;
        phase = Phase::Reconnecting;
        loop->cancel(std::exchange(steadyTimer, 0));
        if (sendsAway(rc)) {
            if (rc != MQTT_RC_SESSION_TAKEN_OVER) {
                log::printf("chat broker %s:%d sent this connection away: %s", host.c_str(), port,
                            mosquitto_reason_string(rc));
            }
            replacedMain();
        } else if (passes(rc) && closings++ == 0) {
            // The first of a run only: a broker busy for an hour says so once.
            log::printf("chat broker %s:%d closed this connection for now (%s): it connects again", host.c_str(), port,
                        mosquitto_reason_string(rc));
        }
        lost.insert(joined.begin(), joined.end());
        joined.clear();
        presences.clear();
        auto pendingJoins = std::move(joins);
        auto pendingQuits = std::move(quits);
        auto pendingSends = std::move(sends);
        joins.clear();
        quits.clear();
        sends.clear();
        for (auto& [mid, j] : pendingJoins) {
            if (j.error) j.error(ChatRoomError::NotConnected);
        }
        for (auto& [mid, q] : pendingQuits) {
            if (q.error) q.error(ChatRoomError::MembershipLost);
        }
        for (auto& [mid, p] : pendingSends) {
            if (p.error) p.error(ChatRoomError::MembershipLost);
        }
    }

    // The next reconnect of the run after a closing for now: each waits
    // twice as long as the one before, up to the longest step.
    void scheduleReconnectMain() {
        const int delay = std::min(kReconnectDelaySeconds << closedStep, kClosedDelayMaxSeconds);
        if (delay < kClosedDelayMaxSeconds) ++closedStep;
        std::weak_ptr<State> weak = weak_from_this();
        reconnectTimer = loop->schedule(delay, [weak] {
            if (auto s = weak.lock()) s->reconnectDueMain();
        });
    }
    void reconnectDueMain() {
        reconnectTimer = 0;
        {
            std::lock_guard<std::mutex> lock(stopMu);
            reconnectDue = true;
        }
        stopCv.notify_all();
    }

    // The connection stayed up: the run of closings ends, and the next one
    // starts at the first step.
    void steadyMain() {
        steadyTimer = 0;
        if (closings > 1) {
            log::printf("chat broker %s:%d: the connection stays up again, after %zu closings for now in a row",
                        host.c_str(), port, closings);
        }
        closings = 0;
        closedStep = 0;
    }

    // The same user connected again (a client id is its user's): the newer
    // connection is the user's, and two that reconnected in turn would drop
    // each other for ever.
    void replacedMain() {
        if (phase != Phase::Reconnecting) return;
        log::printf("chat broker %s:%d: the user connected elsewhere, this connection ends", host.c_str(), port);
        phase = Phase::Failed;
        mosquitto_disconnect(mosq);
    }

    void subscribedMain(int mid, bool ok) {
        auto it = joins.find(mid);
        if (it == joins.end()) return;
        PendingJoin j = std::move(it->second);
        joins.erase(it);
        if (!ok) {
            if (j.error) j.error(ChatRoomError::NotConnected);
            return;
        }
        joined.insert(j.roomId);
        lost.erase(j.roomId);
        publishPresence();
        if (j.success) j.success();
    }

    void unsubscribedMain(int mid) {
        auto it = quits.find(mid);
        if (it == quits.end()) return;
        PendingJoin q = std::move(it->second);
        quits.erase(it);
        if (q.success) q.success();
    }

    void publishedMain(int mid, int reason) {
        auto it = sends.find(mid);
        if (it == sends.end()) return;
        PendingSend p = std::move(it->second);
        sends.erase(it);
        if (reason < 0x80) {
            if (p.success) p.success();
        } else if (p.error) {
            p.error(ChatRoomError::NotInChatRoom);
        }
    }

    void drainMain() {
        std::deque<Incoming> batch;
        std::size_t droppedNow = 0;
        {
            std::lock_guard<std::mutex> lock(inboxMu);
            batch.swap(inbox);
            inboxMessages = 0;
            inboxBytes = 0;
            droppedNow = dropped;
        }
        if (droppedNow > droppedLogged) {
            log::printf("chat rooms: %zu messages dropped while the main loop was busy", droppedNow - droppedLogged);
            droppedLogged = droppedNow;
        }
        std::vector<ChatRoomMessage> messages;
        for (Incoming& in : batch) {
            if (in.subscribed != 0) {
                subscribedMain(in.subscribed, in.granted);
                continue;
            }
            if (auto sender = chat::senderOfPresenceTopic(in.topic)) {
                const std::string key = sender->userId + "/" + sender->rest;
                auto rooms = chat::decodePresence(in.payload);
                if (!rooms || rooms->empty() || sender->rest == chat::escapeRoomId(clientId)) {
                    presences.erase(key);
                } else {
                    presences[key] = {sender->userId, std::move(*rooms)};
                }
                continue;
            }
            auto sender = chat::senderOfRoomTopic(in.topic);
            if (!sender) continue;
            auto room = topicRooms.find(sender->head);
            if (room == topicRooms.end() || joined.count(room->second) == 0) continue;
            // A room message is said once, to whoever is in the room then: one
            // the broker kept would greet every later member as if just said.
            if (in.retained) {
                log::printf("chat room %s: a retained message was dropped", room->second.c_str());
                continue;
            }
            auto envelope = chat::decodeEnvelope(in.payload);
            if (!envelope) {
                log::printf("chat room %s: a message that is not an envelope was dropped", room->second.c_str());
                continue;
            }
            if (!envelope->senderUserId.empty() && envelope->senderUserId != sender->userId) {
                log::printf("chat room %s: a message from one user naming another as its sender was dropped",
                            room->second.c_str());
                continue;
            }
            envelope->senderUserId = sender->userId;
            messages.push_back(ChatRoomMessage{room->second, std::move(*envelope)});
        }
        Receiver r = receiver;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (r) r(messages[i], int(messages.size() - i - 1));
        }
    }

    // Connected: asks the broker for the room's messages; joined once it answers.
    void subscribeRoom(const std::string& roomId, Done success, Failed error) {
        const std::string filter = chat::roomFilter(roomId);
        int mid = 0;
        const int rc = mosquitto_subscribe_v5(mosq, &mid, filter.c_str(), 1, MQTT_SUB_OPT_NO_LOCAL, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            toMain([error](State&) {
                if (error) error(ChatRoomError::NotConnected);
            });
            return;
        }
        topicRooms[filter.substr(0, filter.size() - 2)] = roomId;
        joins[mid] = PendingJoin{roomId, std::move(success), std::move(error)};
    }

    void publishPresence() {
        if (phase != Phase::Connected) return;
        const std::vector<std::string> rooms(joined.begin(), joined.end());
        const std::string body = chat::encodePresence(userId, rooms);
        const std::string topic = chat::presenceTopic(userId, clientId);
        // An empty retained message clears the presence rather than listing nothing.
        mosquitto_publish_v5(mosq, nullptr, topic.c_str(), rooms.empty() ? 0 : int(body.size()),
                             rooms.empty() ? nullptr : body.data(), 1, true, nullptr);
    }

    // Runs fn now when connected, after the broker's answer while connecting,
    // else fails it.
    void whenConnected(std::function<void(bool)> fn) {
        if (phase == Phase::Connected) {
            fn(true);
        } else if (phase == Phase::Connecting) {
            waiting.push_back(std::move(fn));
        } else {
            fn(false);
        }
    }
};

ChatRoomConnection::ChatRoomConnection(std::string host, int port, std::string userId, std::string token,
                                       ChatHandOverLimits limits)
    : state_(std::make_shared<State>()) {
    state_->host = std::move(host);
    state_->port = port;
    state_->userId = std::move(userId);
    state_->token = std::move(token);
    state_->limits = limits;
    state_->loop = &RunLoop::main();
    // The broker binds a connection's client id to the user it signs in as
    // (no one can take over another's connection by naming its id), so the
    // id is the user's own.
    state_->clientId = state_->userId;
}

ChatRoomConnection::~ChatRoomConnection() = default;

void ChatRoomConnection::connect(Done connected, Failed failed) {
    State& s = *state_;
    if (s.phase != State::Phase::Idle) return;
    initLibrary();
    s.onConnected = std::move(connected);
    s.onConnectFailed = std::move(failed);
    s.phase = State::Phase::Connecting;
    s.mosq = mosquitto_new(s.clientId.c_str(), true, &s);
    if (!s.mosq) {
        s.toMain([](State& st) { st.failConnect(); });
        return;
    }
    mosquitto_int_option(s.mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // Bursts of messages in flight both ways without waiting on acknowledgements.
    mosquitto_int_option(s.mosq, MOSQ_OPT_RECEIVE_MAXIMUM, kInFlight);
    mosquitto_int_option(s.mosq, MOSQ_OPT_SEND_MAXIMUM, kInFlight);
    mosquitto_connect_v5_callback_set(s.mosq, &State::onConnect);
    mosquitto_disconnect_v5_callback_set(s.mosq, &State::onDisconnect);
    mosquitto_subscribe_v5_callback_set(s.mosq, &State::onSubscribe);
    mosquitto_unsubscribe_v5_callback_set(s.mosq, &State::onUnsubscribe);
    mosquitto_publish_v5_callback_set(s.mosq, &State::onPublish);
    mosquitto_message_v5_callback_set(s.mosq, &State::onMessage);
    mosquitto_reconnect_delay_set(s.mosq, kReconnectDelaySeconds, kReconnectDelayMaxSeconds, false);
    mosquitto_username_pw_set(s.mosq, s.userId.c_str(), s.token.c_str());
    const std::string will = chat::presenceTopic(s.userId, s.clientId);
    mosquitto_will_set_v5(s.mosq, will.c_str(), 0, nullptr, 1, true, nullptr);
    mosquitto_property* props = nullptr;
    mosquitto_property_add_int32(&props, MQTT_PROP_MAXIMUM_PACKET_SIZE, std::uint32_t(chat::kMaxPacketBytes));
    const int rc = mosquitto_connect_bind_v5(s.mosq, s.host.c_str(), s.port, kKeepAliveSeconds, nullptr, props);
    mosquitto_property_free_all(&props);
    if (rc != MOSQ_ERR_SUCCESS) {
        log::printf("chat broker %s:%d: %s", s.host.c_str(), s.port, mosquitto_strerror(rc));
        s.toMain([](State& st) { st.failConnect(); });
        return;
    }
    s.threadStarted = mosquitto_loop_start(s.mosq) == MOSQ_ERR_SUCCESS;
    if (!s.threadStarted) s.toMain([](State& st) { st.failConnect(); });
}

bool ChatRoomConnection::connected() const { return state_->phase == State::Phase::Connected; }

void ChatRoomConnection::join(const std::string& roomId, Done success, Failed error) {
    if (roomId.empty()) {
        state_->toMain([error](State&) {
            if (error) error(ChatRoomError::InvalidRoom);
        });
        return;
    }
    State* state = state_.get();
    state->whenConnected([state, roomId, success, error](bool ok) {
        if (!ok) {
            if (error) error(ChatRoomError::NotConnected);
            return;
        }
        state->subscribeRoom(roomId, success, error);
    });
}

void ChatRoomConnection::quit(const std::string& roomId, Done success, Failed error) {
    State& s = *state_;
    if (s.joined.count(roomId) == 0) {
        const int code = s.lost.erase(roomId) ? ChatRoomError::MembershipLost : ChatRoomError::NotInChatRoom;
        s.toMain([error, code](State&) {
            if (error) error(code);
        });
        return;
    }
    s.joined.erase(roomId);
    s.publishPresence();
    const std::string filter = chat::roomFilter(roomId);
    int mid = 0;
    if (mosquitto_unsubscribe_v5(s.mosq, &mid, filter.c_str(), nullptr) != MOSQ_ERR_SUCCESS) {
        s.toMain([error](State&) {
            if (error) error(ChatRoomError::MembershipLost);
        });
        return;
    }
    s.quits[mid] = State::PendingJoin{roomId, std::move(success), std::move(error)};
}

void ChatRoomConnection::send(const std::string& roomId, const chat::Envelope& envelope, Done success,
                              Failed error) {
    State& s = *state_;
    auto failLater = [&s, error](int code) {
        s.toMain([error, code](State&) {
            if (error) error(code);
        });
    };
    if (s.joined.count(roomId) == 0) {
        failLater(s.lost.count(roomId) ? ChatRoomError::MembershipLost : ChatRoomError::NotInChatRoom);
        return;
    }
    const std::string body = chat::encodeEnvelope(envelope);
    // The topic and the packet's own fields need room beside the envelope.
    if (body.empty() || body.size() + 1024 > chat::kMaxPacketBytes) {
        failLater(ChatRoomError::MessageTooLarge);
        return;
    }
    const std::string topic = chat::roomTopic(roomId, s.userId);
    int mid = 0;
    const int rc = mosquitto_publish_v5(s.mosq, &mid, topic.c_str(), int(body.size()), body.data(), 1, false, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        failLater(rc == MOSQ_ERR_NO_CONN ? ChatRoomError::MembershipLost : ChatRoomError::NotConnected);
        return;
    }
    s.sends[mid] = State::PendingSend{std::move(success), std::move(error)};
}

int ChatRoomConnection::memberCount(const std::string& roomId) const {
    const State& s = *state_;
    // Users, not connections: one user's many presences are one member.
    std::set<std::string> users;
    if (s.joined.count(roomId)) users.insert(s.userId);
    for (const auto& [key, presence] : s.presences) {
        const auto& [user, rooms] = presence;
        if (std::find(rooms.begin(), rooms.end(), roomId) != rooms.end()) users.insert(user);
    }
    return int(users.size());
}

ChatHandOverCounts ChatRoomConnection::handOver() const {
    std::lock_guard<std::mutex> lock(state_->inboxMu);
    return ChatHandOverCounts{state_->inboxMessages, state_->inboxBytes, state_->dropped};
}

bool ChatRoomConnection::inRoom(const std::string& roomId) const { return state_->joined.count(roomId) != 0; }

void ChatRoomConnection::setReceiver(Receiver receiver) { state_->receiver = std::move(receiver); }

void ChatRoomConnection::severForTesting() {
    if (!state_->mosq) return;
    const int fd = mosquitto_socket(state_->mosq);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

}  // namespace kit
