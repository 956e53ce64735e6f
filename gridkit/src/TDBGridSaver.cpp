/*
 * Keeps a data grid's look in a .grd layout file: grid-wide settings, fonts and one line per
 * column. Loaded starts the restore, which reads the file into list_, applies the grid-wide values
 * and then the column lines; a grid that has no columns yet gets its layout after a later model
 * reset. The setters change the grid and list_ together but leave the disk alone. SaveColumns
 * turns the present columns into lines and writes the file, unless a restore is still pending, so
 * an unseen layout is not overwritten.
 */
#include "vtx/gridkit/TDBGridSaver.h"

#include "GridKeys.h"
#include "vtx/core/DatasetGrid.h"
#include "vtx/core/WaitCursor.h"
#include "vtx/gridkit/MessageWindows.h"
#include "vtx/gridkit/TColEditForm.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/gridkit/Utilities.h"
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QStyle>

namespace vtx::gridkit {

namespace {

using core::DatasetGrid;

// Every key without a case falls to ColumnResize, so callers must first deal with the keys that
// are not option bits.
DatasetGrid::Option optionOf(GridKey key) {
    switch (key) {
    case GridKey::Indicator:
        return DatasetGrid::Indicator;
    case GridKey::AlwaysShowEditor:
        return DatasetGrid::AlwaysShowEditor;
    case GridKey::AlwaysShowSelection:
        return DatasetGrid::AlwaysShowSelection;
    case GridKey::RowLine:
        return DatasetGrid::RowLines;
    case GridKey::ColLines:
        return DatasetGrid::ColLines;
    case GridKey::MultiSelect:
        return DatasetGrid::MultiSelect;
    case GridKey::Title:
        return DatasetGrid::Titles;
    case GridKey::SelectRows:
        return DatasetGrid::RowSelect;
    default:
        return DatasetGrid::ColumnResize;
    }
}

// Looks in three places in a fixed order: properties of any grid, then option bits, then
// properties of TbvDBGrid. The first switch has to come before optionOf, which would take a key
// such as TabStop for ColumnResize.
QVariant readGrid(const DatasetGrid& grid, const TbvDBGrid* bv, GridKey key) {
    switch (key) {
    case GridKey::FixedCols:
        return grid.fixedCols();
    case GridKey::IsFixedColor:
        return grid.fixedColumnsPainted();
    case GridKey::TabStop:
        return grid.tabStop();
    case GridKey::Color:
        return grid.color();
    case GridKey::FixedColor:
        return grid.fixedColor();
    case GridKey::ReadOnly:
        return grid.isReadOnly();
    default:
        break;
    }
    if (!keyDef(key).bvOnly)
        return bool(grid.options() & optionOf(key));
    // A plain grid lacks these properties, so fixed values answer for them, for example 500 for
    // MaxColumnWidth and true for ColMoving; keys not named here give false or 0 by their kind.
    if (!bv) {
        switch (key) {
        case GridKey::StrippedColor:
            return 0xFFFFFF;
        case GridKey::TitleMinHeight:
        case GridKey::CellHeights:
        case GridKey::GridLineWidth:
            return 1;
        case GridKey::MaxColumnWidth:
            return 500;
        case GridKey::ColMoving:
            return true;
        default:
            return keyDef(key).boolean ? QVariant(false) : QVariant(0);
        }
    }
    switch (key) {
    case GridKey::CellHeights:
        return bv->CellHeights();
    case GridKey::StrippedRows:
        return bv->StrippedRows();
    case GridKey::StrippedColor:
        return bv->StrippedColor();
    case GridKey::TitleMinHeight:
        return bv->TitleMinHeight();
    case GridKey::MaxColumnWidth:
        return bv->MaxColumnWidth();
    case GridKey::Enter2Tab:
        return bv->Enter2Tab();
    case GridKey::HintCells:
        return bv->HintCells();
    case GridKey::Lines3dV:
        return int(bv->Lines3dV());
    case GridKey::Lines3dH:
        return int(bv->Lines3dH());
    case GridKey::CellLayout:
        return int(bv->CellLayout());
    case GridKey::TitleLayout:
        return int(bv->TitleLayout());
    case GridKey::RowSizing:
        return bv->RowSizing();
    case GridKey::ColSizing:
        return bv->ColSizing();
    case GridKey::ColMoving:
        return bv->ColMoving();
    case GridKey::AutoSizeColumns:
        return bv->AutoSizeColumns();
    case GridKey::HintInterval:
        return bv->HintInterval();
    // A new TbvDBGrid key needs its own case both here and in writeGrid, or the two will treat it
    // as GridLineWidth.
    default:
        return bv->GridLineWidth();
    }
}

// Mirrors the order of readGrid. The value is converted both ways up front and each key uses the
// form it needs; a value that is not a number counts as 0 for the numeric keys.
void writeGrid(DatasetGrid& grid, TbvDBGrid* bv, GridKey key, const QVariant& value) {
    const int n = value.toInt();
    const bool on = value.toBool();
    switch (key) {
    case GridKey::FixedCols:
        return grid.setFixedCols(n);
    case GridKey::IsFixedColor:
        return grid.setFixedColumnsPainted(on);
    case GridKey::TabStop:
        return grid.setTabStop(on);
    case GridKey::Color:
        return grid.setColor(n);
    case GridKey::FixedColor:
        return grid.setFixedColor(n);
    case GridKey::ReadOnly:
        return grid.setReadOnly(on);
    default:
        break;
    }
    if (!keyDef(key).bvOnly)
        return grid.setOption(optionOf(key), on);
    // On a plain grid a key meant for TbvDBGrid is ignored without any report.
    if (!bv)
        return;
    switch (key) {
    case GridKey::CellHeights:
        return bv->setCellHeights(n);
    case GridKey::StrippedRows:
        return bv->setStrippedRows(n);
    case GridKey::StrippedColor:
        return bv->setStrippedColor(n);
    case GridKey::TitleMinHeight:
        return bv->setTitleMinHeight(n);
    case GridKey::MaxColumnWidth:
        return bv->setMaxColumnWidth(n);
    case GridKey::Enter2Tab:
        return bv->setEnter2Tab(on);
    case GridKey::HintCells:
        return bv->setHintCells(on);
    case GridKey::Lines3dV:
        // A layout file can hold any integer, so it is forced into the range before the cast: 7
        // becomes 2 and -1 becomes 0. The other three enum keys do the same.
        return bv->setLines3dV(Lines3dTYPE(std::clamp(n, 0, 2)));
    case GridKey::Lines3dH:
        return bv->setLines3dH(Lines3dTYPE(std::clamp(n, 0, 2)));
    case GridKey::CellLayout:
        return bv->setCellLayout(TTextLayout(std::clamp(n, 0, 2)));
    case GridKey::TitleLayout:
        return bv->setTitleLayout(TTextLayout(std::clamp(n, 0, 2)));
    case GridKey::RowSizing:
        return bv->setRowSizing(on);
    case GridKey::ColSizing:
        return bv->setColSizing(on);
    case GridKey::ColMoving:
        return bv->setColMoving(on);
    case GridKey::AutoSizeColumns:
        return bv->setAutoSizeColumns(on);
    case GridKey::HintInterval:
        return bv->setHintInterval(n);
    default:
        return bv->setGridLineWidth(n);
    }
}

// Booleans go out as "1" or "0", which isTrue reads back. Enum values arrive here as plain
// integers.
QString stored(const QVariant& value, bool boolean) {
    if (boolean)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(value.toInt());
}

// A grid-wide boolean as files hold it: "1" or any case of "TRUE".
bool isTrue(const QString& text) {
    return text == QLatin1String("1") || text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// File keys of one font. Restoring and storing share these tables, so a key is spelled the same
// way in both directions.
struct FontKeys {
    const char* charset;
    const char* color;
    const char* size;
    const char* name;
    const char* style; // prefix of the four style keys
};
const FontKeys kGridFontKeys{"Font.CharSet", "Font.Color", "Font.Size", "Font.Name", "Font.Style."};
// The style prefix starts with a lower-case t, unlike the other title keys; reading and writing
// both take it from here.
const FontKeys kTitleFontKeys{"TitleFont.CharSet", "TitleFont.Color", "TitleFont.Size", "TitleFont.Name",
                              "titleFont.Style."};

} // namespace

TDBGridSaver::TDBGridSaver(QObject* owner) : GridCompanion(owner) {
    Folder = gridFolder();
}

// Null means either no grid or a grid of another class; callers that need to tell the two apart
// test grid_ as well.
TbvDBGrid* TDBGridSaver::bvGrid() const {
    return qobject_cast<TbvDBGrid*>(grid_.data());
}

void TDBGridSaver::Loaded() {
    // Taken before the restore, because the file may itself make the grid read-only and that must
    // not count as the grid's own setting.
    designedReadOnly_ = grid_ && grid_->isReadOnly();
    if (!loaded_) {
        loaded_ = true;
        // For a TbvDBGrid that does not own this saver, restoring and saving are switched off; the
        // menu item is still added.
        if (bvGrid() && grid_ != owner_)
            Enabled = false;
        if (grid_) {
            addMenuItems();
            RestoreLayout();
        }
    }
    // A restore that waits for the grid's columns has not read the file yet.
    if (!restorePending_)
        loadedPath_ = LayoutFileName();
}

// Saves first and then disables, since SaveColumns does nothing once Enabled is false. A later
// save or restore is thereby ignored.
void TDBGridSaver::OwnerFormDestroy(QStringList* failures) {
    SaveColumns(failures);
    Enabled = false;
}

void TDBGridSaver::ShowColumnsEditor() {
    // The columns may already exist while the queued restore has not run yet; applying it now lets
    // the editor start from the stored layout.
    RestorePendingLayout();
    // Its Ok would write a layout without column lines.
    if (!grid_ || grid_->columns().isEmpty())
        return;
    TColEditForm editor(*this, grid_->window());
    editor.setInsertEnabled(!CannotAddColumns);
    editor.exec();
}

// A given name replaces the whole built name. Otherwise class TOrders with grid Grid1 and variant
// A gives TOrders.Grid1.A.grd, and a blank variant gives TOrders.Grid1.grd. Trimming serves only
// the blank test; the variant goes into the name as it is.
QString TDBGridSaver::LayoutFileName(const QString& name) const {
    const QString folder = LanguageFolder(Folder);
    if (!name.isEmpty())
        return folder + QLatin1Char('/') + name + QStringLiteral(".grd");
    QString file = OwnerClassName + QLatin1Char('.') + (grid_ ? grid_->objectName() : QString());
    if (!ThVariant.trimmed().isEmpty())
        file += QLatin1Char('.') + ThVariant;
    return folder + QLatin1Char('/') + file + QStringLiteral(".grd");
}

void TDBGridSaver::ForceLayoutFolder() const {
    makePrivateFolder(QFileInfo(LayoutFileName()).path());
}

// Reads the file only when its name differs from loadedPath_. Repeated calls are therefore cheap,
// and values the setters have put into list_ but not yet saved are not read over.
void TDBGridSaver::LoadLayoutList() {
    if (!list_)
        list_ = std::make_unique<LayoutList>();
    const QString path = LayoutFileName();
    if (path == loadedPath_)
        return;
    // Must be set before the load, because keepBadCopy builds the .bad name from it. The flag is
    // cleared so that the newly named file can get a copy of its own.
    loadedPath_ = path;
    badCopyKept_ = false;
    if (list_->load(path) == LayoutList::LoadResult::Unreadable)
        keepBadCopy(true);
}

// Makes one copy per loaded file. Later calls return at once, so the copy taken before a repair is
// not replaced by the repaired file.
void TDBGridSaver::keepBadCopy(bool unreadable) {
    if (badCopyKept_)
        return;
    badCopyKept_ = true;
    const QString bad = loadedPath_ + QStringLiteral(".bad");
    // QFile's copy and rename both refuse to overwrite, so an older .bad file has to go first.
    QFile::remove(bad);
    // A file that cannot be read cannot be copied either; it moves aside whole.
    if (unreadable)
        QFile::rename(loadedPath_, bad);
    else
        QFile::copy(loadedPath_, bad);
}

// While restorePending_ is set, SaveColumns leaves the file alone. An existing connection is
// reused, so repeated calls do not stack up handlers.
void TDBGridSaver::waitForColumns() {
    restorePending_ = true;
    if (columnsWatch_ || !grid_)
        return;
    // The grid's model is reset whenever its columns change. The screen may go on adjusting the columns it
    // has just made (by position), so the layout is applied once it returns to the event loop.
    columnsWatch_ = connect(grid_->model(), &QAbstractItemModel::modelReset, this, [this] {
        // Several resets may come before the event loop runs; restoreQueued_ lets only one of them
        // queue a restore. A reset that leaves the grid without columns keeps waiting.
        if (!restorePending_ || restoreQueued_ || !grid_ || grid_->columns().isEmpty())
            return;
        restoreQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                restoreQueued_ = false;
                RestorePendingLayout();
            },
            Qt::QueuedConnection);
    });
}

