#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kolvanto::test {

// A tile server for the tests on 127.0.0.1: answers every GET with one PNG tile of a single colour
// after a short delay, allowing clients to keep it for a day, and records what it was asked.
class TileServer : public QTcpServer {
public:
    static constexpr int kDelayMs = 40;
    QList<QByteArray> paths;
    QList<QByteArray> userAgents;
    int maxOpen = 0; // most requests being answered at one time
    QColor colour = QColor(0x00, 0xc8, 0x00);

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QString urlTemplate() const { return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort()); }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Several requests can come over one connection, one after another.
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            const QList<QByteArray> lines = head.split('\n');
            paths << lines.value(0).split(' ').value(1);
            for (const QByteArray& line : lines)
                if (line.toLower().startsWith("user-agent:"))
                    userAgents << line.mid(11).trimmed();
            maxOpen = std::max(maxOpen, ++m_open);
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(kDelayMs, this, [this, guard] {
                --m_open;
                if (guard)
                    answer(*guard);
            });
        }
    }

    void answer(QTcpSocket& socket)
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(colour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=86400\r\n"
                     "Content-Length: " +
                     QByteArray::number(png.size()) + "\r\n\r\n" + png);
    }

    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_open = 0;
};

} // namespace kolvanto::test
