/*
 * Tests a picture control bound to a blob field, from recognising the data to writing it back. The
 * functions for signature and placement are checked first on plain values, then the control on a
 * dataset in memory, and last on an SQLite table. A change made in the control stays there until
 * the dataset is posted or the focus leaves; only then does it reach the field. Tests therefore
 * look at three places separately: the control's picture, the field's value and the clipboard.
 * Red, green and blue tell them apart, compared with a tolerance because JPEG is lossy.
 */
#include "MetafileFixtures.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/Structure.h"
#include "vtx/gridkit/TEDBImage.h"
#include "vtx/gridkit/uEDBR.h"
#include "vtx/platform/Error.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vtx;
using namespace vtx::gridkit;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The colour in the middle of a picture, as the control would draw it.
QColor middleOf(const std::optional<PictureGraphic>& picture) {
    // No picture gives an invalid colour, which near() turns down for every expected colour.
    if (!picture)
        return {};
    QImage canvas(picture->size(), QImage::Format_RGB32);
    // Black is none of the colours the tests look for, so a picture that leaves its middle
    // unpainted cannot pass by chance.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    picture->draw(painter, canvas.rect());
    painter.end();
    return canvas.pixelColor(canvas.width() / 2, canvas.height() / 2);
}

QColor clipboardMiddle() {
    const QImage image = QApplication::clipboard()->image();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Red, green and blue as JPEG leaves them: near enough.
bool near(const QColor& colour, Qt::GlobalColor expected) {
    // Each channel may be off by up to 23, so (254, 0, 0) still counts as red. The validity check
    // comes first because an invalid colour has channel values too.
    const QColor want(expected);
    return colour.isValid() && std::abs(colour.red() - want.red()) < 24 &&
           std::abs(colour.green() - want.green()) < 24 && std::abs(colour.blue() - want.blue()) < 24;
}

// sendEvent() hands the key straight to the widget and returns once it is handled, so the result
// can be checked on the next line.
void press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// Sends the double click alone, without the press and release that come first with a real mouse.
void doubleClick(QWidget& widget) {
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

const QString kFoto = QStringLiteral("Foto");
const QString kNazev = QStringLiteral("Nazev");

} // namespace

// ---- the pure pieces: signature, fit rectangle, placement ----

TEST(PictureSignature, TheFirstTwoBytesNameTheFormat) {
    struct Case {
        QByteArray data;
        std::optional<PictureFormat> format;
    };
    // The lengths are given because some of the data contains zero bytes, at which a QByteArray
    // made from a plain literal would end.
    const QList<Case> cases{
        {QByteArray("BM\x10\x00", 4), PictureFormat::Bitmap},
        {QByteArray("\x00\x00\x01\x00", 4), PictureFormat::Icon},
        {QByteArray("\x01\x00\x00\x00", 4), PictureFormat::EnhancedMetafile},
        {QByteArray("\xD7\xCD\xC6\x9A", 4), PictureFormat::Metafile},
        {QByteArray("\xFF\xD8\xFF\xE0", 4), PictureFormat::Jpeg},
        {QByteArray("\x89PNG", 4), std::nullopt},
        {QByteArray("MB\x00", 3), std::nullopt}, // big-endian "BM" is not a bitmap
        {QByteArray("BM", 2), std::nullopt},     // two bytes or less carry no signature
        {QByteArray("\xFF", 1), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureSignature(c.data), c.format) << c.data.toHex().toStdString();
}

// The side that limits is scaled to the client, the other follows with truncation. For 300 x 100
// in 200 x 100 the height is 200 * 100 / 300 = 66, and the offset (100 - 66) / 2 = 17.
TEST(FitRectangle, KeepsTheAspectRatioAndCentresAcross) {
    struct Case {
        QRect client;
        int width;
        int height;
        QRect fitted;
    };
    const QList<Case> cases{
        {QRect(0, 0, 200, 200), 50, 100, QRect(50, 0, 100, 200)}, // tall: full height, offset 50
        {QRect(0, 0, 200, 200), 100, 50, QRect(0, 50, 200, 100)}, // wide: full width
        {QRect(0, 0, 200, 100), 300, 100, QRect(0, 17, 200, 66)}, // truncated height and offset
        {QRect(0, 0, 101, 50), 10, 10, QRect(25, 0, 50, 50)},     // odd difference: offset truncated
        {QRect(2, 2, 200, 200), 50, 100, QRect(52, 2, 100, 200)}, // a client inside a border
        {QRect(0, 0, 200, 200), 40, 40, QRect(0, 0, 200, 200)},   // same ratio: full client
        {QRect(0, 0, 200, 200), 0, 100, QRect(0, 0, 200, 200)},   // non-positive sizes: the client
        {QRect(0, 0, 200, 200), 100, -5, QRect(0, 0, 200, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitRectangle(c.client, c.width, c.height), c.fitted)
            << c.width << "x" << c.height << " in " << c.client.width() << "x" << c.client.height();
}

TEST(PictureRectangle, FitsWhenAskedElseNaturalSizeCentredByTruncatedHalves) {
    struct Case {
        QSize size;
        bool shrink;
        bool zoom;
        bool center;
        QRect drawn;
    };
    const QRect client(0, 0, 200, 200);
    // Halves are cut towards zero on both sides of it: (200 - 51) / 2 = 74 and (200 - 301) / 2 =
    // -50. In the fitted case 200 * 250 / 301 gives a height of 166, which leaves an offset of 17.
    const QList<Case> cases{
        {QSize(50, 100), false, true, true, QRect(50, 0, 100, 200)}, // zoomed to fit
        {QSize(50, 100), true, false, true, QRect(75, 50, 50, 100)}, // smaller: shrink does not apply
        {QSize(51, 99), false, false, true, QRect(74, 50, 51, 99)},  // odd differences 149 and 101
        {QSize(51, 99), false, false, false, QRect(0, 0, 51, 99)},   // not centred: top left
        {QSize(301, 250), false, false, true,
         QRect(-50, -25, 301, 250)},                                     // larger, -101/2 and -50/2 towards 0
        {QSize(301, 250), true, false, true, QRect(0, 17, 200, 166)},    // larger and shrink: fitted
        {QSize(301, 250), false, true, true, QRect(-50, -25, 301, 250)}, // larger: zoom does not apply
        {QSize(300, 100), false, true, true, QRect(0, 67, 200, 66)},     // wider but lower: zoom applies
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureRectangle(client, c.size, c.shrink, c.zoom, c.center), c.drawn)
            << c.size.width() << "x" << c.size.height() << " shrink " << c.shrink << " zoom " << c.zoom;
}

// ---- the control on a dataset of its own ----

// A machine list in memory: the first row holds a red JPEG, the second none, the third two bytes.
class PictureControl : public ::testing::Test {
protected:
    void SetUp() override {
        rows.open();
        addRow(QStringLiteral("S1"), jpeg);
        addRow(QStringLiteral("S2"), QVariant());
        addRow(QStringLiteral("S3"), QByteArray("BM"));
        // Posting leaves the cursor on the last row added, so it goes back to the red JPEG before
        // the control is connected.
        rows.first();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(image);
        layout->addWidget(other);
        image->setObjectName(QStringLiteral("DBImage1"));
        image->setFixedSize(200, 200);
        // Without a border the client area is exactly 200 x 200, which the pixel positions in the
        // drawing tests rely on.
        image->setBorderStyle(TEDBImage::BorderStyle::None);
        image->setDataSource(&rows);
        image->setDataField(kFoto);
        window.show();
        // A widget gets the focus only in an active window, and several tests depend on focus
        // moving between the two controls.
        QApplication::setActiveWindow(&window);
        // The clipboard outlives a single test, so each one starts from a known blue.
        QApplication::clipboard()->setImage(filled(QSize(8, 8), Qt::blue));
    }

    // A null variant leaves the picture field null, which differs from the two-byte value of the
    // third row.
    void addRow(const QString& name, const QVariant& foto) {
        rows.append();
        rows.setValue(kNazev, name);
        rows.setValue(kFoto, foto);
        rows.post();
    }

    // What the dataset holds for the current row, which can differ from what the control shows
    // while a change is not yet written.
    QVariant stored() const { return rows.value(kFoto); }

    const QByteArray jpeg = encoded(filled(QSize(40, 30), Qt::red), "JPEG");
    db::Dataset rows{{{kNazev, db::FieldType::ShortString, 50, 0, false, {}, {}, false},
                      {kFoto, db::FieldType::Graphic, 0, 0, false, {}, {}, false}}};
    QWidget window;
    // The window owns both children and deletes them. It is declared after `rows`, so it is
    // destroyed first and the control never outlives the dataset it is bound to; it must also
    // stand before the pointers, which take its address.
    TEDBImage* image = new TEDBImage(&window);
    QLineEdit* other = new QLineEdit(&window);
    test::ScriptedMessageBoxes boxes;
};

TEST_F(PictureControl, StartsWithItsDefaults) {
    TEDBImage fresh;
    EXPECT_EQ(fresh.size(), QSize(105, 105));
    EXPECT_TRUE(fresh.AutoDisplay());
    EXPECT_TRUE(fresh.Center());
    EXPECT_TRUE(fresh.QuickDraw());
    EXPECT_FALSE(fresh.ReadOnly());
    EXPECT_FALSE(fresh.ShrinkToFit());
    EXPECT_FALSE(fresh.ZoomToFit());
    EXPECT_EQ(fresh.borderStyle(), TEDBImage::BorderStyle::Single);
    EXPECT_EQ(fresh.focusPolicy(), Qt::TabFocus);
    EXPECT_GT(fresh.contentsRect().left(), 0) << "the single border takes room";
}

TEST_F(PictureControl, ShowsTheJpegOfTheCurrentRowAndFollowsTheCursor) {
    ASSERT_TRUE(image->Picture());
    EXPECT_EQ(image->Picture()->format(), PictureFormat::Jpeg);
    EXPECT_EQ(image->Picture()->size(), QSize(40, 30));
    EXPECT_TRUE(near(middleOf(image->Picture()), Qt::red));
    rows.next();
    // Loaded means that the field has been looked at, not that it held a picture; an empty field
    // counts as loaded too.
    EXPECT_TRUE(image->pictureLoaded());
    EXPECT_FALSE(image->Picture()) << "a null field shows nothing";
}

TEST_F(PictureControl, AWalkWithTheControlsDisabledReadsNoPictureUntilTheEnd) {
    {
        // The guard lasts to the end of the block, so the check inside it still sees the old
        // picture, and the control catches up when the guard goes.
        const db::ControlsDisabled walking(rows);
        rows.next();
        EXPECT_TRUE(near(middleOf(image->Picture()), Qt::red)) << "still the first row's";
    }
    EXPECT_FALSE(image->Picture()) << "the second row's, once the walk is over";
}

TEST_F(PictureControl, DrawsAtNaturalSizeCentredOrZoomedToFit) {
    // At natural size 40 x 30 starts at ((200 - 40) / 2, (200 - 30) / 2) = (80, 85), so the pixels
    // at 79 across and 84 down lie just outside.
    const QImage natural = image->grab().toImage();
    EXPECT_TRUE(near(natural.pixelColor(100, 100), Qt::red));
    EXPECT_TRUE(near(natural.pixelColor(80, 86), Qt::red)) << "the picture starts at (80, 85)";
    EXPECT_EQ(natural.pixelColor(79, 100), QColor(Qt::white)) << "the rest is the control's colour";
    EXPECT_EQ(natural.pixelColor(100, 84), QColor(Qt::white));
    // Zoomed, the width is 200 and the height 200 * 30 / 40 = 150, which leaves 25 above and
    // below; rows 20 and 30 lie on either side of that edge.
    image->setZoomToFit(true);
    const QImage zoomed = image->grab().toImage();
    EXPECT_TRUE(near(zoomed.pixelColor(2, 100), Qt::red)) << "40x30 zoomed spans the width";
    EXPECT_EQ(zoomed.pixelColor(100, 20), QColor(Qt::white)) << "and is centred down from 25";
    EXPECT_TRUE(near(zoomed.pixelColor(100, 30), Qt::red));
}

TEST_F(PictureControl, WithoutAutoDisplayShowsTheLabelUntilEnterOrADoubleClick) {
    image->setAutoDisplay(false);
    // Leaving the row and coming back makes the control meet it afresh with AutoDisplay off.
    rows.next();
    rows.first();
    EXPECT_FALSE(image->pictureLoaded());
    EXPECT_FALSE(image->Picture());
    image->setFocus();
    press(*image, Qt::Key_Return);
    EXPECT_TRUE(image->pictureLoaded());
    EXPECT_TRUE(near(middleOf(image->Picture()), Qt::red));

    rows.next();
    rows.first();
    EXPECT_FALSE(image->pictureLoaded());
    doubleClick(*image);
    EXPECT_TRUE(image->pictureLoaded());
    EXPECT_TRUE(near(middleOf(image->Picture()), Qt::red));

    rows.next();
    rows.first();
    image->setAutoDisplay(true);
    EXPECT_TRUE(image->pictureLoaded()) << "switching AutoDisplay on loads at once";
}

TEST_F(PictureControl, TheLabelShowsOnlyWhileNothingIsLoaded) {
    image->setAutoDisplay(false);
    rows.next();
    rows.first();
    // The label's text is drawn in the middle: something other than the control's colour is there.
    const auto inked = [this] {
        const QImage shown = image->grab().toImage();
        for (int x = 5; x < shown.width() - 5; ++x) // inside the focus frame
            if (shown.pixelColor(x, 100) != QColor(Qt::white))
                return true;
        return false;
    };
    EXPECT_TRUE(inked());
    image->setDataField(QString());
    EXPECT_TRUE(inked()) << "the control's name without a field";
    image->setDataField(kFoto);
    image->setAutoDisplay(true);
    rows.next(); // loaded, and no picture: nothing drawn
    EXPECT_TRUE(image->pictureLoaded());
    EXPECT_FALSE(inked());
}

TEST_F(PictureControl, KeysCutCopyPasteClearAndUndo) {
    enum class Shows { Red, Green, Blue, Nothing };
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        Shows picture;   // after the key
        Shows clipboard; // after the key
    };
    // Before each key: the field holds red, the control a green picture not yet written, the clipboard blue.
    const QList<Case> cases{
        {Qt::Key_Insert, Qt::ShiftModifier, Shows::Blue, Shows::Blue}, // paste
        {Qt::Key_V, Qt::ControlModifier, Shows::Blue, Shows::Blue},
        {Qt::Key_Insert, Qt::ControlModifier, Shows::Green, Shows::Green}, // copy
        {Qt::Key_C, Qt::ControlModifier, Shows::Green, Shows::Green},
        {Qt::Key_Delete, Qt::ShiftModifier, Shows::Nothing, Shows::Green}, // cut
        {Qt::Key_X, Qt::ControlModifier, Shows::Nothing, Shows::Green},
        {Qt::Key_Delete, Qt::ControlModifier, Shows::Nothing, Shows::Blue}, // clear
        {Qt::Key_Z, Qt::ControlModifier, Shows::Red, Shows::Blue},          // undo
        {Qt::Key_Escape, Qt::NoModifier, Shows::Red, Shows::Blue},          // data link reset
        {Qt::Key_Delete, Qt::NoModifier, Shows::Green, Shows::Blue},        // nothing
        {Qt::Key_V, Qt::NoModifier, Shows::Green, Shows::Blue},
    };
    // An invalid colour matches none of the three and so comes out as Nothing, which covers both
    // an empty control and an empty clipboard.
    const auto colourOf = [](const QColor& colour) {
        for (auto [shows, global] : {std::pair{Shows::Red, Qt::red}, std::pair{Shows::Green, Qt::green},
                                     std::pair{Shows::Blue, Qt::blue}})
            if (near(colour, global))
                return shows;
        return Shows::Nothing;
    };
    for (const Case& c : cases) {
        // The order matters: cancel() ends the edit left by the previous case, Reset() drops its
        // picture, and edit() must come before setPicture() so that green is a pending change.
        rows.cancel();
        image->Reset();
        rows.edit();
        image->setPicture(PictureGraphic::fromImage(filled(QSize(8, 8), Qt::green), PictureFormat::Bitmap));
        QApplication::clipboard()->setImage(filled(QSize(8, 8), Qt::blue));
        press(*image, c.key, c.modifiers);
        const std::string row =
            QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key))).toString().toStdString();
        EXPECT_EQ(colourOf(middleOf(image->Picture())), c.picture) << row;
        EXPECT_EQ(colourOf(clipboardMiddle()), c.clipboard) << row;
        // Holds for cut and clear as well: the control is empty by then, but the field still has
        // the JPEG.
        EXPECT_EQ(stored(), QVariant(jpeg)) << row << ": nothing is written before the post";
    }
}

