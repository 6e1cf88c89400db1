#include "arklist/window/dropped_catalog.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>

namespace window {

std::string DroppedCatalog(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    // QUrl::toLocalFile decodes the path as UTF-8 and loses bytes that are
    // not; the escapes of the encoded path keep them.
    const QByteArray path =
        QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1());
    if (!path.toLower().endsWith(".ark") || path.endsWith('/')) return {};
    return path.toStdString();
}

}  // namespace window
