/*
 * Brings fault reports from text files in an interface folder into Hlaseni. An Importer locks the
 * folder, loads the code lists once and handles the files one by one; a FileWork checks a file's
 * lines against those lists and appends reports inside a single transaction. That transaction also
 * records the file with its archive name, and only after the commit is the error log written, the
 * file moved and the record removed. If a run stops between these steps, the record lets the next
 * one finish the move.
 */
#include "vtx/appserver/FaultReportImport.h"

#include "vtx/appserver/EventLog.h"
#include "vtx/appserver/InterfaceFolder.h"
#include "vtx/core/CsvValues.h"
#include "vtx/core/SelectRows.h"
#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/InterfaceFiles.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Clock.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/FolderLock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

namespace vtx::appserver {

namespace {

const QString kImportFailed = QStringLiteral("Import neproběhl v pořádku!");
const QString kErrorLog = QStringLiteral("\\error.log");
// A recorded archive name starts with one of these two folders, and finishMove reads the target
// back from that start. Changing a value would affect records left by an earlier run.
const QString kArchive = QStringLiteral("\\zal\\");
const QString kRefused = QStringLiteral("\\err\\");
const QString kQuote = QStringLiteral("\"");

enum class Layout { Reader, Hydra };

// The code lists a line is checked against, read once a run.
struct CodeLists {
    QHash<QString, QVariantMap> machines; // Stroje by EvidCislo
    QSet<QString> modules;                // Moduly.KodModul
    QHash<QString, QString> groups;       // TypOpr7: SkupinaOprav -> Popis
    QHash<QString, QVariantMap> types;    // TypHlas by Typ: JeVystraha, JeStop
};

// Loads the four lists whole, so checking a line needs no query. Lookups are exact and
// case-sensitive, and if a key occurs twice the later row replaces the earlier one.
CodeLists readCodeLists(db::Database& central) {
    const QString all = QStringLiteral("1 = 1");
    CodeLists lists;
    for (const QVariantMap& row : core::selectRows(
             central, QStringLiteral("Stroje"), all, {}, {},
             {QStringLiteral("EvidCislo"), QStringLiteral("JineEvidCislo"), QStringLiteral("BodOdstavky"),
              QStringLiteral("NaklStredisko"), QStringLiteral("Umisteni"), QStringLiteral("JeNastroj"),
              QStringLiteral("Utvar"), QStringLiteral("SkMod"), QStringLiteral("ZodOsobaSafety"),
              QStringLiteral("Typ1"), QStringLiteral("Typ2"), QStringLiteral("Typ3"), QStringLiteral("Typ4"),
              QStringLiteral("Riziko"), QStringLiteral("Nazev")}))
        lists.machines.insert(row.value(QStringLiteral("EvidCislo")).toString(), row);
    for (const QVariantMap& row :
         core::selectRows(central, QStringLiteral("Moduly"), all, {}, {}, {QStringLiteral("KodModul")}))
        lists.modules.insert(row.value(QStringLiteral("KodModul")).toString());
    for (const QVariantMap& row : core::selectRows(central, QStringLiteral("TypOpr7"), all, {}, {},
                                                   {QStringLiteral("SkupinaOprav"), QStringLiteral("Popis")}))
        lists.groups.insert(row.value(QStringLiteral("SkupinaOprav")).toString(),
                            row.value(QStringLiteral("Popis")).toString());
    for (const QVariantMap& row :
         core::selectRows(central, QStringLiteral("TypHlas"), all, {}, {},
                          {QStringLiteral("Typ"), QStringLiteral("JeVystraha"), QStringLiteral("JeStop")}))
        lists.types.insert(row.value(QStringLiteral("Typ")).toString(), row);
    return lists;
}

// The fields a report takes over from its machine.
void setMachineFields(db::Dataset& report, const QVariantMap& machine) {
    const auto copy = [&](const char* name) {
        const QString field = QString::fromLatin1(name);
        report.setValue(field, machine.value(field));
    };
    // The fields under a condition are left untouched in the report when the machine has no value
    // for them; the others are copied even when empty.
    if (!machine.value(QStringLiteral("JineEvidCislo")).toString().isEmpty())
        copy("JineEvidCislo");
    for (const char* name : {"BodOdstavky", "NaklStredisko", "Umisteni", "JeNastroj", "Utvar"})
        copy(name);
    if (!machine.value(QStringLiteral("SkMod")).toString().isEmpty())
        copy("SkMod");
    // Zero, a negative number or text that is no number counts as no person.
    if (machine.value(QStringLiteral("ZodOsobaSafety")).toLongLong() > 0)
        copy("ZodOsobaSafety");
    for (const char* name : {"Typ1", "Typ2", "Typ3", "Typ4", "Riziko", "Nazev"})
        copy(name);
}

// A null type means that the code is not in the list; both flags are then written as false.
void setTypeFlags(db::Dataset& report, const QVariantMap* type) {
    report.setValue(QStringLiteral("JeVystraha"), type && type->value(QStringLiteral("JeVystraha")).toBool());
    report.setValue(QStringLiteral("JeStop"), type && type->value(QStringLiteral("JeStop")).toBool());
}

// One file being handled: its lines go to the database in the caller's transaction, its log lines wait
// until that commits.
class FileWork {
public:
    // The clock is read once here, so the reports and log lines of one file share the same moment.
    // Run and lists are kept by reference and must outlive this object.
    FileWork(const FaultReportImport& run, const CodeLists& lists, Layout layout, QString name,
             QString prefix, int lineCount)
        : run_(run), lists_(lists), layout_(layout), name_(std::move(name)), prefix_(std::move(prefix)),
          lineCount_(lineCount), now_(run.clock.now()) {}

