// SPDX-License-Identifier: MIT
#pragma once
// Reads an STR file or a WAD file's block for Qt's image reader, the format
// ("str" or "wad") given by the plug-in, which Qt picks by the file's
// extension or MIME type: neither format has a mark to sniff. Read-only.

#include <QImageIOHandler>

namespace strview::plugin {

class ImageHandler final : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
};

}  // namespace strview::plugin