// Checks the state again, because between queueing and running the columns may have gone or
// ShowColumnsEditor may have done the restore already.
void TDBGridSaver::RestorePendingLayout() {
    if (restorePending_ && grid_ && !grid_->columns().isEmpty())
        RestoreLayout();
}

void TDBGridSaver::RestoreLayout() {
    if (!Enabled || !grid_)
        return;
    if (grid_->columns().isEmpty()) {
        waitForColumns();
        return;
    }
    // The wait ends before any column is touched. The restore changes columns itself, and the
    // resets this causes would otherwise queue another restore.
    restorePending_ = false;
    disconnect(columnsWatch_);
    columnsWatch_ = {};
    TbvDBGrid* bv = bvGrid();
    // Automatic title height stays off until after endLayout and comes back only if it was on
    // before.
    const bool autoTitle = bv && bv->autoTitleHeight();
    if (bv)
        bv->setAutoTitleHeight(false);
    grid_->beginLayout();
    // Focus is noted before the changes and given back at the end only if the grid had it and is
    // visible.
    const bool wasActive = grid_->hasFocus();
    {
        const core::WaitCursor wait;
        ForceLayoutFolder();
        LoadLayoutList();
        repaired_ = false;
        restoreGridWide();
        restoreColumns();
        // Set by dropBadValue alone, which copies the file aside first, so this write cannot
        // destroy the only record of the bad value.
        if (repaired_) {
            QStringList failures; // the close writes the file again and reports a failure
            writeList(&failures);
        }
    }
    grid_->endLayout();
    if (bv && autoTitle)
        bv->setAutoTitleHeight(true);
    if (grid_->isVisible() && wasActive)
        grid_->setFocus();
    // Sent last, when layout and focus are in place. A restore that is put off or disabled returns
    // earlier and sends nothing.
    if (bv)
        emit bv->AfterRestore();
}