    // A bad line does not stop the file. With one malformed line among ten, the other nine are
    // still checked and can be added, but the mark sends the whole file to the folder for refused
    // files.
    void take(const FaultReportLine& line) {
        if (line.malformed()) {
            // The raw text is logged instead of values(), because the time and date of a malformed
            // line may never have been set.
            log(line, kQuote + line.values + kQuote + QStringLiteral(". Neplatná věta: ") + line.failure +
                          QLatin1Char('!'));
            errorMark_ = true;
        } else if (layout_ == Layout::Reader) {
            takeReaderLine(line);
        } else {
            takeHydraLine(line);
        }
    }

    bool errorMark() const { return errorMark_; }
    const QStringList& logLines() const { return logLines_; }

private:
    // The prefix and name identify the file, and only the reader layout adds the position, such as
    // 3/10 for the third line of ten.
    QString head(const FaultReportLine& line) const {
        QString text = QLatin1Char('[') + prefix_ + name_ + QStringLiteral("] ") + journalDateTime(now_);
        if (layout_ == Layout::Reader)
            text += QStringLiteral(" - věta %1/%2").arg(line.number).arg(lineCount_);
        return text + QLatin1Char(' ');
    }

    QString values(const FaultReportLine& line) const {
        const QString time = core::csvTime(line.Cas);
        QStringList parts;
        if (layout_ == Layout::Reader)
            parts << line.EvidCislo << line.KodModul << time << core::csvDate(line.Datum) << line.TypOpr7;
        else
            parts << line.EvidCislo << line.Zdroj << time << line.DatumText;
        return kQuote + parts.join(QLatin1Char(';')) + kQuote;
    }

    void log(const FaultReportLine& line, const QString& rest) { logLines_ << head(line) + rest; }
    void logEnding(const FaultReportLine& line, const QString& ending) { log(line, values(line) + ending); }
    void logUnknown(const FaultReportLine& line, const QString& what, const QString& value) {
        logEnding(line, QStringLiteral(". ") + what + QStringLiteral(" \"") + value +
                            QStringLiteral("\" neexistuje!"));
    }
    // A duplicate is logged but leaves errorMark_ alone, so a file with nothing worse still goes
    // to the normal archive.
    void logDuplicate(const FaultReportLine& line) {
        logEnding(line, QStringLiteral(". Duplicitní věta! Hlášení již v VTX existuje!"));
    }

