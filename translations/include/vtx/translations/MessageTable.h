#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace vtx::translations {

// Languages as the programs number them; Czech is the default and the fallback.
enum Language { Czech = 1, English = 2, Romanian = 3 };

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

// The texts of one form, looked up by message id ("IDS_" + number) in the active language, falling back to
// Czech. Tables are data files (tables/<form>.msg) built into the program.
class MessageTable {
public:
    // Raises an Error when the form has no table or its file does not parse.
    static const MessageTable& of(const QString& formName);

    QString text(int id) const;
    QString text(int id, int language) const;
    bool contains(int id) const { return texts_.contains(id); }

    // Table file text: one message per line, "IDS_<n>", a tab, the Czech text, and optionally a tab and the
    // English text and a tab and the Romanian one; "\n" and "\r" inside a text stand for those characters.
    // Blank lines and lines starting with "#" are skipped.
    static MessageTable parse(const QString& text, const QString& sourceName);

private:
    QHash<int, QStringList> texts_; // id -> texts by language - 1
};

// Shorthand: the text of id in the form's table in the active language.
QString IDS(const QString& formName, int id);

} // namespace vtx::translations
