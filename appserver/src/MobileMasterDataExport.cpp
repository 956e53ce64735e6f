/*
 * Writes stock master data as a set of text files into one folder and then starts a batch file
 * found there. Each file is filled from datasets of frmTisky, which are opened for it and closed
 * again afterwards. The steps run in a fixed order, and an exception in one skips the later files
 * and the batch start. Problems are not thrown to the caller but shown or notified, depending on
 * whether a button or something else started the export.
 */
#include "vtx/appserver/MobileMasterDataExport.h"

#include "vtx/appserver/TfrmTisky.h"
#include "vtx/core/CsvWriter.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/DetachedStart.h"
#include "vtx/platform/Error.h"

#include <QDir>

namespace vtx::appserver {

namespace {

// The rows of a dataset, opened for the file and closed after it, as lines of `fields`; `take` may skip one.
void writeRows(core::CsvWriter& file, db::Dataset& dataset, const QStringList& fields,
               const std::function<bool(const db::Dataset&)>& take = {}) {
    // The destructor closes the dataset on every way out, also when opening, reading or writing
    // throws. The next use then opens it again instead of going on with old rows.
    struct Closed {
        db::Dataset& dataset;
        ~Closed() { dataset.close(); }
    } closed{dataset};
    if (!dataset.isActive())
        dataset.open();
    QVariantList values;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        if (take && !take(dataset))
            continue;
        values.clear();
        for (const QString& field : fields)
            values << dataset.value(field);
        file.writeRecord(values);
    }
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* name : list)
        result << QString::fromLatin1(name);
    return result;
}

class Export {
public:
    explicit Export(const MobileMasterDataExport& run)
        : run_(run), tisky_(run.frmTisky), folder_(run.PathBartechCis) {}

    void writeFiles() {
        // Two datasets go into this one file, one after the other. Their field lists must keep the
        // same length and order, since a line is built by position: CisSklad in the first stands
        // where KODSKL stands in the second.
        write("KARTY.TXT", [this](core::CsvWriter& file) {
            writeRows(file, *tisky_.tblSkladStavExport,
                      names({"KodMat", "CISSKK", "KATSKK", "NAZSKK", "JEDSKK", "JEDVZT", "Mnozstvi",
                             "CisSklad", "SPEC", "JINYKOD"}));
            writeRows(file, *tisky_.tblMatCisExport,
                      names({"KodMat", "CISSKK", "KATSKK", "NAZSKK", "JEDSKK", "JEDVZT", "Mnozstvi", "KODSKL",
                             "SPEC", "JINYKOD"}));
        });
        write("SKLADY.TXT", [this](core::CsvWriter& file) {
            writeRows(file, *tisky_.tblCisSkladExport, names({"Cislo", "Nazev", "POLSKL"}));
        });
        write("LOKACE.TXT", [this](core::CsvWriter& file) {
            writeRows(file, *tisky_.tblCisSklUmistExport, names({"Kod", "Nazev", "Sklad"}));
        });
        write("LOKACE_POL.TXT", [this](core::CsvWriter& file) {
            writeRows(file, *tisky_.tblSkladStavUmistExport,
                      names({"CisSklad", "Umisteni", "KodMat", "CISSKK", "NAZSKK", "KODBTH", "JEDSKK",
                             "JEDVZT", "Mnozstvi"}));
        });
        write("SKLADNICI.TXT", [this](core::CsvWriter& file) {
            // The row filter below belongs to the same object as this reset and is called once per
            // row, so the reset has to come before the first row.
            tisky_.resetSkladnici();
            writeRows(
                file, *tisky_.tblSkladRightsExport, names({"KodUIS", "NAZUZV"}),
                [this](const db::Dataset& row) { return tisky_.SMExportToTextSKLADNICIBeforeRecord(row); });
        });
        write("PravaSklady.TXT", [this](core::CsvWriter& file) {
            // Uses the same dataset as the file before, this time without a row filter, so every
            // row is written.
            writeRows(file, *tisky_.tblSkladRightsExport, names({"KodUIS", "CisSklad"}));
        });
    }

    // The batch file hands the files on to the terminals; it is not waited for.
    void startBatch() {
        // The search ignores case, so the batch file is found under either spelling on file
        // systems that tell them apart.
        const std::optional<QString> batch =
            findFileIgnoringCase(run_.PathBartechCis, QStringLiteral("vortanex.BAT"));
        if (!batch) {
            problem(QStringLiteral("Export mobilní skladník - soubor vortanex.bat nenalezen!"),
                    QStringLiteral("Soubor vortanex.bat nenalezen!"));
            return;
        }
        // A handler in the run settings takes the place of the real start.
        const bool started = run_.startBatch ? run_.startBatch(*batch) : startScriptDetached(*batch);
        if (!started)
            problem(QStringLiteral("Export mobilní skladník - chyba spuštění vortanex.bat!"),
                    QStringLiteral("Chyba spuštění vortanex.bat!"));
    }

    void problem(const QString& timerText, const QString& buttonText) const {
        // A button start without a show handler stays silent; it does not fall back to notify.
        if (run_.started == MasterDataStart::Button) {
            if (run_.show)
                run_.show(buttonText, true);
        } else if (run_.notify) {
            run_.notify(timerText);
        }
    }

private:
    void write(const char* name, const std::function<void(core::CsvWriter&)>& rows) {
        const QString fileName = QString::fromLatin1(name);
        core::CsvWriter file(folder_.filePath(fileName));
        rows(file);
        // Commit follows the last row and progress follows commit, so a file is announced only
        // once it is complete. If rows throws, neither is reached.
        file.commit();
        if (run_.progress)
            run_.progress(fileName);
    }

    const MobileMasterDataExport& run_;
    TfrmTisky& tisky_;
    QDir folder_;
};

} // namespace

void ExportMobileMasterData(const MobileMasterDataExport& run) {
    // An empty path means there is nothing to export to, and the call ends without a message.
    if (run.PathBartechCis.isEmpty())
        return;
    Export job(run);
    try {
        job.writeFiles();
        job.startBatch();
        if (run.started == MasterDataStart::Button && run.show)
            run.show(QStringLiteral("OK"), false);
    } catch (const std::exception& e) {
        // Files committed before the exception stay in the folder. The same text serves both ways
        // of reporting.
        const QString text = QStringLiteral("Chyba Export mobilní skladník ") + errorText(e);
        job.problem(text, text);
    }
}

} // namespace vtx::appserver