// Applies the keys in the order of restoreOrder, then both fonts, then ReadOnly. Whatever the file
// lacks keeps the value the grid already has.
void TDBGridSaver::restoreGridWide() {
    TbvDBGrid* bv = bvGrid();
    for (const GridKey key : restoreOrder()) {
        const GridKeyDef& def = keyDef(key);
        if ((def.bvOnly && !bv) || (key == GridKey::IsFixedColor && bv))
            continue;
        const QString text = list_->value(QLatin1String(def.read));
        if (text.isEmpty())
            continue;
        if (def.boolean) {
            writeGrid(*grid_, bv, key, isTrue(text));
            continue;
        }
        // Text such as "12px", or 3000000000, which overflows an int, fails here: the grid keeps
        // its value and the entry is dropped from the list.
        bool ok = false;
        const int n = text.toInt(&ok);
        if (ok)
            writeGrid(*grid_, bv, key, n);
        else
            dropBadValue(QLatin1String(def.read));
    }
    // Starts from a copy of the grid's present font and replaces just the parts the file holds, so
    // a file with only a colour leaves name and styles alone. The grid font is restored without
    // its size, although storeFont writes one.
    const auto restoreFont = [this](const FontKeys& keys, core::GridFont font, bool withSize) {
        const auto number = [this](const char* key, int& into) {
            const QString text = list_->value(QLatin1String(key));
            bool ok = false;
            const int n = text.toInt(&ok);
            if (ok)
                into = n;
            else if (!text.isEmpty())
                dropBadValue(QLatin1String(key));
        };
        number(keys.charset, font.charset);
        number(keys.color, font.color);
        if (withSize)
            number(keys.size, font.size);
        const QString style = QLatin1String(keys.style);
        const std::pair<const char*, bool*> styles[] = {{"Bold", &font.bold},
                                                        {"Underline", &font.underline},
                                                        {"Italic", &font.italic},
                                                        {"StrikeOut", &font.strikeOut}};
        // An absent style leaves the flag as it was, while any text other than "1" or "TRUE" turns
        // it off.
        for (const auto& [name, flag] : styles)
            if (const QString text = list_->value(style + QLatin1String(name)); !text.isEmpty())
                *flag = isTrue(text);
        if (const QString name = list_->value(QLatin1String(keys.name)); !name.isEmpty())
            font.name = name;
        return font;
    };
    grid_->setGridFont(restoreFont(kGridFontKeys, grid_->gridFont(), false));
    grid_->setTitleFont(restoreFont(kTitleFontKeys, grid_->titleFont(), true));
    // On a plain grid a title size above 8 is carried to every column. With size 10 each column's
    // title font becomes 10 and keeps its own name, colour and styles.
    if (!bv && grid_->titleFont().size > 8) {
        for (int i = 0; i < grid_->columns().size(); ++i) {
            core::GridColumn column = grid_->column(i);
            core::GridFont title = grid_->columnTitleFont(i);
            title.size = grid_->titleFont().size;
            column.titleFont = title;
            grid_->setColumn(i, column);
        }
    }
    // The stored value is applied here only if the grid was not read-only at load; set guards the
    // key in the same way.
    if (!designedReadOnly_) {
        if (const QString text = list_->value(QStringLiteral("ReadOnly")); !text.isEmpty())
            grid_->setReadOnly(isTrue(text));
    }
}

