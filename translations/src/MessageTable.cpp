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

LanguageDispatcher& LanguageDispatcher::instance() {
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setActiveLanguage(int language) {
    const int next = language >= Czech && language <= Romanian ? language : Czech;
    if (next == active_)
        return;
    active_ = next;
    emit activeLanguageChanged(active_);
}

namespace {

QString unescape(QString text) {
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\r"), QLatin1String("\r"));
    return text;
}

} // namespace

MessageTable MessageTable::parse(const QString& text, const QString& sourceName) {
    static const QRegularExpression idPattern(QStringLiteral("^IDS_(\\d+)$"));
    MessageTable table;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        const auto m = idPattern.match(cells[0]);
        if (!m.hasMatch() || cells.size() < 2 || cells.size() > 4)
            throw Error(ErrorCode::General,
                        QStringLiteral("%1, line %2: expected \"IDS_<n><tab>Czech[<tab>English"
                                       "[<tab>Romanian]]\"")
                            .arg(sourceName)
                            .arg(i + 1));
        QStringList texts;
        for (int c = 1; c < cells.size(); ++c)
            texts << unescape(cells[c]);
        table.texts_.insert(m.captured(1).toInt(), texts);
    }
    return table;
}

const MessageTable& MessageTable::of(const QString& formName) {
    static QMutex lock;
    static std::map<QString, MessageTable> tables;
    QMutexLocker locker(&lock);
    if (auto it = tables.find(formName); it != tables.end())
        return it->second;
    initTranslationResources();
    QFile file(QStringLiteral(":/vtx/translations/%1.msg").arg(formName));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ErrorCode::NotFound, QStringLiteral("no message table for %1").arg(formName));
    return tables.emplace(formName, parse(QString::fromUtf8(file.readAll()), file.fileName())).first->second;
}

QString MessageTable::text(int id) const {
    return text(id, LanguageDispatcher::instance().activeLanguage());
}

QString MessageTable::text(int id, int language) const {
    const auto it = texts_.constFind(id);
    if (it == texts_.constEnd())
        return QStringLiteral("IDS_%1").arg(id);
    const QString& wanted = it->value(language - 1);
    return wanted.isEmpty() ? it->first() : wanted;
}

QString IDS(const QString& formName, int id) {
    return MessageTable::of(formName).text(id);
}

} // namespace vtx::translations
