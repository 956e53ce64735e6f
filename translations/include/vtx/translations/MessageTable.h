#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace vtx::translations {

// Languages as the programs number them, everywhere (stored settings included); Czech is the default and
// the fallback.
enum Language { Czech = 1, English = 2, Romanian = 3 };

// A stored or chosen language number as a language; numbers outside 1..3 are Czech.
Language languageOf(int number);

// The active language of every form at once.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    static LanguageDispatcher& instance();
    int activeLanguage() const { return active_; }
    // Values outside 1..3 fall back to Czech.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    int active_ = Czech;
};

// The texts of one form, looked up by message id ("IDS_" + number) or by a form's own text name
// ("strsErrPort") in the active language, falling back to Czech. Tables are data files (tables/<form>.msg)
// built into the program.
class MessageTable {
public:
    // Raises an Error when the form has no table or its file does not parse.
    static const MessageTable& of(const QString& formName);

    QString text(int id) const;
    QString text(int id, int language) const;
    // A text by its name; an unknown name comes back as itself.
    QString text(const QString& name) const;
    QString text(const QString& name, int language) const;
    bool contains(int id) const;
    // The text of the first entry whose Czech text is `czech`, in the language; `czech` itself when no
    // entry has it. Captions of a form's controls are translated this way.
    QString translated(const QString& czech, int language) const;
    // Every language's text of the entry whose Czech text is `czech`; empty when none has it.
    QStringList textsOf(const QString& czech) const;
    // The names of the entries ("IDS_45", "btnNoveHlas") and an entry's own texts by language, empty where
    // a language has none.
    QStringList names() const { return texts_.keys(); }
    QStringList entry(const QString& name) const { return texts_.value(name); }

    // Table file text: one message per line, "IDS_<n>" or a name, a tab, the Czech text, and optionally a
    // tab and the English text and a tab and the Romanian one; "\n" and "\r" inside a text stand for those
    // characters. Blank lines and lines starting with "#" are skipped.
    static MessageTable parse(const QString& text, const QString& sourceName);

private:
    QHash<QString, QStringList> texts_; // name -> texts by language - 1
    QHash<QString, QString> byCzech_;   // Czech text -> the name of its first entry
};

// Shorthand: the text of id in the form's table in the active language.
QString IDS(const QString& formName, int id);

} // namespace vtx::translations
