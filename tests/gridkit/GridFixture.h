/*
 * Builds a grid over five in-memory rows, with a temporary folder for its layout file, for tests
 * of layout saving and editing. One template serves both kinds of grid: a core::DatasetGrid gets a
 * saver created here, another type supplies its own through layoutSaver(), and tests reach either
 * through the same reference. The constructor does not call saver.Loaded(), so a test can first
 * place a file with writeLayout().
 */
#pragma once

#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/gridkit/TDBGridSaver.h"
#include "vtx/gridkit/TbvDBGrid.h"
#include "vtx/translations/MessageTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <type_traits>

namespace vtx::test {

// A machine list: an in-memory dataset with a few rows, a grid "SMDBGridStroje" with three designed columns,
// and a layout folder of its own. A list grid gets a saver of its own, the kit's grid brings its own.
template <typename Grid> struct GridFixtureOf {
    GridFixtureOf() {
        using db::FieldDef;
        using db::FieldType;
        // Only the first three fields become grid columns; Poznamka and Zruseno stay free for
        // tests that insert a column.
        dataset = std::make_unique<db::Dataset>(QList<FieldDef>{
            {QStringLiteral("EvidCislo"), FieldType::ShortString, 15, 0, false, {}, {}, false},
            {QStringLiteral("Nazev"), FieldType::ShortString, 40, 0, false, {}, {}, false},
            {QStringLiteral("Umisteni"), FieldType::ShortString, 20, 0, false, {}, {}, false},
            {QStringLiteral("Poznamka"), FieldType::ShortString, 60, 0, false, {}, {}, false},
            {QStringLiteral("Zruseno"), FieldType::Boolean, 0, 0, false, {}, {}, false}});
        dataset->open();
        for (int i = 1; i <= 5; ++i) {
            dataset->append();
            dataset->setValue(QStringLiteral("EvidCislo"), QStringLiteral("S%1").arg(i));
            dataset->setValue(QStringLiteral("Nazev"), QStringLiteral("Stroj %1").arg(i));
            dataset->post();
        }
        dataset->first();
        // This name and the saver's OwnerClassName make up the file name in layoutPath(), so all
        // three have to change together.
        grid.setObjectName(QStringLiteral("SMDBGridStroje"));
        grid.setDataset(*dataset, {{QStringLiteral("EvidCislo"), QStringLiteral("Evid. číslo")},
                                   {QStringLiteral("Nazev"), QStringLiteral("Název")},
                                   {QStringLiteral("Umisteni"), QStringLiteral("Umístění")}});
        // Null for the kit's grid, which is already tied to its own saver.
        if (own)
            own->SetThisGrid(&grid);
        saver.OwnerClassName = QStringLiteral("TfrmMain");
        saver.Folder = folder.path();
        // The language is set on a shared instance, so it also applies outside this fixture.
        translations::LanguageDispatcher::instance().setActiveLanguage(translations::Czech);
    }

    QString layoutPath() const { return folder.filePath(QStringLiteral("TfrmMain.SMDBGridStroje.grd")); }
    // Replaces the whole file. It is opened without text mode, so "\r\n" and code page bytes are
    // written unchanged, and the file is closed on return, ready for Loaded().
    void writeLayout(const QByteArray& bytes) const {
        QFile file(layoutPath());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // A missing file reads as empty bytes; use layoutPath() to test whether it exists.
    QByteArray readLayout() const { return readFile(layoutPath()); }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir folder;
    std::unique_ptr<db::Dataset> dataset;
    Grid grid;
    std::unique_ptr<gridkit::TDBGridSaver> own =
        std::is_same_v<Grid, core::DatasetGrid> ? std::make_unique<gridkit::TDBGridSaver>() : nullptr;
    // Must stay below grid and own, because members are initialised in order of declaration and
    // this reads both.
    gridkit::TDBGridSaver& saver = saverOf(grid, own.get());

private:
    static gridkit::TDBGridSaver& saverOf(Grid& grid, gridkit::TDBGridSaver* own) {
        // The branch not taken is not instantiated, so a grid type without layoutSaver() still
        // compiles here.
        if constexpr (std::is_same_v<Grid, core::DatasetGrid>)
            return *own;
        else
            return grid.layoutSaver();
    }
};

using GridFixture = GridFixtureOf<core::DatasetGrid>;

// A golden file of the test folder.
inline QByteArray golden(const QString& name) {
    // The macro has to be a string literal, since it is joined to "/" at compile time.
    QFile file(QStringLiteral(VTX_GOLDEN_DIR "/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace vtx::test