// The copy comes first, while the file still holds the bad entry. Setting repaired_ makes
// RestoreLayout write the shortened list afterwards.
void TDBGridSaver::dropBadValue(const QString& key) {
    keepBadCopy();
    list_->remove(key);
    repaired_ = true;
}

// An empty result can mean a missing line or one that does not parse; restoreColumns uses contains
// to tell them apart.
std::optional<ColumnLine> TDBGridSaver::ReadColumnLine(int position) {
    LoadLayoutList();
    return parseColumnLine(list_->value(columnKey(position)));
}

// Works in two passes: the first reads all lines and adds the inserted columns the grid lacks, the
// second matches lines to columns. Adding must come first so that the second pass can find the new
// columns.
void TDBGridSaver::restoreColumns() {
    QList<ColumnLine> lines;
    for (int i = 0;; ++i) {
        const std::optional<ColumnLine> line = ReadColumnLine(i);
        if (!line) {
            // The line exists but cannot be parsed. A copy is kept because the next save will
            // overwrite or remove it.
            if (list_->contains(columnKey(i)))
                keepBadCopy();
            break;
        }
        lines.append(*line);
        if (!line->inserted)
            continue;
        const QList<core::GridColumn>& columns = grid_->columns();
        // Field names are compared without regard to case, so an inserted column already in the
        // grid is not added twice.
        const bool known = std::any_of(columns.begin(), columns.end(), [&](const core::GridColumn& c) {
            return c.fieldName.toUpper() == line->field.toUpper();
        });
        if (!known)
            inserted_.append(grid_->column(grid_->addColumn(line->field)).id);
    }
    // With 5 columns and 3 lines, only positions 0 to 2 take part and columns 3 and 4 stay as they
    // are.
    const int n = std::min(int(grid_->columns().size()), int(lines.size()));
    for (int j = 0; j < n; ++j) {
        const ColumnLine& line = lines[j];
        // The search starts at j because earlier positions have had their turn. With columns A, B,
        // C and lines C, A, B, the first line finds C at 2 and moves it to 0; the next then finds
        // A at 1. A repeated field finds its next column.
        int found = -1;
        for (int k = j; k < n && found < 0; ++k)
            if (grid_->column(k).fieldName.toUpper() == line.field.toUpper())
                found = k;
        if (found < 0)
            continue;
        // SaveWidthOnly keeps the columns in their places; the rest of the line is still applied
        // to the column found.
        if (!SaveWidthOnly) {
            grid_->moveColumn(found, j);
            found = j;
        }
        // This is a copy, so nothing reaches the grid until setColumn. A width of 0 or less and an
        // absent font leave the column's own.
        core::GridColumn column = grid_->column(found);
        column.visible = line.visible;
        if (column.fieldName.isEmpty())
            column.fieldName = line.field;
        if (line.width > 0)
            column.width = line.width;
        column.alignment = line.alignment;
        column.readOnly = line.readOnly;
        column.titleAlignment = line.titleAlignment;
        column.color = line.color;
        column.caption = line.title;
        if (line.font)
            column.font = line.font;
        grid_->setColumn(found, column);
    }
}