TEST_F(PictureControl, APasteStartsEditingAndIsPostedAsAWindowsBitmap) {
    image->PasteFromClipboard();
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    // The dataset has the control write its pending picture as part of the post.
    rows.post();
    const QByteArray posted = stored().toByteArray();
    EXPECT_TRUE(posted.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(posted, "BMP").pixelColor(4, 4), QColor(Qt::blue));
    ASSERT_TRUE(image->Picture()) << "shown again from the posted field";
    EXPECT_EQ(image->Picture()->format(), PictureFormat::Bitmap);
}

TEST_F(PictureControl, ACutOrClearIsPostedAsAnEmptyField) {
    image->CutToClipboard();
    EXPECT_TRUE(near(clipboardMiddle(), Qt::red));
    rows.post();
    EXPECT_TRUE(stored().isNull());
    // Two steps lead past the empty second row to the third, whose two bytes are too short for a
    // signature.
    rows.next();
    rows.next();
    image->Clear(); // two bytes show nothing: nothing to clear
    // Clearing a control that shows nothing must not even start an edit.
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
}

TEST_F(PictureControl, AChangeReachesTheFieldWhenTheFocusLeaves) {
    image->setFocus();
    image->PasteFromClipboard();
    other->setFocus();
    EXPECT_TRUE(stored().toByteArray().startsWith("BM"));
    // The value is in the edit buffer now, but the row itself is not posted by leaving the
    // control.
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
}

