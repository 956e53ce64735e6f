#pragma once

#include <QByteArray>

namespace vtx::gridkit {

// Windows metafiles converted to SVG for Qt SVG to draw; empty when the converter cannot read the data.
QByteArray enhancedMetafileSvg(const QByteArray& data);  // through libemf2svg
QByteArray placeableMetafileSvg(const QByteArray& data); // through libwmf's SVG device

} // namespace vtx::gridkit
