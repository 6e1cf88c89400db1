// The channel between a second start of the program and the instance that
// runs: a local socket in a directory only this user may enter
// (InstanceChannelPath of application.h), on which the running instance
// takes the path of a catalog file to open. Both ends check that the other
// is a process of this user (SO_PEERCRED) and talk to no one else.
//
// One message: the 8 bytes "ARKOPEN1", the path's length as 4 bytes
// little-endian, the path's bytes; the answer is one byte, "Y" when the
// path was taken, "N" when it was refused.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace platform {

// The longest path a message may carry (PATH_MAX of Linux, NUL excluded).
constexpr size_t CHANNEL_PATH_MAX = 4095;
// Connections the running instance holds at once.
constexpr size_t CHANNEL_MAX_CONNECTIONS = 16;
// The time a sender has to say its message whole.
constexpr int CHANNEL_READ_TIMEOUT_MS = 2000;

// The running instance's end. Needs a QCoreApplication and its event loop.
//
// A burst of connections cannot end it: at most CHANNEL_MAX_CONNECTIONS are
// held at once, the oldest going when another comes; each is dropped when
// it has not said its message whole within CHANNEL_READ_TIMEOUT_MS; and
// where the process runs out of file descriptors the channel drops its
// oldest connection, or waits a moment, and goes on listening. Where its
// socket stops working or is removed, it listens anew at the same path.
class InstanceChannel : public QObject {
  public:
    using FileHandler = std::function<void(const std::string& path)>;
    // Every path taken goes to `onFile`, in the event loop, after the sender
    // got its answer: an absolute path without NUL bytes of at most
    // CHANNEL_PATH_MAX bytes, sent by a process of this user. Whatever else
    // arrives is refused.
    explicit InstanceChannel(FileHandler onFile, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Listens at `path`, which only the owner may use. A socket left there
    // by an instance that ended goes first: the caller holds the instance
    // lock, so no other instance listens there. False when it cannot listen
    // (an empty path, one too long for a socket, a directory that does not
    // exist).
    bool Listen(const std::string& path);
    // The path listened at; empty when not listening.
    std::string Path() const;
    // Connections held now, not yet answered.
    size_t Connections() const { return connections_.size(); }

  private:
    struct Connection;

    bool OpenSocket();
    void CloseSocket();
    void Accept();
    // Reads what `c` has sent; answers and closes it once its message is whole.
    void Read(Connection* c);
    void Drop(Connection* c);
    // Listens anew where the socket stopped working or is gone.
    void Watch();

    FileHandler onFile_;
    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSocketNotifier* incoming_ = nullptr;
    QTimer* resume_;
    QTimer* watch_;
    std::deque<std::unique_ptr<Connection>> connections_;
};

// What became of a file a second start handed over.
enum class Handed {
    Taken,     // the running instance took it
    Refused,   // it answered that it does not take it
    NoAnswer,  // no instance of this user's answered within the time
};

// The second start's end: hands `file` to the instance listening at
// `channel` and waits, at most `timeoutMs` in all, for its answer. An
// instance that holds the lock but does not listen yet (it is starting, or
// listens anew) is tried again until the time is up. NoAnswer also where
// the listener is not this user's; Refused for a file that is no absolute
// path, which is not sent at all.
Handed HandFileToRunningInstance(const std::string& channel, const std::string& file,
                                 int timeoutMs = 5000);

// The user id of the process at the other end of the connected local socket
// `fd`; -1 when the system does not tell.
long PeerUserId(int fd);

}  // namespace platform
