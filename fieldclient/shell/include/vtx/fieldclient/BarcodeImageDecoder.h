#pragma once

#include <QImage>
#include <QStringList>

namespace vtx::fieldclient {

// The texts of the barcodes (linear and 2D, any orientation) in a picture; empty when it holds none.
QStringList decodeBarcodes(const QImage& picture);

} // namespace vtx::fieldclient
