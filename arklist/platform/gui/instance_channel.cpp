#include "arklist/platform/gui/instance_channel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "arklist/platform/system_calls.h"

namespace platform {

namespace {

constexpr char kMagic[] = "ARKOPEN1";
constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kHeaderSize = kMagicSize + 4;

bool ThisUser(int fd) { return PeerUserId(fd) == static_cast<long>(::geteuid()); }

// Starts with the last, highest byte: FF 0F 00 00 gives 0x0FFF = 4095. The cast to uint8_t keeps a
// byte above 7F from being sign-extended. `header` must hold at least kHeaderSize bytes.
uint32_t LengthOf(const QByteArray& header) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<uint8_t>(header[kMagicSize + i]);
    return n;
}

QByteArray Message(const std::string& file) {
    QByteArray message(kMagic, kMagicSize);
    const auto n = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) message.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    message.append(file.data(), static_cast<qsizetype>(file.size()));
    return message;
}

// Out of file descriptors or memory, for the process or the system.
bool Exhausted(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// A header whose magic and length make a message to wait for.
bool WellFormed(const QByteArray& received) {
    return received.size() >= kHeaderSize &&
           received.left(kMagicSize) == QByteArray(kMagic, kMagicSize) &&
           LengthOf(received) <= CHANNEL_PATH_MAX;
}

// The bytes still missing of the message begun in `received`; 0 once it is
// whole, or once its header shows that it is no message to wait for.
qsizetype Missing(const QByteArray& received) {
    if (received.size() < kHeaderSize) return kHeaderSize - received.size();
    if (!WellFormed(received)) return 0;
    return kHeaderSize + static_cast<qsizetype>(LengthOf(received)) - received.size();
}

// The empty check must stay first, as front() needs a byte to look at.
bool AcceptablePath(const QByteArray& path) {
    return !path.isEmpty() && path.front() == '/' && !path.contains('\0') &&
           static_cast<size_t>(path.size()) <= CHANNEL_PATH_MAX;
}

}  // namespace

long PeerUserId(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return -1;
    return static_cast<long>(cred.uid);
}

// Qt 6.4's QLocalServer closes itself for good when accept() fails, as it
// does with EMFILE once a burst of connections has used up the process's
// file descriptors; its socket file goes with it. So the listening socket
// and its connections are kept here, on plain descriptors.

struct InstanceChannel::Connection {
    int fd = -1;
    QByteArray received;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QTimer> deadline;
};

namespace {

// How long the channel waits before it accepts again where no descriptor
// is free and it holds no connection to give up.
constexpr int kResumeMs = 100;
// How often it looks whether its socket file is still the one it listens on.
constexpr int kWatchMs = 1000;

}  // namespace

InstanceChannel::InstanceChannel(FileHandler onFile, QObject* parent)
    : QObject(parent),
      onFile_(std::move(onFile)),
      resume_(new QTimer(this)),
      watch_(new QTimer(this)) {
    resume_->setSingleShot(true);
    resume_->setInterval(kResumeMs);
    connect(resume_, &QTimer::timeout, this, [this] {
        if (incoming_) incoming_->setEnabled(true);
        Accept();
    });
    watch_->setInterval(kWatchMs);
    connect(watch_, &QTimer::timeout, this, &InstanceChannel::Watch);
}

InstanceChannel::~InstanceChannel() {
    for (const std::unique_ptr<Connection>& c : connections_) {
        c->readable.reset();
        c->deadline.reset();
        ::close(c->fd);
    }
    CloseSocket();
}

bool InstanceChannel::Listen(const std::string& path) {
    CloseSocket();
    watch_->stop();
    path_.clear();
    if (path.empty()) return false;
    path_ = path;
    if (!OpenSocket()) {
        path_.clear();
        return false;
    }
    watch_->start();
    return true;
}