TEST_F(PictureControl, APasteWhileNotEditableChangesNothingButMarksThePictureLoaded) {
    struct Case {
        const char* name;
        std::function<void()> prevent;
    };
    const QList<Case> cases{
        {"read-only control", [this] { image->setReadOnly(true); }},
        {"not a blob field", [this] { image->setDataField(kNazev); }},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case prevented, so that each case fails to edit for its own
        // reason only.
        image->setReadOnly(false);
        image->setDataField(kFoto);
        image->setAutoDisplay(false);
        rows.first();
        c.prevent();
        // With AutoDisplay off, Reset() leaves the control unloaded, so the paste is what turns
        // pictureLoaded() on.
        image->Reset();
        ASSERT_FALSE(image->pictureLoaded()) << c.name;
        image->PasteFromClipboard();
        EXPECT_TRUE(image->pictureLoaded()) << c.name;
        EXPECT_FALSE(image->Picture()) << c.name;
        EXPECT_EQ(rows.state(), db::DatasetState::Browse) << c.name;
        EXPECT_EQ(stored(), QVariant(jpeg)) << c.name;
    }
}

TEST_F(PictureControl, AReadOnlyControlStillCopiesButNeverEdits) {
    image->setReadOnly(true);
    image->CutToClipboard();
    image->Clear();
    image->PasteFromClipboard();
    // One check for the three calls: an edit started by cut, clear or paste would still be open
    // here.
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
    EXPECT_TRUE(near(middleOf(image->Picture()), Qt::red));
    image->CopyToClipboard();
    EXPECT_TRUE(near(clipboardMiddle(), Qt::red));
}