void TDBGridSaver::SaveColumns(QStringList* failures) {
    if (!Enabled || !grid_)
        return;
    // A screen never opened, or one whose columns the stored layout has not reached yet: the grid shows
    // nothing of the user's layout, and the file stays as it is. (At the close the grid's rows may be gone.)
    if (restorePending_ || grid_->columns().isEmpty())
        return;
    const core::WaitCursor wait;
    // The row height can change without going through set, so the current one is put into the list
    // here.
    if (TbvDBGrid* bv = bvGrid())
        set(GridKey::CellHeights, bv->CellHeights());
    const QList<core::GridColumn>& columns = grid_->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const core::GridColumn& c = columns[i];
        ColumnLine line;
        line.field = c.fieldName;
        line.id = c.id;
        line.title = c.caption;
        // A visible column without a width is stored with the grid's default width, while a hidden
        // one keeps its 0.
        line.width = c.width > 0 || !c.visible ? c.width : grid_->defaultColumnWidth(i);
        line.visible = c.visible;
        line.alignment = c.alignment;
        line.readOnly = c.readOnly;
        line.titleAlignment = c.titleAlignment;
        line.color = grid_->columnColor(i);
        line.font = grid_->columnFont(i);
        line.inserted = IsInsertedColumn(c.id);
        WriteColumnLine(i, line, grid_->color());
    }
    SaveLayoutFile(int(columns.size()), failures);
}

