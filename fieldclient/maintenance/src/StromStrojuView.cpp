/*
 * Displays the machine tree and keeps its current node and the dataset's current record in step.
 * Selecting a node moves the dataset through presunout, and a move in the dataset selects and
 * reveals the node through sledovatKurzor; sleduje_ keeps one from setting off the other. Fields
 * and captions live in the model, but order, width and visibility live in the header, so sloupce
 * and setSloupce translate between the two. The saved JSON layout passes through the same pair.
 */
#include "vtx/fieldclient/StromStrojuView.h"

#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vtx::fieldclient {

namespace {

const QList<SloupecStromu> kVychoziSloupce = {
    {QStringLiteral("EvidCislo"), QStringLiteral("Evid.č."), 140},
    {QStringLiteral("Nazev"), QStringLiteral("Název"), 260},
    {QStringLiteral("Zkratka"), QStringLiteral("Zkratka"), 80},
    {QStringLiteral("Umisteni"), QStringLiteral("Umístění"), 140},
    {QStringLiteral("Utvar"), QStringLiteral("Útvar"), 100},
    {QStringLiteral("NaklStredisko"), QStringLiteral("Nákl.středisko"), 100},
    {QStringLiteral("Typ1"), QStringLiteral("Typ1"), 60, false},
    {QStringLiteral("JineEvidCislo"), QStringLiteral("Jiné evid.č."), 100, false},
};

} // namespace

StromStrojuView::StromStrojuView(QWidget* parent)
    : QTreeView(parent), strom_(new StromStroju(QStringLiteral("ID"), QStringLiteral("ParentID"), -1, this)) {
    setObjectName(QStringLiteral("SMDBGridStrojeHier"));
    strom_->setSloupce(kVychoziSloupce);
    // setModel creates the view's selection model and fills the header, so the header settings and
    // the currentChanged connection below have to follow it.
    setModel(strom_);
    setUniformRowHeights(true); // a large tree scrolls without measuring every row
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(true);
    // The model has these columns already; this second pass applies their widths and visibility to
    // the header.
    setSloupce(kVychoziSloupce);
    // The header reports the logical section, so the right field is sent even after the user has
    // dragged columns about.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int sloupec) {
        if (sloupec >= 0 && sloupec < strom_->sloupce().size())
            emit ColumnHeaderClick(strom_->sloupce()[sloupec].pole, strom_->sloupce()[sloupec].titulek);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& kam) { presunout(kam); });
    // A model reset clears the current node, so the dataset's record has to be found in the tree
    // again.
    connect(strom_, &QAbstractItemModel::modelReset, this, &StromStrojuView::sledovatKurzor);

    pmHier = new QMenu(this);
    pmHier->setObjectName(QStringLiteral("pmHier"));
    Rozbalit1 = pmHier->addAction(QStringLiteral("Rozbalit"), this, &QTreeView::expandAll);
    Sbalit1 = pmHier->addAction(QStringLiteral("Sbalit"), this, &QTreeView::collapseAll);
    Skrtzobrazitsloupce1 = pmHier->addAction(QStringLiteral("Skrýt / zobrazit sloupce"), this,
                                             &StromStrojuView::Skrtzobrazitsloupce1Click);
    Zmnitnzvy1 = pmHier->addAction(QStringLiteral("Změnit názvy hlaviček sloupců"));
    Zmnitnzvy1->setVisible(false);
}

// The old dataset is still read from the model, so it is disconnected before the model gets the
// new one. The final call selects the node of the new dataset's current record.
void StromStrojuView::setDataset(db::Dataset* dataset) {
    if (db::Dataset* dosud = strom_->dataset())
        disconnect(dosud, nullptr, this, nullptr);
    strom_->setDataset(dataset);
    if (dataset)
        connect(dataset, &db::Dataset::currentChanged, this, &StromStrojuView::sledovatKurzor);
    sledovatKurzor();
}

