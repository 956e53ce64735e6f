/*
 * Loads a form's message table from a resource built into the program, keeps it for the life of
 * the process and answers lookups in a chosen or the active language. A lookup by number is turned
 * into an "IDS_" name first, so numbered and named texts share one path and one fallback to Czech.
 * Lookup by Czech text goes through a second index that gives the entry's name. The active
 * language is a single process-wide value whose changes are announced by signal.
 */
#include "vtx/translations/MessageTable.h"

#include "vtx/platform/Error.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <map>

// Q_INIT_RESOURCE must run outside any namespace.
static void initTranslationResources() {
    Q_INIT_RESOURCE(translations);
}

namespace vtx::translations {

Language languageOf(int number) {
    return number >= Czech && number <= Romanian ? static_cast<Language>(number) : Czech;
}

LanguageDispatcher& LanguageDispatcher::instance() {
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setActiveLanguage(int language) {
    const int next = languageOf(language);
    if (next == active_)
        return;
    // Stored before the signal, so a slot that asks for activeLanguage() already gets the new
    // value.
    active_ = next;
    emit activeLanguageChanged(active_);
}

namespace {

QString idName(int id) {
    return QStringLiteral("IDS_%1").arg(id);
}

QString unescape(QString text) {
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\r"), QLatin1String("\r"));
    return text;
}

} // namespace

MessageTable MessageTable::parse(const QString& text, const QString& sourceName) {
    // A message id, or a name that cannot be mistaken for a malformed one.
    static const QRegularExpression namePattern(QStringLiteral("^(IDS_\\d+|(?!IDS_)[A-Za-z]\\w*)$"));
    MessageTable table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        // split() gives at least one cell even without a tab, so cells[0] exists before the count
        // is checked.
        if (!namePattern.match(cells[0]).hasMatch() || cells.size() < 2 || cells.size() > 4)
            throw Error(ErrorCode::General,
                        QStringLiteral("%1, line %2: expected \"IDS_<n> or name<tab>Czech[<tab>English"
                                       "[<tab>Romanian]]\"")
                            .arg(sourceName)
                            .arg(i + 1));
        QStringList texts;
        for (int c = 1; c < cells.size(); ++c)
            texts << unescape(cells[c]);
        const QString& key = cells[0];
        // Rebuilding the name from its number drops leading zeros: "IDS_045" is kept as "IDS_45",
        // the form idName(45) looks up.
        const QString name = key.startsWith(QLatin1String("IDS_")) ? idName(key.mid(4).toInt()) : key;
        table.texts_.insert(name, texts);
        // Several entries may share a Czech text; the first keeps it, so the order of lines in the
        // file matters.
        if (!table.byCzech_.contains(texts.first()))
            table.byCzech_.insert(texts.first(), name);
    }
    return table;
}

const MessageTable& MessageTable::of(const QString& formName) {
    static QMutex lock;
    // Callers keep references to the tables, and a std::map does not move its elements when others
    // are added.
    static std::map<QString, MessageTable> tables;
    QMutexLocker locker(&lock);
    if (auto it = tables.find(formName); it != tables.end())
        return it->second;
    initTranslationResources();
    QFile file(QStringLiteral(":/vtx/translations/%1.msg").arg(formName));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::NotFound, QStringLiteral("no message table for %1").arg(formName));
    // When parse() throws, nothing is stored and the next call reads the file again.
    return tables.emplace(formName, parse(QString::fromUtf8(file.readAll()), file.fileName())).first->second;
}

QString MessageTable::text(int id) const {
    return text(idName(id));
}

QString MessageTable::text(int id, int language) const {
    return text(idName(id), language);
}

QString MessageTable::text(const QString& name) const {
    return text(name, LanguageDispatcher::instance().activeLanguage());
}

QString MessageTable::text(const QString& name, int language) const {
    const auto it = texts_.constFind(name);
    if (it == texts_.constEnd())
        return name;
    // Texts start at index 0 for Czech. With only Czech and English present, Romanian asks for
    // index 2 of a two-item list; value() then gives an empty string and the Czech text is
    // returned.
    const QString& wanted = it->value(languageOf(language) - 1);
    return wanted.isEmpty() ? it->first() : wanted;
}

QString MessageTable::translated(const QString& czech, int language) const {
    const auto it = byCzech_.constFind(czech);
    return it == byCzech_.constEnd() ? czech : text(*it, language);
}

QStringList MessageTable::textsOf(const QString& czech) const {
    const auto it = byCzech_.constFind(czech);
    return it == byCzech_.constEnd() ? QStringList() : texts_.value(*it);
}

bool MessageTable::contains(int id) const {
    return texts_.contains(idName(id));
}

QString IDS(const QString& formName, int id) {
    return MessageTable::of(formName).text(id);
}

} // namespace vtx::translations
