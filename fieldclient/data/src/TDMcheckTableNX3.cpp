/*
 * Compares the local tables with designers built from the catalogue, then creates or rebuilds
 * those that fall short. KontrolaTabulek either takes a quiet look or runs the full pass, whose
 * listing gathers in the memo of frmVypis_ and is read back from there for the log. ZhutnitTabulky
 * packs the tables on its own. The designers need setDatabase first, and a Tag other than 0 keeps
 * a table out of all these passes.
 */
#include "vtx/fieldclient/TDMcheckTableNX3.h"

#include "vtx/core/MessageBoxes.h"
#include "vtx/db/Structure.h"
#include "vtx/fieldclient/TfrmJazMutUpgrade.h"
#include "vtx/fieldclient/TfrmVypis.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/translations/MessageTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <cmath>
#include <memory>

namespace vtx::fieldclient {

namespace {

const QString kTitle = QStringLiteral("KivoVTX");
const QString kRule = QStringLiteral(" ----------");

} // namespace

TDMcheckTableNX3::TDMcheckTableNX3(TfrmVypis& frmVypis, TableCheckOptions options, QObject* parent)
    : QObject(parent), frmVypis_(frmVypis), options_(std::move(options)) {
    setObjectName(QStringLiteral("DMcheckTableNX3"));
    for (const db::TableDef& table : db::Catalogue::local().tables()) {
        // The module is the parent and deletes the designers, so the list holds plain pointers.
        auto* designer = new TNXTableDesigner(table, this);
        designer->ShowProgressBar = true;
        designer->Interactive = false;
        designers_ << designer;
    }
}

// Compares the designer's object name exactly, case included, and not its table name.
TNXTableDesigner* TDMcheckTableNX3::designer(const QString& name) const {
    for (TNXTableDesigner* d : designers_)
        if (d->objectName() == name)
            return d;
    return nullptr;
}

// Designers with a Tag are bound too, so clearing the Tag later needs no new binding.
void TDMcheckTableNX3::setDatabase(db::Database* local) {
    for (TNXTableDesigner* d : designers_)
        d->setDatabase(local);
}

QString TDMcheckTableNX3::logPath() const {
    return QDir(options_.logFolder).filePath(QStringLiteral("Upgrade.log"));
}

QString TDMcheckTableNX3::text(int id) {
    return translations::IDS(QStringLiteral("TDMcheckTableNX3"), id);
}

// Short date and long time as the Czech terminals wrote them, whatever the machine's locale.
QString TDMcheckTableNX3::now() const {
    return options_.clock->now().toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
}

void TDMcheckTableNX3::addLine(const QString& line) {
    frmVypis_.MemoHlaseni->appendPlainText(line);
}

QList<TNXTableDesigner*> TDMcheckTableNX3::activeDesigners() const {
    QList<TNXTableDesigner*> active;
    for (TNXTableDesigner* d : designers_)
        if (d->Tag == 0)
            active << d;
    return active;
}

// Has to run before the listing window is shown, because closing that window empties the memo read
// here. Append mode keeps the listings of former passes, and the two line ends leave a blank line
// between them.
void TDMcheckTableNX3::appendListingToLog() const {
    if (!makePrivateFolder(options_.logFolder))
        throw Error(ErrorCode::Io, QStringLiteral("cannot create the folder %1").arg(options_.logFolder));
    QFile log(logPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1: %2").arg(logPath(), log.errorString()));
    // Converted first so that the length is in bytes, as write() reports it: "ě" is one character
    // but two bytes in UTF-8.
    const QByteArray text = (frmVypis_.MemoHlaseni->toPlainText() + QStringLiteral("\n\n")).toUtf8();
    if (log.write(text) != text.size())
        throw Error(ErrorCode::Io, QStringLiteral("cannot write %1: %2").arg(logPath(), log.errorString()));
}

// Stops at the first table that is missing or differs. Existence is tested first, so
// StructureMatches is not asked about a missing table.
bool TDMcheckTableNX3::StrukturySouhlasi() const {
    try {
        for (const TNXTableDesigner* d : activeDesigners())
            if (!d->TableExists() || !d->StructureMatches())
                return false;
        return true;
    } catch (const std::exception& e) {
        qWarning("table check: %s", qPrintable(errorText(e)));
        return false;
    }
}

bool TDMcheckTableNX3::KontrolaTabulek(bool checkOnly) {
    if (checkOnly)
        return StrukturySouhlasi();
    const QList<TNXTableDesigner*> active = activeDesigners();
    // Names the table in the error message; still null when the failure comes before the first
    // table, and the message then ends without a name.
    const TNXTableDesigner* current = nullptr;
    try {
        addLine(text(0) + now() + kRule);
        addLine({});

        // All tables are looked up before one is created, so a failure while looking leaves them
        // unchanged, and the heading is written only when something is missing.
        QList<TNXTableDesigner*> missing;
        for (TNXTableDesigner* d : active) {
            current = d;
            if (!d->TableExists())
                missing << d;
        }
        if (!missing.isEmpty()) {
            addLine(text(1));
            for (TNXTableDesigner* d : missing) {
                current = d;
                d->CreateTableFromDictionary(d->TableName());
                addLine(d->TableName());
            }
        }
        addLine({});

        // Compared after the creation step, so new tables are checked as well.
        QList<TNXTableDesigner*> different;
        for (TNXTableDesigner* d : active) {
            current = d;
            if (!d->StructureMatches())
                different << d;
        }
        bool allMatch = true;
        if (!different.isEmpty()) {
            addLine(text(2));
            for (TNXTableDesigner* d : different) {
                current = d;
                d->UpgradeTable();
                // UpgradeTable can return without rebuilding, for instance when another program
                // uses the table, so the result is measured again. With three differing tables and
                // one in use, the other two are still rebuilt and listed, but the pass returns
                // false and stores no version.
                if (d->StructureMatches())
                    addLine(d->TableName());
                else
                    allMatch = false;
            }
        }
        if (!allMatch) {
            core::showInformation(kTitle, text(10));
            return false;
        }

        addLine({});
        // The former version must be read before the next line overwrites it. With no valid date
        // stored, the listing shows "16.03 (15.07.2016)" here and "19.03 (30.09.2019)" as the new
        // one.
        addLine(text(3) + nacistVerziDat(options_.settingsKey).text());
        ulozitVerziDat(options_.settingsKey, verzeProgramu());
        addLine(text(5) + verzeProgramu().text());
        addLine({});
        addLine(text(6) + now() + kRule);
        addLine({});
        addLine(text(7));
        appendListingToLog();
        frmVypis_.exec();
        return true;
    } catch (const std::exception& e) {
        qWarning("table check: %s", qPrintable(errorText(e)));
        core::showError(kTitle, text(11));
        core::showError(kTitle, text(12) + (current ? current->TableName() : QString()));
        // Calling an empty std::function would throw, hence the test.
        if (terminate)
            terminate();
        return false;
    }
}

// The try encloses the whole loop, so the first error ends the packing.
void TDMcheckTableNX3::ZhutnitTabulky() {
    try {
        TfrmJazMutUpgrade form;
        form.setWindowTitle(QStringLiteral("Upgrade - Pack Table"));
        form.edFile->clear();
        form.edCelkemVet->setText(QString::number(designers_.size()));
        form.P1->setValue(0);
        form.show();
        // Where one pack covers the whole database (SQLite), it runs once, for the first table.
        bool databasePacked = false;
        for (qsizetype i = 0; i < designers_.size(); ++i) {
            TNXTableDesigner* d = designers_[i];
            if (d->Tag != 0 || !d->TableExists())
                continue;
            form.edFile->setText(d->TableName());
            form.edVeta->setText(QString::number(i + 1));
            // Packing keeps the event loop busy; without this the window would not repaint.
            QCoreApplication::processEvents();
            db::Database& db = *d->database();
            const db::SqlDialect& dialect = db.dialect();
            // A statement that stays the same without a table name does not depend on the table,
            // which marks a dialect that packs the whole database.
            if (dialect.packStatement(d->TableName()) != dialect.packStatement({})) {
                db::packTable(db, d->TableName());
            } else if (!databasePacked) {
                db::packDatabase(db);
                databasePacked = true;
            }
            // The share counts positions in the full list: the third of 8 tables gives 37.5,
            // rounded to 38. Skipped tables do not move the bar, so it ends below 100 when the
            // last one is skipped.
            form.P1->setValue(int(std::lround(double(i + 1) / double(designers_.size()) * 100.0)));
            QCoreApplication::processEvents();
        }
    } catch (const std::exception& e) {
        core::showError(kTitle, QString::fromUtf8(e.what()));
    }
}

} // namespace vtx::fieldclient