bool InstanceChannel::OpenSocket() {
    sockaddr_un address{};
    if (path_.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    Sys().Unlink(path_.c_str());
    struct stat st {};
    // The directory is this user's alone (InstanceChannelPath), so the
    // socket is never reachable by others before its mode is set.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        Sys().Chmod(path_.c_str(), 0700) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        Sys().LStat(path_.c_str(), &st) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    incoming_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, &InstanceChannel::Accept);
    return true;
}

void InstanceChannel::CloseSocket() {
    if (incoming_ != nullptr) {
        // Its signal may be the one that runs now.
        incoming_->setEnabled(false);
        incoming_->deleteLater();
    }
    incoming_ = nullptr;
    resume_->stop();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string InstanceChannel::Path() const { return fd_ >= 0 ? path_ : std::string(); }

void InstanceChannel::Accept() {
    while (fd_ >= 0) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (Exhausted(error)) {
                // The connection stays queued: room is made for it, or it
                // is taken once a descriptor is free.
                if (!connections_.empty()) {
                    Drop(connections_.front().get());
                    continue;
                }
                incoming_->setEnabled(false);
                resume_->start();
                return;
            }
            if (error == EINTR || error == ECONNABORTED || error == EPROTO || error == EPERM)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK) return;
            // The listening socket itself failed.
            CloseSocket();
            OpenSocket();
            return;
        }
        if (!ThisUser(fd)) {
            ::close(fd);
            continue;
        }
        if (connections_.size() >= CHANNEL_MAX_CONNECTIONS) Drop(connections_.front().get());
        auto c = std::make_unique<Connection>();
        Connection* raw = c.get();
        c->fd = fd;
        c->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(c->readable.get(), &QSocketNotifier::activated, this, [this, raw] { Read(raw); });
        c->deadline = std::make_unique<QTimer>();
        c->deadline->setSingleShot(true);
        connect(c->deadline.get(), &QTimer::timeout, this, [this, raw] { Drop(raw); });
        c->deadline->start(CHANNEL_READ_TIMEOUT_MS);
        connections_.push_back(std::move(c));
        Read(raw);
    }
}

void InstanceChannel::Read(Connection* c) {
    // No further than the message: what else a connection sends is not read.
    for (qsizetype missing; (missing = Missing(c->received)) > 0;) {
        char buffer[4096];
        const ssize_t n =
            ::recv(c->fd, buffer, std::min(sizeof buffer, static_cast<size_t>(missing)), 0);
        if (n > 0) {
            c->received.append(buffer, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more is to come
        Drop(c);                                                         // it ended short
        return;
    }
    const bool wellFormed = WellFormed(c->received);
    const QByteArray path = wellFormed ? c->received.mid(kHeaderSize) : QByteArray();
    const bool taken = wellFormed && AcceptablePath(path);
    ::send(c->fd, taken ? "Y" : "N", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    Drop(c);
    // The file is opened once the sender has its answer and may end: what
    // opening it asks (an unsaved catalog's question) must not keep it
    // waiting.
    if (taken) {
        QTimer::singleShot(0, this, [this, file = path.toStdString()] { onFile_(file); });
    }
}

void InstanceChannel::Drop(Connection* c) {
    const auto at =
        std::find_if(connections_.begin(), connections_.end(),
                     [c](const std::unique_ptr<Connection>& held) { return held.get() == c; });
    if (at == connections_.end()) return;
    const std::unique_ptr<Connection> gone = std::move(*at);
    connections_.erase(at);
    // Either may be the one whose signal runs now: they go once it is over.
    gone->readable->setEnabled(false);
    gone->readable.release()->deleteLater();
    gone->deadline->stop();
    gone->deadline.release()->deleteLater();
    ::close(gone->fd);
}

void InstanceChannel::Watch() {
    if (path_.empty()) return;
    struct stat st {};
    int type = 0;
    socklen_t size = sizeof type;
    const bool working = fd_ >= 0 && ::getsockopt(fd_, SOL_SOCKET, SO_TYPE, &type, &size) == 0 &&
                         Sys().LStat(path_.c_str(), &st) == 0 && st.st_dev == device_ &&
                         st.st_ino == inode_;
    if (working) return;
    CloseSocket();
    OpenSocket();  // where that fails, the next look tries again
}

Handed HandFileToRunningInstance(const std::string& channel, const std::string& file,
                                 int timeoutMs) {
    if (!AcceptablePath(QByteArray::fromStdString(file))) return Handed::Refused;
    if (channel.empty()) return Handed::NoAnswer;
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(QString::fromLocal8Bit(channel.c_str()));
        if (socket.waitForConnected(left())) break;
        if (left() == 0) return Handed::NoAnswer;
        QThread::msleep(100);
    }
    // Anyone who could have put a socket there must not learn what is being
    // opened.
    if (!ThisUser(static_cast<int>(socket.socketDescriptor()))) return Handed::NoAnswer;
    socket.write(Message(file));
    if (!socket.waitForBytesWritten(left())) return Handed::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(left())) return Handed::NoAnswer;
    }
    char answer = 0;
    if (socket.read(&answer, 1) != 1) return Handed::NoAnswer;
    return answer == 'Y' ? Handed::Taken : Handed::Refused;
}

}  // namespace platform
