/*
 * Shows the picture held in a blob field of a dataset and writes a changed one back. A move of the
 * cursor drops the picture and, with automatic display, loads the new one; otherwise it waits for
 * Enter or a double click and shows the field name in brackets. The flags loaded_ and modified_
 * carry the state: the first picture after a reset counts as loaded, a later one as a change.
 * Edits go through Edit(), which puts the dataset in edit mode, and reach the field in
 * UpdateData() when the dataset updates its record.
 */
#include "vtx/gridkit/TEDBImage.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/uEDBR.h"
#include "vtx/platform/Error.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

namespace vtx::gridkit {

// One side is enough for either test, so a 200x50 picture in a 100x100 client is both larger and
// smaller, and either flag alone has it fitted. With neither test met the picture keeps its
// natural size and may reach beyond the client.
QRect pictureRectangle(const QRect& client, QSize size, bool shrinkToFit, bool zoomToFit, bool center) {
    const bool larger = size.height() > client.height() || size.width() > client.width();
    const bool smaller = size.height() < client.height() || size.width() < client.width();
    if ((shrinkToFit && larger) || (zoomToFit && smaller))
        return fitRectangle(client, size.width(), size.height());
    QRect natural(client.topLeft(), size);
    // A picture 105 wide in a client 100 wide is moved by (100 - 105) / 2 = -2, not -3.
    if (center) // C++ division truncates towards zero, also for a picture larger than the client
        natural.translate((client.width() - size.width()) / 2, (client.height() - size.height()) / 2);
    return natural;
}

TEDBImage::TEDBImage(QWidget* parent) : QFrame(parent) {
    resize(105, 105);
    setFocusPolicy(Qt::TabFocus); // the left button focuses it by itself (mousePressEvent)
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(false);
    setBorderStyle(BorderStyle::Single);
    // The object name is what label() falls back to without a field, and it is painted just while
    // no picture is loaded.
    connect(this, &QObject::objectNameChanged, this, [this] {
        if (!loaded_)
            update();
    });
}

void TEDBImage::setDataSource(db::Dataset* dataset) {
    // The old dataset has to be let go completely first. Otherwise its signals would go on
    // resetting the picture, and setting the same dataset twice would connect everything twice.
    disconnect(rowConnection_);
    disconnect(enabledConnection_);
    if (dataSource_)
        dataSource_->removeRecordUpdaters(this);
    dataSource_ = dataset;
    if (dataset) {
        // Every reset of the rows also moves the cursor: the picture is read once.
        rowConnection_ = connect(dataset, &db::Dataset::currentChanged, this, &TEDBImage::DataChange);
        // Makes up for the cursor moves that DataChange() ignored while the controls were
        // disabled.
        enabledConnection_ = connect(dataset, &db::Dataset::controlsEnabled, this, &TEDBImage::DataChange);
        dataset->addRecordUpdater(this, [this](db::Dataset&) { UpdateData(); });
    }
    DataChange();
}

void TEDBImage::setDataField(const QString& field) {
    dataField_ = field;
    DataChange();
}

// Switching it off leaves a picture that is already loaded on view; the setting then counts from
// the next DataChange().
void TEDBImage::setAutoDisplay(bool on) {
    if (autoDisplay_ == on)
        return;
    autoDisplay_ = on;
    if (on)
        LoadPicture();
}

void TEDBImage::setCenter(bool on) {
    center_ = on;
    update();
}

void TEDBImage::setShrinkToFit(bool on) {
    shrinkToFit_ = on;
    update();
}

void TEDBImage::setZoomToFit(bool on) {
    zoomToFit_ = on;
    update();
}

void TEDBImage::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    setFrameStyle(style == BorderStyle::Single ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    update();
}

void TEDBImage::setPicture(std::optional<PictureGraphic> picture) {
    picture_ = std::move(picture);
    PictureChanged();
}

bool TEDBImage::hasField() const {
    return dataSource_ && dataSource_->isActive() && !dataField_.isEmpty() &&
           dataSource_->fieldIndex(dataField_) >= 0;
}

bool TEDBImage::hasBlobField() const {
    const db::FieldDef* def =
        hasField() ? dataSource_->fieldDef(dataSource_->fieldIndex(dataField_)) : nullptr;
    return def && db::isBlob(def->type);
}

QString TEDBImage::label() const {
    // Fields have no display labels of their own here: the label is the field's name.
    return hasField() ? dataField_ : objectName();
}

// Does nothing once a picture is loaded, so Enter and double clicks can call it freely. A field
// that is not a blob is refused, but having no field at all is not: loadPicture() then still runs,
// with the custom handler if there is one.
void TEDBImage::LoadPicture() {
    if (loaded_ || (hasField() && !hasBlobField()))
        return;
    LoadCustomPicture loadCustom;
    if (onLoadCustomImage_)
        loadCustom = [this](QIODevice& stream) { return onLoadCustomImage_(*this, stream); };
    loadPicture(stream_, picture_, dataSource_, dataField_, false, loadCustom);
    PictureChanged();
}

// Called after every load and every change. The order of the two flags matters: with loaded_ set
// first, the load itself would count as a modification and be written back to the record.
void TEDBImage::PictureChanged() {
    if (loaded_)
        modified_ = true;
    loaded_ = true;
    update();
}

void TEDBImage::DataChange() {
    // A walk with the controls disabled reads no picture for every row it passes.
    if (editing_ || (dataSource_ && dataSource_->controlsDisabled()))
        return;
    picture_.reset();
    loaded_ = false;
    modified_ = false;
    if (autoDisplay_)
        LoadPicture();
    update();
}

void TEDBImage::Reset() {
    DataChange();
}

// Must return true before a user's change to the picture may be made. A dataset already in Edit or
// Insert state is used as it is. hasBlobField() also proves that dataSource_ is not null, which
// the lines below rely on.
bool TEDBImage::Edit() {
    if (readOnly_ || !hasBlobField())
        return false;
    if (dataSource_->state() == db::DatasetState::Edit || dataSource_->state() == db::DatasetState::Insert)
        return true;
    // The rollback restores the flag on every way out, also when an exception other than Error
    // passes through.
    const QScopedValueRollback<bool> guard(editing_, true);
    try {
        dataSource_->edit();
    } catch (const Error&) {
        return false;
    }
    return true;
}

// Without a picture the field gets an invalid QVariant, the empty value. modified_ is cleared
// last, so if encoding or setValue() throws, the change stays pending for the next attempt.
void TEDBImage::UpdateData() {
    if (!modified_ || !hasBlobField())
        return;
    // Encoded first: a picture that cannot be saved leaves the field as it was.
    const QVariant value = picture_ ? QVariant(picture_->save()) : QVariant();
    dataSource_->setValue(dataField_, value);
    modified_ = false;
}

void TEDBImage::CopyToClipboard() {
    if (picture_)
        QApplication::clipboard()->setMimeData(picture_->clipboardData());
}

void TEDBImage::CutToClipboard() {
    // Edit() comes before the copy: when the field cannot be changed, the clipboard keeps what it
    // had.
    if (picture_ && Edit()) {
        CopyToClipboard();
        setPicture(std::nullopt);
    }
}

void TEDBImage::PasteFromClipboard() {
    if (Edit()) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data && data->hasImage())
            picture_ =
                PictureGraphic::fromImage(qvariant_cast<QImage>(data->imageData()), PictureFormat::Bitmap);
    }
    PictureChanged();
}

