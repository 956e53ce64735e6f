/*
 * Builds, fills and reads back the cell editors of a grid, deciding by the name of the column's
 * field rather than by its position. The location box is handled here from creation to writing
 * back, and other cells go on to NumberDelegate, which asks the predicate given to its constructor
 * whether a cell takes a number. Events of the box's inner input are redirected so that the base
 * class sees them as events of the box itself.
 */
#include "InvPorizEditory.h"

#include "vtx/core/DatasetGrid.h"
#include "vtx/fieldclient/LookupCombo.h"

#include <QEvent>
#include <QLineEdit>

namespace vtx::fieldclient {

namespace {
const QString kUmisteni = QStringLiteral("Umisteni");
const QString kInvStav = QStringLiteral("InvStav");
} // namespace

InvPorizEditory::InvPorizEditory(core::DatasetGrid& grid, std::function<db::Dataset*()> umisteni,
                                 std::function<void()> dbInvStavClick)
    : NumberDelegate(
          [this](const QModelIndex& index) {
              // Reads grid_, which is initialised only after the base class, so NumberDelegate may
              // store this predicate but must not call it during construction.
              return pole(index).compare(kInvStav, Qt::CaseInsensitive) == 0;
          },
          {.decimals = 4, .minimum = 0}, &grid),
      grid_(grid), umisteni_(std::move(umisteni)), dbInvStavClick_(std::move(dbInvStavClick)) {
}

bool InvPorizEditory::jenCteni(const QString& pole) {
    for (const char* jmeno : {"KodMat", "ZmenaKdy", "ZmenaKdo", "DatCasZapisu"})
        if (pole.compare(QLatin1String(jmeno), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A column index beyond the grid's columns gives an empty name, which matches no special field and
// so ends at the base class's editor.
QString InvPorizEditory::pole(const QModelIndex& index) const {
    return index.column() < grid_.columns().size() ? grid_.column(index.column()).fieldName : QString();
}

QWidget* InvPorizEditory::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const QString p = pole(index);
    if (jenCteni(p))
        return nullptr;
    if (p.compare(kUmisteni, Qt::CaseInsensitive) == 0) {
        auto* box = new LookupCombo(QStringLiteral("Kod"),
                                    {{QStringLiteral("Kod"), QStringLiteral("Kód")},
                                     {QStringLiteral("Nazev"), QStringLiteral("Název")}},
                                    parent);
        box->setObjectName(QStringLiteral("dbUmisteniInvPoriz"));
        // The dataset is asked for at each opening of an editor, so the box lists the one current
        // at that moment.
        box->setListSource(umisteni_());
        box->setFocusProxy(box->edit()); // a typed character goes on to the box
        // The focus sits in the inner input, so its keys reach eventFilter only through this extra
        // filter; the cast is needed because createEditor is const.
        box->edit()->installEventFilter(const_cast<InvPorizEditory*>(this));
        return box;
    }
    QWidget* editor = NumberDelegate::createEditor(parent, option, index);
    if (auto* number = qobject_cast<NumberEdit*>(editor))
        number->setObjectName(QStringLiteral("dbInvStav"));
    return editor;
}

void InvPorizEditory::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<LookupCombo*>(editor))
        box->setText(index.data(Qt::EditRole).toString());
    else
        NumberDelegate::setEditorData(editor, index);
}

void InvPorizEditory::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* box = qobject_cast<LookupCombo*>(editor))
        model->setData(index, box->text());
    else
        NumberDelegate::setModelData(editor, model, index);
}

bool InvPorizEditory::eventFilter(QObject* watched, QEvent* event) {
    // The callback runs before the base class handles the press, and the press is still passed on.
    if (qobject_cast<NumberEdit*>(watched) && event->type() == QEvent::MouseButtonPress && dbInvStavClick_)
        dbInvStavClick_();
    // The location box's input has the focus: Tab, Enter, Escape and leaving it close the box as its own.
    if (auto* box = qobject_cast<LookupCombo*>(watched->parent()); box && watched == box->edit())
        return NumberDelegate::eventFilter(box, event);
    return NumberDelegate::eventFilter(watched, event);
}

} // namespace vtx::fieldclient