// Dataset to tree. A record without a node, or one that is already current, changes nothing.
void StromStrojuView::sledovatKurzor() {
    db::Dataset* d = strom_->dataset();
    if (!d || !d->isActive() || sleduje_)
        return;
    const QModelIndex uzel = strom_->indexOf(d->recNo());
    if (!uzel.isValid() || uzel == currentIndex())
        return;
    // Raised before setCurrentIndex, whose currentChanged signal would otherwise send the dataset
    // a move through presunout.
    sleduje_ = true;
    // The ancestors are opened up to the root, since a node inside a collapsed branch cannot be
    // scrolled to.
    for (QModelIndex p = uzel.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(uzel);
    scrollTo(uzel);
    sleduje_ = false;
}

// Tree to dataset. The flag makes sledovatKurzor ignore the currentChanged that the move may
// bring, so the column the user clicked stays current.
void StromStrojuView::presunout(const QModelIndex& kam) {
    db::Dataset* d = strom_->dataset();
    if (sleduje_ || !d || !d->isActive() || !kam.isValid())
        return;
    sleduje_ = true;
    d->moveTo(strom_->recNo(kam));
    sleduje_ = false;
}

// Returns the columns as seen from left to right, not in model order: with A, B, C and C dragged
// to the front the result is C, A, B. A hidden section reports a width of 0.
QList<SloupecStromu> StromStrojuView::sloupce() const {
    QList<SloupecStromu> s;
    for (int v = 0; v < header()->count(); ++v) {
        const int i = header()->logicalIndex(v);
        SloupecStromu sloupec = strom_->sloupce()[i];
        sloupec.sirka = header()->sectionSize(i);
        sloupec.viditelny = !header()->isSectionHidden(i);
        s << sloupec;
    }
    return s;
}

void StromStrojuView::setSloupce(const QList<SloupecStromu>& sloupce) {
    strom_->setSloupce(sloupce);
    for (int i = 0; i < sloupce.size(); ++i) {
        // Puts logical column i at visual place i, undoing earlier drags. From the visual order 2,
        // 0, 1 the first step gives 0, 2, 1 and the second 0, 1, 2.
        header()->moveSection(header()->visualIndex(i), i);
        // A width of 0, as saved for a hidden column or missing in the file, leaves the section's
        // present width.
        if (sloupce[i].sirka > 0)
            header()->resizeSection(i, sloupce[i].sirka);
        header()->setSectionHidden(i, !sloupce[i].viditelny);
    }
}

// A file that cannot be opened, is not valid JSON or names no field leaves the current layout.
// Otherwise the file's list replaces the columns altogether: a column it does not name is gone
// from the view.
void StromStrojuView::nacistRozvrzeni(const QString& soubor) {
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonArray pole =
        QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("columns")).toArray();
    QList<SloupecStromu> s;
    for (const QJsonValue& v : pole) {
        const QJsonObject o = v.toObject();
        const QString jmeno = o.value(QStringLiteral("field")).toString();
        if (jmeno.isEmpty())
            continue;
        // Defaults for missing entries: the field name as caption, width 0 and visible.
        s << SloupecStromu{jmeno, o.value(QStringLiteral("caption")).toString(jmeno),
                           o.value(QStringLiteral("width")).toInt(),
                           o.value(QStringLiteral("visible")).toBool(true)};
    }
    if (!s.isEmpty())
        setSloupce(s);
}

void StromStrojuView::ulozitRozvrzeni(const QString& soubor) const {
    QJsonArray pole;
    for (const SloupecStromu& s : sloupce())
        pole.append(QJsonObject{{QStringLiteral("field"), s.pole},
                                {QStringLiteral("caption"), s.titulek},
                                {QStringLiteral("width"), s.sirka},
                                {QStringLiteral("visible"), s.viditelny}});
    // QSaveFile does not create directories, so the path is made first.
    QDir().mkpath(QFileInfo(soubor).absolutePath());
    // The text goes to a temporary file that commit renames over the old one, so a failed write
    // leaves the previous layout as it was.
    QSaveFile f(soubor);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("columns"), pole}}).toJson()) < 0 || !f.commit())
        throw Error(ErrorCode::Io, QStringLiteral("the machine tree's layout cannot be written to %1: %2")
                                       .arg(soubor, f.errorString()));
}

void StromStrojuView::prvniUzel() {
    setCurrentIndex(strom_->index(0, 0));
}

void StromStrojuView::predchoziUzel() {
    const QModelIndex nad = indexAbove(currentIndex());
    if (nad.isValid())
        setCurrentIndex(nad);
}

// Without a current node it starts at the first one; on the last visible node indexBelow is
// invalid and the selection stays.
void StromStrojuView::dalsiUzel() {
    const QModelIndex pod = currentIndex().isValid() ? indexBelow(currentIndex()) : strom_->index(0, 0);
    if (pod.isValid())
        setCurrentIndex(pod);
}

// Finds the last node on view, going down through last children while they are expanded. A
// collapsed last branch is itself the result, and an empty tree asks for row -1, gets an invalid
// index and selects nothing.
void StromStrojuView::posledniUzel() {
    QModelIndex posledni = strom_->index(strom_->rowCount() - 1, 0);
    while (posledni.isValid() && isExpanded(posledni) && strom_->rowCount(posledni) > 0)
        posledni = strom_->index(strom_->rowCount(posledni) - 1, 0, posledni);
    if (posledni.isValid())
        setCurrentIndex(posledni);
}

void StromStrojuView::strankaNahoru() {
    setFocus();
    setCurrentIndex(moveCursor(QAbstractItemView::MovePageUp, Qt::NoModifier));
}

void StromStrojuView::strankaDolu() {
    setFocus();
    setCurrentIndex(moveCursor(QAbstractItemView::MovePageDown, Qt::NoModifier));
}

// The window is not modal and has no OK button: each box shows or hides its column at once. Boxes
// follow the model's order and hold the logical column number, so dragged columns do not mix them
// up.
void StromStrojuView::Skrtzobrazitsloupce1Click() {
    auto* okno = new QDialog(this);
    okno->setObjectName(QStringLiteral("SloupceStromu"));
    okno->setWindowTitle(QStringLiteral("Skrýt / zobrazit sloupce"));
    okno->setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(okno);
    for (int i = 0; i < strom_->sloupce().size(); ++i) {
        auto* volba = new QCheckBox(strom_->sloupce()[i].titulek, okno);
        volba->setObjectName(strom_->sloupce()[i].pole);
        volba->setChecked(!header()->isSectionHidden(i));
        connect(volba, &QCheckBox::toggled, this,
                [this, i](bool ukazat) { header()->setSectionHidden(i, !ukazat); });
        l->addWidget(volba);
    }
    okno->show();
}

void StromStrojuView::contextMenuEvent(QContextMenuEvent* event) {
    pmHier->popup(event->globalPos());
}

} // namespace vtx::fieldclient