TEST_F(PictureControl, AnIconIsCopiedAsABitmapOfItsSize) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The painter is a temporary and ends with this statement, so the icon is finished before it
    // is encoded. The square covers 4 to 11 both ways: (8, 8) lies in it, while (0, 0) stays
    // transparent and must turn white in the copy.
    QPainter(&icon).fillRect(4, 4, 8, 8, Qt::green);
    rows.edit();
    rows.setValue(kFoto, encoded(icon, "ICO"));
    rows.post();
    ASSERT_TRUE(image->Picture());
    EXPECT_EQ(image->Picture()->format(), PictureFormat::Icon);
    image->CopyToClipboard();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(16, 16));
    EXPECT_FALSE(copied.hasAlphaChannel());
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(copied.pixelColor(8, 8), QColor(Qt::green));
}

TEST_F(PictureControl, UnknownDataAndTwoBytesGoToOnLoadCustomImage) {
    QList<QByteArray> asked;
    image->setOnLoadCustomImage([&](TEDBImage& sender, QIODevice& stream) -> std::optional<PictureGraphic> {
        EXPECT_EQ(&sender, image);
        asked.append(stream.readAll());
        // The handler may decline by returning nothing, as it does when the bytes are no PNG.
        return PictureGraphic::readImage(asked.back(), "png");
    });
    const QByteArray png = encoded(filled(QSize(6, 6), Qt::green), "PNG");
    rows.edit();
    rows.setValue(kFoto, png);
    rows.post();
    rows.last();
    // post() asks once for the PNG and last() once for the two bytes; it jumps over the null row
    // in between.
    EXPECT_EQ(asked, (QList<QByteArray>{png, QByteArray("BM")}));
    EXPECT_FALSE(image->Picture()) << "two bytes are no PNG";
    rows.first();
    ASSERT_TRUE(image->Picture());
    EXPECT_EQ(image->Picture()->format(), PictureFormat::Custom);
    EXPECT_TRUE(near(middleOf(image->Picture()), Qt::green));

    image->setOnLoadCustomImage([](TEDBImage&, QIODevice&) -> std::optional<PictureGraphic> {
        throw Error(ErrorCode::General, QStringLiteral("unreadable"));
    });
    // The error must not get out of Reset(), and the field counts as loaded all the same.
    image->Reset();
    EXPECT_TRUE(image->pictureLoaded());
    EXPECT_FALSE(image->Picture()) << "a failing reader leaves no picture";
}

