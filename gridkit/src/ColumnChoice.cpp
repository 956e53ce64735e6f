/*
 * Stores column choices as named variants, each a .mem file beside the default one. The folder
 * itself is the list of variants: VariantPath builds a file name from a variant name and
 * VariantNames takes it apart again, so both must keep the same pattern. A file holds three keys
 * per column, numbered in row order, and ApplyColumnVariant uses those numbers to restore the
 * order as well as the ticks and titles. VariantPath inserts the name as it is;
 * IsVariantNameAllowed is the separate test for it.
 */
#include "vtx/gridkit/ColumnChoice.h"

#include "vtx/platform/CodePage.h"
#include "vtx/platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace vtx::gridkit {

namespace {

const QString kMem = QStringLiteral(".mem");

// Number 7 with "Field" gives "Column007Field".
QString key(int number, const char* part) {
    return QStringLiteral("Column%1%2").arg(number, 3, 10, QLatin1Char('0')).arg(QLatin1String(part));
}

// The file name of the default variant without ".mem": what every variant's name starts with.
QString baseName(const QString& defaultPath) {
    const QString name = QFileInfo(defaultPath).fileName();
    return name.endsWith(kMem) ? name.chopped(kMem.size()) : name;
}

} // namespace

QString RemoveDiacritics(const QString& text) {
    // The two strings are paired by position, so a letter added to one needs its counterpart at
    // the same place in the other.
    static const QString from = QStringLiteral("ŠŤŽšťžÁČÉĚÍĎŇÓŘŮÚÝáčéěíďňóřůúý");
    static const QString to = QStringLiteral("STZstzACEEIDNORUUYaceeidnoruuy");
    QString out = text;
    for (QChar& c : out)
        if (const qsizetype at = from.indexOf(c); at >= 0)
            c = to[at];
    return out;
}

QString DBaseFieldName(const QString& name) {
    // The cut is made on the cp1250 bytes, where each character takes one byte, so an accented
    // letter is never split.
    return fromCp1250(toCp1250(name).left(10));
}

QString DefaultVariantName() {
    return QStringLiteral("{By default}");
}

bool IsVariantNameAllowed(const QString& name) {
    // The name becomes part of a file path, so separators and ".." would lead out of the variants'
    // folder.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString VariantNameRefusedText() {
    return QStringLiteral("A variant name cannot hold \"/\", \"\\\", \"..\" or control characters.");
}

QString VariantPath(const QString& defaultPath, const QString& name) {
    // For a default file "list.mem" the variant "A" is "list.A.mem" in the same folder.
    if (name == DefaultVariantName())
        return defaultPath;
    return QFileInfo(defaultPath).path() + QLatin1Char('/') + baseName(defaultPath) + QLatin1Char('.') +
           name + kMem;
}

QStringList VariantNames(const QString& defaultPath) {
    const QString prefix = baseName(defaultPath) + QLatin1Char('.');
    QStringList names;
    // The pattern needs a second dot, so the default file "list.mem" is not found by "list.*.mem";
    // "list..mem" is found, but its empty name is dropped below.
    const QStringList files = QDir(QFileInfo(defaultPath).path())
                                  .entryList({prefix + QLatin1Char('*') + kMem},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file : files)
        if (const QString name = file.mid(prefix.size(), file.size() - prefix.size() - kMem.size());
            !name.isEmpty())
            names << name;
    return names;
}

bool SaveColumnVariant(const QString& path, const QList<ColumnChoiceRow>& rows) {
    QString text;
    int number = 0;
    for (const ColumnChoiceRow& row : rows) {
        // A row without a field uses up no number. The numbers must stay free of gaps, as reading
        // stops at the first one missing.
        if (row.field.isEmpty())
            continue;
        ++number;
        text += key(number, "Field") + QLatin1Char('=') + row.field + QStringLiteral("\r\n");
        text += key(number, "Visible") + QLatin1Char('=') + QLatin1Char(row.ticked ? '1' : '0') +
                QStringLiteral("\r\n");
        text += key(number, "Title") + QLatin1Char('=') + row.text + QStringLiteral("\r\n");
    }
    makePrivateFolder(QFileInfo(path).path());
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier variant
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeUtf8OrCp1250(text, TextEncoding::Cp1250));
    return file.commit();
}

void ApplyColumnVariant(const QString& path, QList<ColumnChoiceRow>& rows) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Keys as a string list's values: case does not count, the first line of a key wins.
    QHash<QString, QString> values;
    for (QString line : decodeUtf8OrCp1250(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" separates, so a title may contain more of them; a line that starts
        // with "=" or has none is ignored.
        if (eq > 0 && !values.contains(line.left(eq).toUpper()))
            values.insert(line.left(eq).toUpper(), line.mid(eq + 1));
    }
    const auto value = [&](int number, const char* part) {
        return values.value(key(number, part).toUpper());
    };
    for (int k = 1; k <= rows.size(); ++k) {
        const QString field = value(k, "Field");
        bool isNumber = false;
        const int visible = value(k, "Visible").toInt(&isNumber);
        // The first number without a field or a numeric Visible ends the reading; rows handled
        // before it keep their changes.
        if (field.isEmpty() || !isNumber)
            return;
        // Places before k - 1 are already settled, so the search starts there. Rows A, B, C with a
        // file naming C, A become C, B, A and then C, A, B: the displaced row goes to the place
        // that was freed. A field not among the rows leaves place k - 1 untouched.
        for (int row = k - 1; row < rows.size(); ++row) {
            if (rows[row].field != field)
                continue;
            // Only the low byte counts, so 1 and 255 tick the row while 0 and 256 do not.
            rows[row].ticked = (visible & 0xFF) != 0;
            rows[row].text = value(k, "Title");
            if (row != k - 1)
                rows.swapItemsAt(row, k - 1);
            break;
        }
    }
}

} // namespace vtx::gridkit
