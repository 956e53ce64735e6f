#pragma once

#include "vtx/gridkit/TableFileReader.h"

#include <QWidget>
#include <memory>

class QLabel;
class QFrame;
class QToolButton;

namespace vtx::db {
class Dataset;
}

namespace vtx::gridkit {

class TbvDBGrid;

// The table viewer: a Paradox or dBASE table read whole into a dataset in memory and shown in the kit's grid
// under a record navigator. Every posted edit, insert and delete is written back to the file at once (under
// a temporary name, renamed into place). Frees itself when closed; its position is kept in "SeeTableForm".
class TSeeTableForm : public QWidget {
    Q_OBJECT
public:
    explicit TSeeTableForm(QWidget* parent = nullptr);
    ~TSeeTableForm() override;

    // False when the file could not be opened and shown.
    bool ShowTableFile(const QString& fileName);
    // The record position in LabData, coloured by the dataset's state.
    void TableAfterRefresh();

    db::Dataset* Table() const { return table_.get(); }
    QString fileName() const { return fileName_; }

    QWidget* DBNavigator;
    QFrame* PanelStatus;
    QLabel* LabFile;
    QLabel* LabData;
    TbvDBGrid* Grid;

private:
    void load();
    void writeBack();

    QString fileName_;
    QList<db::FieldDef> fields_;
    std::unique_ptr<db::Dataset> table_;
    bool loading_ = false;
};

} // namespace vtx::gridkit
