/*
 * Describes the grid-wide settings: how each key is spelled and formatted, which grids have it,
 * and in what order a restore applies them. The table and the order are two separate lists, so a
 * new key needs a row in the first and, unless it is applied elsewhere, a place in the second.
 */
#include "GridKeys.h"

namespace vtx::gridkit {

namespace {

// The order of the rows has no effect, since keyDef searches by key. Written and read names differ
// in three rows (Title, StrippedColor, HintCells), and there only in letter case, which the lookup
// ignores. The flags follow the names: "true, false" is a "1"/"0" setting of any grid, "false,
// true" a number that only TbvDBGrid has. StrippedRows, Lines3dV and Lines3dH are numbers,
// although their names sound like switches.
const GridKeyDef kKeys[] = {
    {GridKey::FixedCols, "FixedCols", "FixedCols", false, false},
    {GridKey::IsFixedColor, "IsFixedColor", "IsFixedColor", true, false},
    {GridKey::Indicator, "Indicator", "Indicator", true, false},
    {GridKey::TabStop, "TabStop", "TabStop", true, false},
    {GridKey::AlwaysShowEditor, "AlwaysShowEditor", "AlwaysShowEditor", true, false},
    {GridKey::AlwaysShowSelection, "AlwaysShowSelection", "AlwaysShowSelection", true, false},
    {GridKey::RowLine, "RowLine", "RowLine", true, false},
    {GridKey::ColLines, "ColLines", "ColLines", true, false},
    {GridKey::MultiSelect, "MultiSelect", "MultiSelect", true, false},
    {GridKey::Title, "title", "Title", true, false},
    {GridKey::SelectRows, "SelectRows", "SelectRows", true, false},
    {GridKey::Color, "Color", "Color", false, false},
    {GridKey::FixedColor, "FixedColor", "FixedColor", false, false},
    {GridKey::ReadOnly, "ReadOnly", "ReadOnly", true, false},
    {GridKey::CellHeights, "CELLHeights", "CELLHeights", false, true},
    {GridKey::StrippedRows, "StrippedRows", "StrippedRows", false, true},
    {GridKey::StrippedColor, "Strippedcolor", "StrippedColor", false, true},
    {GridKey::TitleMinHeight, "TitleMinHeight", "TitleMinHeight", false, true},
    {GridKey::MaxColumnWidth, "MaxColumnWidth", "MaxColumnWidth", false, true},
    {GridKey::Enter2Tab, "Enter2Tab", "Enter2Tab", true, true},
    {GridKey::HintCells, "Hintcells", "HIntCells", true, true},
    {GridKey::Lines3dV, "Lines3dV", "Lines3dV", false, true},
    {GridKey::Lines3dH, "Lines3dH", "Lines3dH", false, true},
    {GridKey::CellLayout, "CellLayout", "CellLayout", false, true},
    {GridKey::TitleLayout, "TitleLayout", "TitleLayout", false, true},
    {GridKey::RowSizing, "RowSizing", "RowSizing", true, true},
    {GridKey::ColSizing, "ColSizing", "ColSizing", true, true},
    {GridKey::ColMoving, "ColMoving", "ColMoving", true, true},
    {GridKey::AutoSizeColumns, "AutoSizeColumns", "AutoSizeColumns", true, true},
    {GridKey::HintInterval, "HintInterval", "HintInterval", false, true},
    {GridKey::GridLineWidth, "GridLineWidth", "GridLineWidth", false, true},
};

} // namespace

// The reference points into the constant table and stays valid for the whole run.
const GridKeyDef& keyDef(GridKey key) {
    for (const GridKeyDef& def : kKeys)
        if (def.key == key)
            return def;
    // Reaching this point is undefined behaviour, so a new GridKey value must have its row before
    // anything asks for it.
    Q_UNREACHABLE();
}

// Built on the first call and shared afterwards. It holds every key of the table except ReadOnly,
// in an order of its own: CellHeights, fifteenth in the table, comes first, and Color and
// FixedColor come last.
const QList<GridKey>& restoreOrder() {
    static const QList<GridKey> order = {
        GridKey::CellHeights,
        GridKey::FixedCols,
        GridKey::IsFixedColor,
        GridKey::Indicator,
        GridKey::TabStop,
        GridKey::AlwaysShowEditor,
        GridKey::AlwaysShowSelection,
        GridKey::RowLine,
        GridKey::ColLines,
        GridKey::MultiSelect,
        GridKey::Title,
        GridKey::SelectRows,
        GridKey::StrippedRows,
        GridKey::StrippedColor,
        GridKey::TitleMinHeight,
        GridKey::MaxColumnWidth,
        GridKey::Enter2Tab,
        GridKey::HintCells,
        GridKey::Lines3dV,
        GridKey::Lines3dH,
        GridKey::CellLayout,
        GridKey::TitleLayout,
        GridKey::RowSizing,
        GridKey::ColSizing,
        GridKey::HintInterval,
        GridKey::AutoSizeColumns,
        GridKey::GridLineWidth,
        GridKey::ColMoving,
        GridKey::Color,
        GridKey::FixedColor,
    };
    return order;
}

} // namespace vtx::gridkit