// Changes the list in memory only; SaveLayoutFile must follow for the line to reach the disk.
void TDBGridSaver::WriteColumnLine(int position, const ColumnLine& line, int gridColor) {
    if (list_)
        list_->setValue(columnKey(position), formatColumnLine(line, gridColor));
}

void TDBGridSaver::SaveLayoutFile(int count, QStringList* failures) {
    if (!list_)
        return;
    ForceLayoutFolder();
    for (int k = count; list_->contains(columnKey(k)); ++k)
        list_->remove(columnKey(k));
    writeList(failures);
}

// A failed save does not throw to the caller: the message goes into failures if a list was given,
// otherwise into an error box.
void TDBGridSaver::writeList(QStringList* failures) {
    try {
        list_->save(LayoutFileName());
    } catch (const Error& e) {
        if (failures)
            failures->append(e.message());
        else
            ShowErrorBox(e.message());
    }
}

// Saving is disabled as well, or the close would write the deleted file again.
void TDBGridSaver::DeleteLayout() {
    ForceLayoutFolder();
    QFile::remove(LayoutFileName());
    Enabled = false;
}

// Answers from the live grid, not from the list. Without a grid FixedCols gives -1, which cannot
// be confused with a real count of 0.
QVariant TDBGridSaver::get(GridKey key) const {
    if (!grid_)
        return key == GridKey::FixedCols ? QVariant(-1) : keyDef(key).boolean ? QVariant(false) : QVariant(0);
    return readGrid(*grid_, bvGrid(), key);
}

