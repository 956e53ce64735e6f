#pragma once

#include "vtx/gridkit/PictureGraphic.h"

#include <QBuffer>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::gridkit {

class TEDBImage;

// Reads stored data of no known format (the stream at its start); may make a picture.
using TLoadCustomImageEvent =
    std::function<std::optional<PictureGraphic>(TEDBImage& sender, QIODevice& stream)>;

// A picture bound to a blob field of a dataset's current row. It tells the stored format by the first bytes
// (bitmap, icon, JPEG, enhanced and placeable metafiles; other data goes to OnLoadCustomImage), shows the
// picture fitted or at its natural size, and takes cut, copy, paste, clear and undo through the clipboard.
// A changed picture reaches the field when the dataset posts or the focus leaves: an unchanged one as the
// bytes it was read from, a pasted one as a Windows bitmap. Palettes have no meaning here, so QuickDraw is
// kept without effect.
class TEDBImage : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool AutoDisplay READ AutoDisplay WRITE setAutoDisplay)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool QuickDraw READ QuickDraw WRITE setQuickDraw)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool ShrinkToFit READ ShrinkToFit WRITE setShrinkToFit)
    Q_PROPERTY(bool ZoomToFit READ ZoomToFit WRITE setZoomToFit)
    Q_PROPERTY(BorderStyle borderStyle READ borderStyle WRITE setBorderStyle)
public:
    enum class BorderStyle { None, Single };
    Q_ENUM(BorderStyle)

    explicit TEDBImage(QWidget* parent = nullptr);

    // The dataset the control follows; it may go before the control.
    void setDataSource(db::Dataset* dataset);
    db::Dataset* DataSource() const { return dataSource_; }
    void setDataField(const QString& field);
    QString DataField() const { return dataField_; }

    bool AutoDisplay() const { return autoDisplay_; }
    void setAutoDisplay(bool on); // switched on, the picture is loaded at once
    bool Center() const { return center_; }
    void setCenter(bool on);
    bool QuickDraw() const { return quickDraw_; }
    void setQuickDraw(bool on) { quickDraw_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool ShrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool on);
    bool ZoomToFit() const { return zoomToFit_; }
    void setZoomToFit(bool on);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);
    void setOnLoadCustomImage(TLoadCustomImageEvent handler) { onLoadCustomImage_ = std::move(handler); }

    // The picture shown; assigning one changes the field's picture as a paste does, without the clipboard.
    const std::optional<PictureGraphic>& Picture() const { return picture_; }
    void setPicture(std::optional<PictureGraphic> picture);
    // The picture reflects the field's value of the current row.
    bool pictureLoaded() const { return loaded_; }

    void LoadPicture();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Clear();
    // Shows the field's value again, dropping a change not yet written.
    void Reset();
    // Writes a changed picture into the row's buffer; raises when it cannot be encoded, the field unchanged.
    void UpdateData();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool hasField() const;
    bool hasBlobField() const;
    // Puts the dataset into edit state for a change made here; false when it cannot take one.
    bool Edit();
    void DataChange();
    void PictureChanged();
    QString label() const;

    QPointer<db::Dataset> dataSource_;
    QString dataField_;
    QMetaObject::Connection rowConnection_;
    QMetaObject::Connection enabledConnection_;
    std::optional<PictureGraphic> picture_;
    QBuffer stream_;
    bool loaded_ = false;
    bool modified_ = false;
    bool editing_ = false; // entering edit state for our own change: the row stays what it was
    bool autoDisplay_ = true;
    bool center_ = true;
    bool quickDraw_ = true;
    bool readOnly_ = false;
    bool shrinkToFit_ = false;
    bool zoomToFit_ = false;
    BorderStyle borderStyle_ = BorderStyle::Single;
    TLoadCustomImageEvent onLoadCustomImage_;
};

// Where the control draws a picture of `size` in `client`: the fit rectangle when shrinking a picture larger
// than the client or zooming a smaller one is asked for, else the natural size, centred by integer halves
// (truncated towards zero) when `center` is set.
QRect pictureRectangle(const QRect& client, QSize size, bool shrinkToFit, bool zoomToFit, bool center);

} // namespace vtx::gridkit
