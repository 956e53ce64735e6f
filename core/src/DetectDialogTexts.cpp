/*
 * Finds the texts of a dialog by name in a fixed table of Czech and English and fills in their
 * placeholder. A caller first fetches a text with detectDialogText() and, if it takes a value,
 * passes it on to formatDetectDialogText().
 */
#include "DetectDialogTexts.h"

#include <QRegularExpression>
#include <cstring>

namespace vtx::core {

namespace {

struct NamedText {
    const char* name;
    const char* czech;
    const char* english;
};

// The names are the keys of the lookup and are compared exactly, including case. The placeholders
// are "%s", not the "%1" that QString::arg() expects, so a text with a value needs
// formatDetectDialogText().
const NamedText texts[] = {
    {"strsErrPort", "Neplatná hodnata portu TCP/IP, NP. Platný rozsah je 0 .. 65535.",
     "Invalid port value for TCP/IP or Named Pipes. The valid range is 0 .. 65535."},
    {"strsErrServerName", "Zadejte jméno serveru a databáze !", "Enter the server name and database!"},
    {"strsErrServerConnect", "Chyba při pokusu o připojení k databázovému serveru !",
     "Error when trying to connect to database server!"},
    {"strsPickServer", "Vyberte server, který chcete požívat jako pracovní !",
     "Select the server you want to use as working!"},
    {"strsPickAlias", "Vyberte databázi, kterou chcete požívat jako pracovní !",
     "Select the database you want to use as working!"},
    {"strsRegDoneServer", "Změna pracovního serveru byla provedena !",
     "Change of the staging server was performed!"},
    {"strsRegDone", "Změna pracovní databáze byla provedena !",
     "Change of the staging server was performed!"},
    {"strsZmenaRegServer", "Opravdu chcete vybrat server  %s jako pracovní ?",
     "Are you sure to choose the server % s as working?"},
    {"strsZmenaReg", "Opravdu chcete vybrat databázi  %s jako pracovní ?",
     "Are you sure to choose a database %s as working?"},
    {"strsErrSaveReg", "Chyba při uložení konfigurace", "Failed to save configuration."},
    {"strsErrDetect", "Chyba při detekci NX serveru za použití protokolu %s",
     "Error in detection NX server using protocol % s"},
    {"IDS_9", "Nepřipojen", "Not connected"},
    {"IDS_10", "Probíhá připojování", "Connection in progress"},
    {"IDS_11", "Připojení OK / ", "Connection OK / "},
    {"IDS_13", "Neexistující databáze !", "Non-existing database !"},
};

} // namespace

QString detectDialogText(const char* name, int language) {
    for (const NamedText& text : texts)
        if (std::strcmp(text.name, name) == 0)
            return QString::fromUtf8(language == 1 ? text.english : text.czech);
    // An unknown name is returned as it stands, so a missing entry shows up on screen as its name.
    return QString::fromLatin1(name);
}

QString formatDetectDialogText(const QString& text, const QString& argument) {
    // The optional space lets one pattern match both spellings.
    static const QRegularExpression placeholder(QStringLiteral("% ?s"));
    QString result = text;
    const QRegularExpressionMatch match = placeholder.match(result);
    // Only the first placeholder is filled: "server % s as" with "ALFA" gives "server ALFA as". A
    // text without one comes back unchanged, and a "%s" inside the argument stays as it is.
    if (match.hasMatch())
        result.replace(match.capturedStart(), match.capturedLength(), argument);
    return result;
}

} // namespace vtx::core