    // Whether Hlaseni holds a report with these values already.
    bool exists(const QString& first, const QString& firstValue, const QString& second,
                const QString& secondValue, const QString& moment, const QDateTime& when) const {
        const db::TableDef& table = run_.Hlaseni.table();
        const db::SqlDialect& dialect = run_.central.dialect();
        const auto q = [](const QString& name) { return db::SqlDialect::quote(name); };
        // Table and column names are quoted into the text while the values are bound and converted
        // for their columns. COALESCE lets a stored NULL in the second column compare as an empty
        // string; plain equality would never match it.
        QSqlQuery found = run_.central.exec(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND COALESCE(%3, '') = ? AND %4 = ?")
                .arg(q(table.name), q(first), q(second), q(moment)),
            {dialect.toStorage(*table.field(first), firstValue),
             dialect.toStorage(*table.field(second), secondValue),
             dialect.toStorage(*table.field(moment), when)});
        return found.next();
    }

    void append(const QVariantMap& machine, const QVariantMap* type, const QVariantMap& fields) {
        db::Dataset& report = run_.Hlaseni;
        if (!report.isActive())
            report.open();
        report.append();
        // A QVariantMap iterates by key, so fields are set in alphabetical order, not in the order
        // the caller lists them.
        for (auto field = fields.begin(); field != fields.end(); ++field)
            report.setValue(field.key(), field.value());
        setTypeFlags(report, type);
        setMachineFields(report, machine);
        report.post();
    }

    void takeReaderLine(const FaultReportLine& line) {
        // Each code field fills the slot of the first list that holds it, in an order of its own.
        enum Slot { Machine, Module, Group };
        QString codes[3];
        bool found[3] = {false, false, false};
        QString groupText;
        const auto holds = [&](Slot slot, const QString& code) {
            switch (slot) {
            case Machine:
                return lists_.machines.contains(code);
            case Module:
                return lists_.modules.contains(code);
            case Group:
                return lists_.groups.contains(code);
            }
            return false;
        };
        // Takes the first list in the given order that knows the code. A later field can overwrite
        // a slot filled by an earlier one, and a code in no list changes nothing.
        const auto classify = [&](const QString& code, std::initializer_list<Slot> order, bool textOfGroup) {
            for (const Slot slot : order)
                if (holds(slot, code)) {
                    codes[slot] = code;
                    found[slot] = true;
                    // Only the third field brings the group's text along; a group code found in
                    // another field leaves the text empty.
                    if (slot == Group)
                        groupText = textOfGroup ? lists_.groups.value(code) : QString();
                    return;
                }
        };
        // Swapped columns still work. If the first field holds a module code and the second a
        // machine code, the first call fills Module and the second, finding no such module, fills
        // Machine. A code present in several lists goes by its column's own order.
        classify(line.EvidCislo, {Machine, Module, Group}, false);
        classify(line.KodModul, {Module, Machine, Group}, false);
        classify(line.TypOpr7, {Group, Machine, Module}, true);

        const QDateTime happened(line.Datum, line.Cas);
        if (found[Machine]) {
            // The moment from the file is stored in DatumUdalosti for this layout, so the
            // duplicate test must compare that column; Kdy holds the import time.
            if (exists(QStringLiteral("EvidCislo"), codes[Machine], QStringLiteral("KodModul"), codes[Module],
                       QStringLiteral("DatumUdalosti"), happened)) {
                logDuplicate(line);
            } else {
                const QString text = codes[Group] + QLatin1Char(' ') + groupText;
                // One type from the run's settings serves each reader line. If the list lacks it,
                // the report is still added with both flags false, whereas a HYDRA line with an
                // unknown type is refused.
                const auto type = lists_.types.constFind(run_.TypHlas);
                append(lists_.machines.value(codes[Machine]),
                       type == lists_.types.constEnd() ? nullptr : &type.value(),
                       {{QStringLiteral("EvidCislo"), codes[Machine]},
                        {QStringLiteral("KodModul"), codes[Module]},
                        {QStringLiteral("TypOpr7"), codes[Group]},
                        {QStringLiteral("TypHlas"), run_.TypHlas},
                        {QStringLiteral("Kdy"), now_},
                        {QStringLiteral("DatumUdalosti"), happened},
                        {QStringLiteral("Kdo"), QStringLiteral("VtxAppServ")},
                        {QStringLiteral("Popis"), text},
                        {QStringLiteral("ZkratkaHlas"), text}});
            }
        } else {
            // Without a machine no report is added. The message quotes the first field even though
            // the other two were tried as machines as well.
            logUnknown(line, QStringLiteral("Stroj"), line.EvidCislo);
            errorMark_ = true;
        }
        // A missing module or group is only logged: the report stays, with that field empty, and
        // the file is not marked. These checks also run after a duplicate or an unknown machine,
        // so one line can leave several messages.
        if (!found[Module])
            logUnknown(line, QStringLiteral("Modul stroje"), line.KodModul);
        if (!found[Group])
            logUnknown(line, QStringLiteral("Typ závady"), line.TypOpr7);
    }