TEST_F(PictureControl, ABrokenJpegIsOfferedToOnLoadCustomImage) {
    int asked = 0;
    image->setOnLoadCustomImage([&](TEDBImage&, QIODevice&) -> std::optional<PictureGraphic> {
        ++asked;
        return std::nullopt;
    });
    rows.edit();
    // The first two bytes say JPEG, so the JPEG reader is tried first and the handler is asked
    // only after it has failed.
    rows.setValue(kFoto, QByteArray("\xFF\xD8 not a JPEG"));
    rows.post();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(image->Picture());
}

// An encoding failure used to clear the field; now the field keeps its value and the error is reported.
TEST_F(PictureControl, APictureThatCannotBeEncodedLeavesTheFieldAndReportsTheError) {
    rows.edit();
    // Qt reads GIF but has no GIF writer.
    image->setPicture(
        PictureGraphic::fromImage(filled(QSize(8, 8), Qt::green), PictureFormat::Custom, "gif"));
    // The error stops the post before anything is stored, so the row stays in edit and the user
    // can still correct it.
    EXPECT_THROW(rows.post(), Error);
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    EXPECT_EQ(stored(), QVariant(jpeg));

    // The same failure on the other way to the field: here no caller could catch an exception, so
    // the error has to come as a message box.
    image->setFocus();
    other->setFocus();
    // The checks below wait for one turn of the event loop, after the change of focus is over.
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("gif")));
    EXPECT_TRUE(image->hasFocus()) << "the focus comes back to the picture";
    EXPECT_EQ(stored(), QVariant(jpeg));
}

