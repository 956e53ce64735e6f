/*
 * Loads and stores the terminal's options as named registry values, and holds the small date and
 * timer rules that go with them. A read starts from a default TerminalOptions and a Reader walks
 * the list in visitOptions, overwriting the members for which the key holds a usable value. A
 * write sends a Writer through the same list, so names and order cannot drift apart. Problems
 * found while reading are collected as text for the caller and do not stop the read.
 */
#include "vtx/fieldclient/TerminalOptions.h"

#include "vtx/platform/Error.h"
#include "vtx/platform/RegistryKey.h"

#include <QTimer>

namespace vtx::fieldclient {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kDateReadFormat = QStringLiteral("d.M.yyyy"); // also takes the short form without leading zeros

// Calls the visitor once per stored value: its name, the member and what the member may hold. Reading and
// writing both go through this one list.
template <class Visitor> void visitOptions(TerminalOptions& o, Visitor& v) {
    // The last two arguments are the lowest and highest value accepted on reading; the writer
    // ignores them. A new choice in the form therefore also needs its upper limit raised here, or
    // it would be stored but not read back.
    v.integer(QStringLiteral("paramCtecka_ItemIndex"), o.paramCtecka, 0, 2);
    v.text(QStringLiteral("WebcamAppPath_Path"), o.WebcamAppPath);
    v.flag(QStringLiteral("video0_Checked"), o.video0);
    v.flag(QStringLiteral("video1_Checked"), o.video1);
    v.flag(QStringLiteral("ParamAutoCteckaZapis_Checked"), o.ParamAutoCteckaZapis);
    v.flag(QStringLiteral("ParamPrihlCtecka_Checked"), o.ParamPrihlCtecka);
    v.text(QStringLiteral("CameraAppPath_Path"), o.CameraAppPath);
    v.text(QStringLiteral("CameraFileDir_Path"), o.CameraFileDir);
    v.flag(QStringLiteral("ParamHierStroje_Checked"), o.ParamHierStroje);
    v.flag(QStringLiteral("ParamUisJePracovnik_Checked"), o.ParamUisJePracovnik);
    v.integer(QStringLiteral("rgOnlineSynch_ItemIndex"), o.rgOnlineSynch, 0, 2);
    v.flag(QStringLiteral("ParamCasZklavesnice_Checked"), o.ParamCasZklavesnice);
    v.flag(QStringLiteral("ParamTabTip_Checked"), o.ParamTabTip);
    v.text(QStringLiteral("TabTipCommand_Text"), o.TabTipCommand);
    v.flag(QStringLiteral("ParamNoveHlas_Checked"), o.ParamNoveHlas);
    // Zero is allowed because applyAutoSynchMinutes takes it as switched off; 1440 minutes are one
    // day.
    v.integer(QStringLiteral("AutoSynchMin_Tag"), o.AutoSynchMin, 0, 1440);
    v.flag(QStringLiteral("cbAutoSynchHlas_Checked"), o.cbAutoSynchHlas);
    v.flag(QStringLiteral("cbAutoSynchPrevence_Checked"), o.cbAutoSynchPrevence);
    v.integer(QStringLiteral("AutoSynchDny_Tag"), o.AutoSynchDny, 0, 1440);
    // The true lets an empty text count as no date. dateCaption writes an invalid date as empty
    // text, so without it that date would come back as a problem.
    v.date(QStringLiteral("LastTotalSynch_Caption"), o.LastTotalSynch, true);
    v.flag(QStringLiteral("ParamMenuHlas_Checked"), o.ParamMenuHlas);
    v.flag(QStringLiteral("ParamMenuPrace_Checked"), o.ParamMenuPrace);
    v.flag(QStringLiteral("ParamMenuDiag_Checked"), o.ParamMenuDiag);
    v.flag(QStringLiteral("ParamMenuPoh_Checked"), o.ParamMenuPoh);
    v.flag(QStringLiteral("ParamMenuSklad_Checked"), o.ParamMenuSklad);
    v.flag(QStringLiteral("ParamMenuStroje_Checked"), o.ParamMenuStroje);
    v.colour(QStringLiteral("ColorMainMenu_ColorValue"), o.ColorMainMenu);
    v.integer(QStringLiteral("Lang_ItemIndex"), o.Lang, 0, 2);
    v.integer(QStringLiteral("Parametry_Tag"), o.Parametry, 0, 1);
}

// Visitor that fills the members from the key. A missing value leaves the member as it was, so the
// default stands; an unusable one does the same and is also reported.
class Reader {
public:
    Reader(const QString& path, QStringList* problems) : key_(path), problems_(problems) {}