    void takeHydraLine(const FaultReportLine& line) {
        const bool machine = lists_.machines.contains(line.EvidCislo);
        const auto type = lists_.types.constFind(line.TypHlas);
        const bool typeFound = type != lists_.types.constEnd();
        const QDateTime happened(line.Datum, line.Cas);
        if (machine && typeFound) {
            // HYDRA reports keep the file's moment in Kdy and the import time in DatumUdalosti,
            // the reverse of the reader layout, and the source takes the module's place in the
            // comparison.
            if (exists(QStringLiteral("EvidCislo"), line.EvidCislo, QStringLiteral("Zdroj"), line.Zdroj,
                       QStringLiteral("Kdy"), happened)) {
                logDuplicate(line);
            } else {
                append(lists_.machines.value(line.EvidCislo), &type.value(),
                       {{QStringLiteral("EvidCislo"), line.EvidCislo},
                        {QStringLiteral("KodModul"),
                         lists_.modules.contains(line.KodModul) ? line.KodModul : QString()},
                        {QStringLiteral("TypOpr7"),
                         lists_.groups.contains(line.TypOpr7) ? line.TypOpr7 : QString()},
                        {QStringLiteral("TypHlas"), line.TypHlas},
                        {QStringLiteral("Kdy"), happened},
                        {QStringLiteral("DatumUdalosti"), now_},
                        {QStringLiteral("Kdo"), QStringLiteral("HYDRA")},
                        {QStringLiteral("Popis"), line.Popis},
                        {QStringLiteral("ZkratkaHlas"), line.ZkratkaHlas},
                        {QStringLiteral("Zdroj"), line.Zdroj},
                        {QStringLiteral("RozbTyp1"), line.RozbTyp1}});
                // Runs once for each appended report, while the file's transaction is still open.
                if (run_.reportAdded)
                    run_.reportAdded();
            }
        }
        // Machine and type are tested separately, so a line with both unknown gets two messages.
        if (!machine) {
            logUnknown(line, QStringLiteral("Stroj"), line.EvidCislo);
            errorMark_ = true;
        }
        if (!typeFound) {
            logUnknown(line, QStringLiteral("Typ hlášení"), line.TypHlas);
            errorMark_ = true;
        }
    }

