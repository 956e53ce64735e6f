/*
 * Command-line tool that creates a central database, prints a summary of one or prepares a demo
 * terminal. main parses the arguments and handles demo-terminal by itself, as it needs no
 * connection; for init and summary, targetFrom builds one Target that runInit or runSummary then
 * opens. The helpers raise on bad input or failure, and main turns that into a message on stderr
 * and exit code 1.
 */
#include "vtx/platform/DataFolders.h"
#include "vtx/platform/Error.h"
#include "vtx/platform/PrivateFiles.h"
#include "vtx/vtxdbcore/CentralDatabase.h"
#include "vtx/vtxdbcore/DemoTerminal.h"
#include "vtx/vtxdbcore/Summary.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace vtx;
using namespace vtx::vtxdb;

namespace {

// The option objects live as long as the parser is queried: the same members are registered in
// main and used later to look up their values.
struct Options {
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Seed a small demo plant into the new tables.")};
    QCommandLineOption force{QStringLiteral("force"),
                             QStringLiteral("Replace the tables of a database that already holds tables.")};
    QCommandLineOption ifMissing{QStringLiteral("if-missing"),
                                 QStringLiteral("Leave a database that already holds tables as it is.")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("PostgreSQL user (default: libpq's)."),
                            QStringLiteral("U")};
    QCommandLineOption passwordFile{
        QStringLiteral("password-file"),
        QStringLiteral("File whose first line is the PostgreSQL password (default: "
                       "libpq's PGPASSFILE or ~/.pgpass)."),
        QStringLiteral("F")};
    QCommandLineOption dataDir{
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of the embedded databases (default: the programs' DataDir)."),
        QStringLiteral("D")};
    QCommandLineOption installationCode{
        QStringLiteral("installation-code"),
        QStringLiteral(
            "With --demo: the demo plant as the installation CODE (Param.AdrKod), its interface folder "
            "filled with files its application server reads."),
        QStringLiteral("CODE")};
    QCommandLineOption protocol{QStringLiteral("protocol"),
                                QStringLiteral("0 TCP (default), 1 the local PostgreSQL socket."),
                                QStringLiteral("N")};
};

QString readPassword(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(ErrorCode::Io, QStringLiteral("cannot read the password file %1").arg(path));
    // Only the line end is removed, so spaces at either end stay part of the password. An empty
    // file gives an empty password.
    return QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

Target targetFrom(const QCommandLineParser& parser, const Options& o, const QString& connection) {
    // The password starts empty and is set only from a file, so it does not have to appear on the
    // command line.
    Target target{parseConnection(connection), {parser.value(o.user), {}}, parser.value(o.dataDir)};
    if (parser.isSet(o.passwordFile))
        target.credentials.password = readPassword(parser.value(o.passwordFile));
    // An option that was not given has an empty value, so this also catches an explicitly empty
    // --data-dir.
    if (target.dataFolder.isEmpty())
        target.dataFolder = dataFolder();
    if (parser.isSet(o.protocol)) {
        // Text that is not a number turns into 0, which would pass for TCP; ok tells the two
        // apart.
        bool ok = false;
        target.settings.protocol = parser.value(o.protocol).toInt(&ok);
        if (!ok)
            throw Error(ErrorCode::General,
                        QStringLiteral("--protocol takes a number (0 TCP, 1 local socket)"));
    }
    return target;
}

void runInit(const Target& target, bool demo, const QString& installationCode, bool force, bool ifMissing,
             QTextStream& out) {
    // Checked before the database is opened, so a wrong combination of options changes nothing.
    if (!installationCode.isEmpty() && !demo)
        throw Error(ErrorCode::General, QStringLiteral("--installation-code goes with --demo"));
    // Takes precedence over --force and --demo: if there are tables, only addProjectTables runs
    // and the function returns. With no tables, init goes on as usual.
    if (ifMissing) {
        // Lives only inside this block, so the connection is closed before initCentralDatabase
        // receives the same target.
        const std::unique_ptr<db::Database> db = openTarget(target);
        if (summarize(*db).tableCount > 0) {
            addProjectTables(*db);
            out << db->description() << " already holds tables; left as it is, the project's own added.\n";
            return;
        }
    }
    InitOptions options{force, std::nullopt};
    // Both folders end in the alias, so databases sharing a data folder keep their files apart:
    // alias plant gets documents/plant and interface/plant.
    const QString documents =
        QDir(target.dataFolder).filePath(QStringLiteral("documents/") + target.settings.alias);
    const QString interfaceFolder =
        QDir(target.dataFolder).filePath(QStringLiteral("interface/") + target.settings.alias);
    // Without --demo the option stays nullopt. The current date is taken once here and becomes the
    // day that the demo's relative dates count from.
    if (demo)
        options.demo =
            DemoPlant{builtInDemoData(), QDate::currentDate(), documents, installationCode, interfaceFolder};
    const QString description = initCentralDatabase(target, options);
    if (demo && !makePrivateFolder(documents))
        throw Error(ErrorCode::Io, QStringLiteral("cannot create the document folder %1").arg(documents));
    out << "Created the central tables in " << description << (demo ? " with the demo plant" : "") << ".\n";
    // A code implies --demo here, because the check at the top rejects it otherwise.
    if (!installationCode.isEmpty())
        out << "Installation code " << installationCode << "; interface folder " << interfaceFolder << ".\n";
}

void runSummary(const Target& target, QTextStream& out) {
    const std::unique_ptr<db::Database> db = openTarget(target);
    const Summary summary = summarize(*db);
    out << db->description() << '\n';
    // A dash stands for a missing Param table as well as for an empty code.
    out << "Installation code (Param.AdrKod): "
        << (summary.installationCode.isEmpty() ? QStringLiteral("-") : summary.installationCode) << '\n';
    // The field width of a QTextStream stays set for later output, so it goes back to 0 before the
    // line end; otherwise the newline and the next line's indent would be padded too.
    for (const TableRows& t : summary.filledTables)
        out << "  " << qSetFieldWidth(20) << Qt::left << t.table << qSetFieldWidth(8) << Qt::right << t.rows
            << qSetFieldWidth(0) << '\n';
    out << summary.tableCount << " tables, " << summary.filledTables.size() << " with rows, "
        << summary.totalRows << " rows in all\n";
}

} // namespace

int main(int argc, char** argv) {
    // Comes first so that it is in force before the program creates any file.
    restrictNewFilesToOwner();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vtxdb"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates and inspects a central database.\n\n"
        "  init <connection>      create every central table (--demo: with a demo plant)\n"
        "  summary <connection>   list the tables that hold rows and the installation code\n"
        "  demo-terminal          set this user's KivoVTX up as a new terminal of the demo: a total\n"
        "                         synchronisation every week, offered at its first start\n\n"
        "<connection> is ALIAS (the embedded database <ALIAS>.db in the data folder) or\n"
        "SERVER/ALIAS[:PORT] (PostgreSQL at SERVER, database ALIAS, port 16000 unless given;\n"
        "the database must exist)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init or summary"));
    parser.addPositionalArgument(QStringLiteral("connection"),
                                 QStringLiteral("ALIAS or SERVER/ALIAS[:PORT]"));
    const Options o;
    parser.addOptions(
        {o.demo, o.force, o.ifMissing, o.user, o.passwordFile, o.dataDir, o.installationCode, o.protocol});
    // Ends the process itself for --help and for unknown options, so the code below sees only
    // options that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // value() gives an empty string when there are no arguments, which leads to the usage message
    // instead of an index out of range.
    const QString command = args.value(0);
    // Handled before the check for two arguments, since this command stands alone; with an extra
    // argument it falls through to the usage message.
    if (command == QLatin1String("demo-terminal") && args.size() == 1) {
        try {
            out << (setUpDemoTerminal() ? "The terminal offers a total synchronisation at its next start.\n"
                                        : "The terminal's total synchronisation is set up already.\n");
        } catch (const Error& e) {
            err << "vtxdb: " << e.fullMessage() << '\n';
            return 1;
        }
        return 0;
    }
    if (args.size() != 2 || (command != QLatin1String("init") && command != QLatin1String("summary"))) {
        err << "usage: vtxdb init|summary <connection> [options] or vtxdb demo-terminal; see vtxdb --help\n";
        return 1;
    }
    // Building the target is inside the try block as well, so a malformed connection or an
    // unreadable password file is reported like a database error.
    try {
        const Target target = targetFrom(parser, o, args[1]);
        if (command == QLatin1String("init"))
            runInit(target, parser.isSet(o.demo), parser.value(o.installationCode), parser.isSet(o.force),
                    parser.isSet(o.ifMissing), out);
        else
            runSummary(target, out);
    } catch (const Error& e) {
        err << "vtxdb: " << e.fullMessage() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "vtxdb: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