TEST_F(PictureControl, AnEnhancedMetafileThatDoesNotConvertShowsNothingAndIsNotOffered) {
    int asked = 0;
    image->setOnLoadCustomImage([&](TEDBImage&, QIODevice&) -> std::optional<PictureGraphic> {
        ++asked;
        return std::nullopt;
    });
    rows.edit();
    // The signature is that of an enhanced metafile and the rest is no record. Unlike the broken
    // JPEG, such data ends with an empty control and no call to the handler. The length is given
    // because the second byte is zero.
    rows.setValue(kFoto, QByteArray("\x01\x00 no records", 12));
    rows.post();
    EXPECT_TRUE(image->pictureLoaded());
    EXPECT_FALSE(image->Picture());
    EXPECT_EQ(asked, 0);
}

TEST(PictureMetafiles, AreDrawnThroughSvgAndSavedByteForByte) {
    struct Case {
        const char* name;
        QByteArray data;
        PictureFormat format;
    };
    // Both are twice as wide as high, in different units, so the ratio is compared and not the
    // size.
    const QList<Case> cases{
        {"placeable", test::placeableMetafile(2000, 1000, Qt::green), PictureFormat::Metafile},
        {"enhanced", test::enhancedMetafile(200, 100, Qt::green), PictureFormat::EnhancedMetafile},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(pictureSignature(c.data), c.format) << c.name;
        const std::optional<PictureGraphic> picture = PictureGraphic::read(c.format, c.data);
        ASSERT_TRUE(picture) << c.name;
        const QSize size = picture->size();
        EXPECT_GT(size.width(), 0) << c.name;
        // The tolerance leaves room for the rounding to whole pixels on the way.
        EXPECT_NEAR(double(size.width()) / size.height(), 2.0, 0.1) << c.name;
        EXPECT_TRUE(near(middleOf(picture), Qt::green)) << c.name;
        // save() has to return the bytes that were read, not something made from the converted
        // drawing.
        EXPECT_EQ(picture->save(), c.data) << c.name;
    }
}

