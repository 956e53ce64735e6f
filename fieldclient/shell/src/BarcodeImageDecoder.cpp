/*
 * Returns the text of each valid barcode found in a picture's grey copy.
 */
#include "vtx/fieldclient/BarcodeImageDecoder.h"

#include <ZXing/ReadBarcode.h>

namespace vtx::fieldclient {

QStringList decodeBarcodes(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The view only points into grey's pixels; rows are padded to four bytes, so width 641 needs
    // the stride 644.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view)) {
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    }
    return texts;
}

} // namespace vtx::fieldclient