void TEDBImage::Clear() {
    if (picture_ && Edit())
        setPicture(std::nullopt);
}

void TEDBImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect client = contentsRect();
    painter.fillRect(client, palette().color(backgroundRole()));
    if (loaded_ && picture_ && !picture_->size().isEmpty()) {
        // A picture at natural size can be larger than the client, and without the clip it would
        // paint over the frame.
        painter.setClipRect(client);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        picture_->draw(painter,
                       pictureRectangle(client, picture_->size(), shrinkToFit_, zoomToFit_, center_));
        painter.setClipping(false);
    }
    if (!loaded_) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(client, Qt::AlignCenter, QLatin1Char('(') + label() + QLatin1Char(')'));
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::WindowText));
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
        // the -1 on both.
        painter.drawRect(client.adjusted(0, 0, -1, -1));
    }
}

void TEDBImage::keyPressEvent(QKeyEvent* event) {
    const QKeyCombination key = event->keyCombination();
    // Keys of the numeric pad carry a modifier of their own. Without masking it, Enter on the pad
    // would not equal "no modifier" and would not load the picture.
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
    const auto is = [&](Qt::Key k, Qt::KeyboardModifiers m) { return key.key() == k && modifiers == m; };
    if (is(Qt::Key_Insert, Qt::ShiftModifier) || is(Qt::Key_V, Qt::ControlModifier))
        PasteFromClipboard();
    else if (is(Qt::Key_Insert, Qt::ControlModifier) || is(Qt::Key_C, Qt::ControlModifier))
        CopyToClipboard();
    else if (is(Qt::Key_Delete, Qt::ShiftModifier) || is(Qt::Key_X, Qt::ControlModifier))
        CutToClipboard();
    else if (is(Qt::Key_Delete, Qt::ControlModifier))
        Clear();
    else if (is(Qt::Key_Z, Qt::ControlModifier) || is(Qt::Key_Escape, Qt::NoModifier))
        Reset();
    else if (is(Qt::Key_Return, Qt::NoModifier) || is(Qt::Key_Enter, Qt::NoModifier))
        LoadPicture();
    else
        QFrame::keyPressEvent(event);
}

void TEDBImage::mousePressEvent(QMouseEvent* event) {
    // The focus policy alone lets only Tab in, so a click has to set the focus here. A widget
    // whose policy excludes Tab does not take it by mouse either.
    if (event->button() == Qt::LeftButton && (focusPolicy() & Qt::TabFocus) && isEnabled())
        setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void TEDBImage::mouseDoubleClickEvent(QMouseEvent* event) {
    LoadPicture();
    QFrame::mouseDoubleClickEvent(event);
}

void TEDBImage::focusInEvent(QFocusEvent* event) {
    update();
    QFrame::focusInEvent(event);
}

void TEDBImage::focusOutEvent(QFocusEvent* event) {
    update();
    try {
        // Leaving the widget is the moment to store the change: updateRecord() may throw, for
        // instance when the picture cannot be encoded.
        if (dataSource_)
            dataSource_->updateRecord();
    } catch (const std::exception& e) {
        // Taking the focus back while it moves would start the move again; once it has moved, it comes back.
        QTimer::singleShot(0, this, [this, message = errorText(e)] {
            setFocus();
            core::showError(QApplication::applicationName(), message);
        });
    }
    QFrame::focusOutEvent(event);
}

} // namespace vtx::gridkit