// ---- on a real SQLite table ----

TEST(PictureControlOnSqlite, AnUnchangedJpegIsPostedAsTheSameJpeg) {
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    std::unique_ptr<db::Database> database = scratch.connect();
    const db::TableDef& table = db::Catalogue::local().require(QStringLiteral("m_Stroje"));
    createTable(*database, table);
    const QByteArray jpeg = encoded(filled(QSize(64, 48), Qt::red), "JPEG");
    {
        // The row is written by a dataset of its own, so the one under test starts by reading it
        // from the table.
        db::Dataset writer(*database, table);
        writer.open();
        writer.append();
        writer.setValue(QStringLiteral("EvidCislo"), QStringLiteral("S1"));
        writer.setValue(kNazev, QStringLiteral("Lis"));
        writer.setValue(kFoto, jpeg);
        writer.post();
    }
    db::Dataset machines(*database, table);
    machines.open();
    TEDBImage image;
    image.setDataSource(&machines);
    image.setDataField(kFoto);
    ASSERT_TRUE(image.Picture());
    EXPECT_EQ(image.Picture()->format(), PictureFormat::Jpeg);

    machines.edit();
    machines.setValue(kNazev, QStringLiteral("Lis 2"));
    // Counts as a change and sends the picture through the writing path. JPEG is lossy, so
    // encoding it again would not be expected to give back the same bytes.
    image.setPicture(image.Picture()); // assigned again: written back, not re-encoded
    machines.post();
    // Closing and opening again makes the checks read from the table and not from the values still
    // held in memory.
    machines.close();
    machines.open();
    EXPECT_EQ(machines.value(kNazev).toString(), QStringLiteral("Lis 2"));
    EXPECT_EQ(machines.value(kFoto).toByteArray(), jpeg);
    EXPECT_EQ(pictureSignature(machines.value(kFoto).toByteArray()), PictureFormat::Jpeg);
}