    void integer(const QString& name, int& target, int lowest, int highest) {
        try {
            if (const std::optional<int> v = key_.readInteger(name, lowest, highest))
                target = *v;
        } catch (const Error& e) {
            report(e.message());
        }
    }

    void text(const QString& name, QString& target) {
        if (const std::optional<QString> v = key_.readString(name))
            target = *v;
    }

    void flag(const QString& name, bool& target) {
        const std::optional<QString> v = key_.readString(name);
        if (!v)
            return;
        // The trimmed copy is only compared; the message from reject quotes the value as it was
        // stored, blanks included.
        const QString t = v->trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            target = true;
        else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            target = false;
        else
            reject(name, *v, QStringLiteral("not True or False"));
    }

    void date(const QString& name, QDate& target, bool mayBeEmpty) {
        const std::optional<QString> v = key_.readString(name);
        if (!v)
            return;
        const QString t = v->trimmed();
        if (t.isEmpty() && mayBeEmpty) {
            // An empty date is a value of its own and clears the member, unlike a missing one,
            // which leaves it alone.
            target = QDate();
            return;
        }
        const QDate d = QDate::fromString(t, kDateReadFormat);
        if (!d.isValid())
            return reject(name, *v, QStringLiteral("not a date dd.mm.yyyy"));
        target = d;
    }

    void colour(const QString& name, QColor& target) {
        const std::optional<QString> v = key_.readString(name);
        if (!v)
            return;
        const QColor c = QColor::fromString(v->trimmed());
        if (!c.isValid())
            return reject(name, *v, QStringLiteral("not a colour"));
        target = c;
    }

private:
    void reject(const QString& name, const QString& value, const QString& why) {
        // The arg call with several strings fills all places in one pass, so a stored value that
        // itself contains %1 is shown as it is.
        report(QStringLiteral("the setting %1 of %2 holds \"%3\", %4").arg(name, key_.path(), value, why));
    }
    void report(const QString& problem) {
        if (problems_)
            *problems_ << problem;
    }

    const RegistryKey key_;
    // Belongs to the caller and may be null; the problems are then dropped.
    QStringList* problems_;
};

class Writer {
public:
    explicit Writer(const QString& path) : key_(path) {}

    void integer(const QString& name, int value, int, int) { key_.writeString(name, QString::number(value)); }
    void text(const QString& name, const QString& value) { key_.writeString(name, value); }
    void flag(const QString& name, bool value) {
        key_.writeString(name, value ? QStringLiteral("True") : QStringLiteral("False"));
    }
    void date(const QString& name, const QDate& value, bool) { key_.writeString(name, dateCaption(value)); }
    // The name has the form #rrggbb, which QColor::fromString reads back. It carries no alpha, so
    // a transparent colour returns opaque.
    void colour(const QString& name, const QColor& value) { key_.writeString(name, value.name()); }
    void flush() { key_.flush(); }

private:
    RegistryKey key_;
};

} // namespace

QString mainFormOptionsKey(const QString& programKey) {
    return programKey + QStringLiteral("\\frmMain\\TfrmMain");
}

TerminalOptions readTerminalOptions(const QString& optionsKey, QStringList* problems) {
    TerminalOptions options;
    Reader reader(optionsKey, problems);
    visitOptions(options, reader);
    return options;
}

void writeTerminalOptions(const QString& optionsKey, const TerminalOptions& options) {
    // visitOptions takes a reference it may change, because the reader writes through it. The
    // writer only reads, so a copy keeps the parameter const.
    TerminalOptions copy = options;
    Writer writer(optionsKey);
    visitOptions(copy, writer);
    writer.flush();
}

QString dateCaption(const QDate& date) {
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

void applyAutoSynchMinutes(QTimer& timer, int minutes) {
    if (minutes > 0) {
        // QTimer counts in milliseconds: 15 minutes give 900000, and the stored maximum of 1440
        // gives 86400000, well within an int. Starting a running timer begins its interval again.
        timer.setInterval(minutes * 60000);
        timer.start();
    } else {
        timer.stop();
    }
}

bool totalSynchDue(int days, const QDate& lastTotalSynch, const QDate& today) {
    // Zero days switch the check off, and a missing last date makes it due at once. With 7 days
    // and a last run on 1 March it is due from 8 March on, that day included.
    return days > 0 && (!lastTotalSynch.isValid() || lastTotalSynch.addDays(days) <= today);
}

} // namespace vtx::fieldclient
