#pragma once
// The push service's client.  The app starts it with its credentials and a
// delegate; the service assigns a client id and delivers payloads.  The
// service's side (the cloud that sends payloads) is driven by tests and the
// demo through deliverPayload().  Every delegate call runs on the main loop.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Environment;

class PushClientDelegate {
public:
    virtual ~PushClientDelegate() = default;
    virtual void pushClientRegistered(const std::string& clientId) { (void)clientId; }
    virtual void pushClientFailed(const std::string& description) { (void)description; }
    // payload: the bytes the sender pushed (UTF-8 JSON for this app's service).
    virtual void pushPayloadReceived(const std::string& payload, const std::string& taskId,
                                     const std::string& messageId, bool offline, const std::string& appId) {
        (void)payload, (void)taskId, (void)messageId, (void)offline, (void)appId;
    }
};

class PushClient {
public:
    static PushClient& shared();

    // Registers with the service; the client id arrives through the delegate.
    void start(const std::string& appId, const std::string& appKey, const std::string& appSecret,
               std::weak_ptr<PushClientDelegate> delegate);
    void runBackground(bool enabled);
    void setLocationService(bool enabled, bool userVerify);
    // Reconnects after the app came back to the front or was woken up.
    void resume();
    // The platform's device token as text ("" when registration failed).
    void registerDeviceToken(const std::string& token);
    // False when the client is not registered yet.
    bool setTags(const std::vector<std::string>& tags);

    bool started() const { return started_; }
    const std::string& appId() const { return appId_; }
    const std::string& clientId() const { return clientId_; }
    bool runsInBackground() const { return runBackground_; }
    bool locationServiceEnabled() const { return locationEnabled_; }
    bool locationUserVerify() const { return locationUserVerify_; }
    int resumeCount() const { return resumeCount_; }
    const std::string& deviceToken() const { return deviceToken_; }
    const std::vector<std::string>& tags() const { return tags_; }

    // --- the service's side (tests, demo) ---
    // Sends a payload to this device; delivered on the loop once the client is
    // registered (payloads sent earlier wait, as the service keeps them).
    void deliverPayload(const std::string& payload, bool offline);
    // Refuses the credentials of the next start.
    void rejectNextStart(const std::string& description);
    void reset();

private:
    friend class ::kit::Environment;
    PushClient() = default;
    struct Pending {
        std::string payload;
        bool offline;
    };
    void flush();
    std::shared_ptr<PushClientDelegate> delegate() const { return delegate_.lock(); }

    bool started_ = false;
    std::uint64_t generation_ = 0;  // drops callbacks scheduled before a reset
    std::string appId_;
    std::string clientId_;
    std::weak_ptr<PushClientDelegate> delegate_;
    bool runBackground_ = false;
    bool locationEnabled_ = false;
    bool locationUserVerify_ = false;
    int resumeCount_ = 0;
    std::string deviceToken_;
    std::vector<std::string> tags_;
    std::vector<Pending> pending_;
    std::string rejectNext_;
    std::uint64_t nextMessage_ = 1;
};

}  // namespace kit
