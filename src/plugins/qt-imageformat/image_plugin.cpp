// SPDX-License-Identifier: MIT
// The Qt image plug-in: QImageReader gives it files whose extension (or MIME
// type) is one of ours, and it reads them with ImageHandler. The same source
// builds for Qt 5 (Debian 12's Gwenview, Dolphin's previews) and Qt 6.

#include "plugins/qt-imageformat/image_handler.h"

#include <QImageIOPlugin>

namespace strview::plugin {

class ImagePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "strview.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        (void)device;
        // Nothing in the bytes says STR or WAD: only a format named by the
        // file's extension is claimed, never a file sniffed by content.
        const QByteArray lower = format.toLower();
        return lower == "str" || lower == "wad" ? Capabilities(CanRead) : Capabilities();
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new ImageHandler;
        handler->setDevice(device);
        handler->setFormat(format.toLower());
        return handler;
    }
};

}  // namespace strview::plugin

#include "image_plugin.moc"
