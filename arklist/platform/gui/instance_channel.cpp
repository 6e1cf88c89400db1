/*
 * Passes a file path from one process to another over a local socket. The sender connects, checks
 * the listener's user, writes one message and blocks for a one-byte answer. The receiver runs on
 * Qt signals: Accept checks the peer's user and wires up the socket, and Read is called again as
 * bytes arrive until the message is whole or known to be bad. Both sides apply AcceptablePath, and
 * the handler runs from a queued call after the answer has been sent.
 */
#include "arklist/platform/gui/instance_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdint>

namespace platform {

namespace {

// The array also holds a closing NUL, so its sizeof is 9; kMagicSize leaves that byte out of the
// message.
constexpr char kMagic[] = "ARKOPEN1";
constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kHeaderSize = kMagicSize + 4;
// A sender that says nothing whole within this time is dropped.
constexpr int kReadTimeoutMs = 5000;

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

InstanceChannel::InstanceChannel(FileHandler onFile, QObject* parent)
    : QObject(parent), onFile_(std::move(onFile)), server_(new QLocalServer(this)) {
    // The access option takes effect only when set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::Listen(const std::string& path) {
    if (path.empty()) return false;
    const QString name = QString::fromLocal8Bit(path.c_str());
    // A socket file left on disk would make the bind fail with the address in use.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

std::string InstanceChannel::Path() const {
    return server_->isListening() ? server_->fullServerName().toLocal8Bit().toStdString()
                                  : std::string();
}

void InstanceChannel::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connected before the user check, so that a socket aborted there is deleted too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!ThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // Started once and not renewed by later bytes, so it limits the whole exchange. With the
        // socket as its context, it lapses when the socket is deleted.
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes that came before readyRead was connected may raise no further signal.
        if (socket->bytesAvailable() > 0) Read(socket);
    }
}

void InstanceChannel::Read(QLocalSocket* socket) {
    if (socket->bytesAvailable() < kHeaderSize) return;
    // Peeking leaves the header in the buffer, so a call that returns early for missing bytes can
    // start over at the next readyRead.
    const QByteArray header = socket->peek(kHeaderSize);
    const uint32_t length = LengthOf(header);
    const bool wellFormed =
        header.left(kMagicSize) == QByteArray(kMagic, kMagicSize) && length <= CHANNEL_PATH_MAX;
    // With a 6-byte path this waits for 12 + 6 = 18 bytes. A wrong magic or an excessive length is
    // answered "N" without waiting for the rest.
    if (wellFormed && socket->bytesAvailable() < kHeaderSize + length) return;
    QByteArray path;
    if (wellFormed) {
        socket->read(kHeaderSize);
        path = socket->read(length);
    }
    const bool taken = wellFormed && AcceptablePath(path);
    // One message a connection: what else it sends is not read.
    disconnect(socket, nullptr, this, nullptr);
    socket->write(taken ? "Y" : "N", 1);
    socket->flush();
    socket->disconnectFromServer();
    // The file is opened once the sender has its answer and may end: what
    // opening it asks (an unsaved catalog's question) must not keep it
    // waiting.
    if (taken) {
        QTimer::singleShot(0, this, [this, file = path.toStdString()] { onFile_(file); });
    }
}

bool HandFileToRunningInstance(const std::string& channel, const std::string& file, int timeoutMs) {
    if (channel.empty() || !AcceptablePath(QByteArray::fromStdString(file))) return false;
    QElapsedTimer clock;
    clock.start();
    // Each wait gets what remains of the one time limit. It is held at 0 because Qt takes -1 as
    // waiting without end.
    const auto left = [&] { return std::max(0, timeoutMs - static_cast<int>(clock.elapsed())); };
    QLocalSocket socket;
    // One attempt is made even with a zero timeout. A missing listener fails at once, so the pause
    // keeps the loop from spinning.
    for (;;) {
        socket.connectToServer(QString::fromLocal8Bit(channel.c_str()));
        if (socket.waitForConnected(left())) break;
        if (left() == 0) return false;
        QThread::msleep(100);
    }
    // Anyone who could have put a socket there must not learn what is being
    // opened.
    if (!ThisUser(static_cast<int>(socket.socketDescriptor()))) return false;
    socket.write(Message(file));
    if (!socket.waitForBytesWritten(left())) return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(left())) return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == 'Y';
}

}  // namespace platform