void TDBGridSaver::set(GridKey key, const QVariant& value) {
    TbvDBGrid* bv = bvGrid();
    const GridKeyDef& def = keyDef(key);
    if (!grid_ || (def.bvOnly && !bv) || (key == GridKey::ReadOnly && designedReadOnly_))
        return;
    // SaveColumns passes the present height merely to have it stored, so an unchanged height is
    // not written to the grid again.
    if (key != GridKey::CellHeights || value.toInt() != bv->CellHeights())
        writeGrid(*grid_, bv, key, value);
    LoadLayoutList();
    // TbvDBGrid keys are read back so that the file gets what the grid took: a Lines3dV of 7 is
    // clamped before it is stored. The name written comes from def.written, whereas the restore
    // looks under def.read.
    list_->setValue(QLatin1String(def.written),
                    stored(def.bvOnly ? readGrid(*grid_, bv, key) : value, def.boolean));
}

std::optional<core::GridFont> TDBGridSaver::font() const {
    return grid_ ? std::optional(grid_->gridFont()) : std::nullopt;
}

std::optional<core::GridFont> TDBGridSaver::titleFont() const {
    return grid_ ? std::optional(grid_->titleFont()) : std::nullopt;
}

namespace {

// Writes every part of the font, so no key of an earlier font stays behind.
void storeFont(LayoutList& list, const FontKeys& keys, const core::GridFont& font) {
    const auto n = [](int v) { return QString::number(v); };
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QString style = QLatin1String(keys.style);
    list.setValue(QLatin1String(keys.charset), n(font.charset));
    list.setValue(QLatin1String(keys.color), n(font.color));
    list.setValue(QLatin1String(keys.size), n(font.size));
    list.setValue(QLatin1String(keys.name), font.name);
    list.setValue(style + QStringLiteral("Bold"), flag(font.bold));
    list.setValue(style + QStringLiteral("Underline"), flag(font.underline));
    list.setValue(style + QStringLiteral("Italic"), flag(font.italic));
    list.setValue(style + QStringLiteral("StrikeOut"), flag(font.strikeOut));
}

} // namespace

// The list must be loaded before the font is stored, since it may not exist yet. The file changes
// at the next save.
void TDBGridSaver::setFont(const core::GridFont& font) {
    if (!grid_)
        return;
    grid_->setGridFont(font);
    LoadLayoutList();
    storeFont(*list_, kGridFontKeys, font);
}

void TDBGridSaver::setTitleFont(const core::GridFont& font) {
    if (!grid_)
        return;
    grid_->setTitleFont(font);
    LoadLayoutList();
    storeFont(*list_, kTitleFontKeys, font);
}

// Does nothing unless AutoPopup is set.
void TDBGridSaver::addMenuItems() {
    if (!AutoPopup || !grid_)
        return;
    // The first callback also records the menu it creates in ownMenu_.
    QMenu* menu = companionMenu(
        *grid_, [this] { return ownMenu_ = new TbvSaverPopupMenu; },
        [this] { return new TbvSaverMenuItem(this); });
    auto* item = new TbvSaverMenuItem(QIcon(QStringLiteral(":/gridkit/BVGRIDSAVER.xpm")),
                                      QStringLiteral("Grid editor"), this);
    connect(item, &QAction::triggered, this, &TDBGridSaver::ShowColumnsEditor);
    menu->addAction(item);
}

} // namespace vtx::gridkit