    const FaultReportImport& run_;
    const CodeLists& lists_;
    Layout layout_;
    QString name_;
    QString prefix_;
    int lineCount_;
    QDateTime now_;
    QStringList logLines_;
    bool errorMark_ = false;
};

class Importer {
public:
    Importer(const FaultReportImport& run, Layout layout) : run_(run), layout_(layout), folder_(run.Cesta) {}

    // Returns the failure messages; an empty list means that nothing failed, which includes an
    // empty folder. The lock is taken before the files are listed, so another process using the
    // same lock cannot be handling them meanwhile.
    QStringList importAll() {
        FolderLock lock(run_.Cesta);
        try {
            if (run_.Cesta.isEmpty())
                throw Error(ErrorCode::Configuration, QStringLiteral("Složka rozhraní není nastavena."));
            if (!lock.tryLock()) {
                const QString busy =
                    QStringLiteral("Složka rozhraní %1 je používána jiným procesem.").arg(run_.Cesta);
                run_.journal.writeGroup({busy});
                return {busy};
            }
            const QStringList names = folder_.inputFiles(QStringLiteral("*.txt;*.csv"));
            if (names.isEmpty())
                return {};
            const CodeLists lists = readCodeLists(run_.central);
            for (const QString& name : names) {
                try {
                    importFile(lists, name);
                } catch (const Error& e) {
                    fail(e.fullMessage());
                    if (e.code() == ErrorCode::LinkLost)
                        break; // the next run finds every file as it was
                }
            }
        } catch (const std::exception& e) {
            fail(errorText(e));
        }
        return failures_;
    }

private:
    void fail(const QString& message) {
        run_.journal.writeGroup({kImportFailed, message});
        failures_ << message;
    }

    void progress(const QString& step) const {
        if (run_.progress)
            run_.progress(step);
    }

    void importFile(const CodeLists& lists, const QString& name) {
        const QString path = folder_.path(QStringLiteral("\\") + name);
        std::function<void()> pause = run_.pause;
        // The default wait is one second; a caller can supply its own pause instead.
        if (!pause)
            pause = [] { QThread::sleep(1); };
        // A file that may still be being written is left without a message, for a later run to
        // pick up.
        if (!isFileSettled(path, pause))
            return;
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly))
            throw Error(ErrorCode::Io,
                        QStringLiteral("Cannot read the file %1: %2").arg(path, input.errorString()));
        // The file is read once, so the hash, the parsed lines and the later comparison with the
        // archive copy rest on the same bytes. It is closed early because Windows does not let a
        // file held open this way be moved or deleted.
        const QByteArray bytes = input.readAll();
        input.close();
        db::InterfaceFile file{
            name,
            bytes.size(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
            {}};
        // Looked up before parsing: a recorded file already has its lines in the database, so only
        // the move remains.
        if (const std::optional<db::InterfaceFile> taken = db::stagedInterfaceFile(run_.central, file)) {
            finishMove(*taken, path, bytes);
            return;
        }

        const QList<FaultReportLine> lines =
            layout_ == Layout::Reader ? readReaderFaultReports(bytes) : readHydraFaultReports(bytes);
        // The callback gets malformed lines too, and it runs before the file's lines go to the
        // database.
        if (run_.fileRead)
            run_.fileRead(lines);
        const QString prefix = archivePrefix(run_.clock.now());
        FileWork work(run_, lists, layout_, name, prefix, int(lines.size()));
        QString target;
        try {
            // Reports and file record are committed together. If the record were written
            // separately, a stop in between could leave reports whose file the next run would take
            // again.
            db::TransactionGuard transaction(run_.central);
            for (const FaultReportLine& line : lines)
                work.take(line);
            // The target is known only after the last line, since a single marked line redirects
            // the file. The archive name therefore has to be chosen here, just before it is
            // recorded.
            target = work.errorMark() ? kRefused : kArchive;
            file.archiveName = target + folder_.freeArchiveName(target, prefix, name);
            db::recordInterfaceFile(run_.central, file, run_.clock.now());
            transaction.commit();
        } catch (...) {
            // The guard has already been destroyed when this handler runs, so the dataset is
            // brought in line after the transaction has ended. The original exception then goes on
            // to importAll.
            forgetRolledBackRows();
            throw;
        }
        progress(QStringLiteral("file commit"));
        // Written after the commit, so a file that was rolled back leaves no lines in the error
        // log.
        try {
            for (const QString& line : work.logLines())
                folder_.AppendInterfaceLog(line, kErrorLog);
        } catch (const Error& e) {
            fail(e.fullMessage()); // the reports stand; the file still leaves the folder
        }
        moveOut(file, path, target, prefix);
    }

