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

#include <QObject>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform {

// The longest path a message may carry (PATH_MAX of Linux, NUL excluded).
constexpr size_t CHANNEL_PATH_MAX = 4095;

// The running instance's end. Needs a QCoreApplication and its event loop.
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
    // (an empty path, a directory that does not exist).
    bool Listen(const std::string& path);
    // The path listened at; empty when not listening.
    std::string Path() const;

  private:
    void Accept();
    void Read(QLocalSocket* socket);

    FileHandler onFile_;
    QLocalServer* server_;
};

// The second start's end: hands `file` to the instance listening at
// `channel` and waits, at most `timeoutMs` in all, for its answer. An
// instance that holds the lock but does not listen yet (it is starting) is
// tried again until the time is up. True when the instance took the file;
// false when none listens, the listener is not this user's, or it refused.
bool HandFileToRunningInstance(const std::string& channel, const std::string& file,
                               int timeoutMs = 5000);

// The user id of the process at the other end of the connected local socket
// `fd`; -1 when the system does not tell.
long PeerUserId(int fd);

}  // namespace platform