    // The dataset showed rows that the rollback took back.
    void forgetRolledBackRows() {
        try {
            // A half-finished insert or edit is cancelled before the refresh. If either step fails
            // the dataset is closed, and append opens it again for the next report.
            if (run_.Hlaseni.state() == db::DatasetState::Insert ||
                run_.Hlaseni.state() == db::DatasetState::Edit)
                run_.Hlaseni.cancel();
            if (run_.Hlaseni.isActive())
                run_.Hlaseni.refresh();
        } catch (const std::exception&) {
            run_.Hlaseni.close();
        }
    }

    void moveOut(const db::InterfaceFile& file, const QString& path, const QString& target,
                 const QString& prefix) {
        const MovedFile moved = folder_.moveProcessedFile(
            path, target, prefix, [this] { progress(QStringLiteral("archive copy")); });
        if (!moved.moved) {
            // The record stays, so the next run moves the file without taking its lines again.
            run_.journal.writeGroup(
                {QStringLiteral("Soubor %1 zůstává ve složce rozhraní, nepodařilo se jej přesunout do %2: %3")
                     .arg(file.name, folder_.path(target), moved.failure)});
            return;
        }
        progress(QStringLiteral("input delete"));
        // Forgotten only once the file has left the folder. In the opposite order, a stop between
        // the two steps would make the next run import the lines again.
        db::forgetInterfaceFile(run_.central, file);
    }

    // A file whose lines were committed before a run ended: it only leaves the folder.
    void finishMove(const db::InterfaceFile& taken, const QString& path, const QByteArray& bytes) {
        const QString target = taken.archiveName.startsWith(kRefused) ? kRefused : kArchive;
        QFile copy(folder_.path(taken.archiveName));
        // An identical copy shows that the earlier run finished copying, so only the input has to
        // go. A missing or partial copy fails this test and the move is done again below.
        if (copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes) {
            copy.close();
            QFile input(path);
            if (!input.remove())
                throw Error(ErrorCode::Io,
                            QStringLiteral("Cannot delete the file %1: %2").arg(path, input.errorString()));
            progress(QStringLiteral("input delete"));
            db::forgetInterfaceFile(run_.central, taken);
            return;
        }
        // The name chosen before the crash, or the next free one.
        const QString chosen = QFileInfo(taken.archiveName.section(QLatin1Char('\\'), -1)).fileName();
        // Cutting the file's own name off the recorded one gives back its prefix: with P_a.txt
        // recorded for a.txt, five characters go and P_ remains. If the recorded name does not end
        // that way, a new prefix is made from the current time.
        const QString prefix =
            chosen.endsWith(taken.name) ? chosen.chopped(taken.name.size()) : archivePrefix(run_.clock.now());
        moveOut(taken, path, target, prefix);
    }

    const FaultReportImport& run_;
    Layout layout_;
    InterfaceFolder folder_;
    QStringList failures_;
};

} // namespace

// Each call builds its own Importer, so failures and folder state do not carry over between runs.
QStringList ImportReaderFaultReports(const FaultReportImport& run) {
    return Importer(run, Layout::Reader).importAll();
}

QStringList ImportHydraFaultReports(const FaultReportImport& run) {
    return Importer(run, Layout::Hydra).importAll();
}

} // namespace vtx::appserver
