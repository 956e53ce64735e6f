/*
 * Translates the captions of a form's child widgets and actions, and does so again whenever the
 * active language changes. translate() walks the children and gives each caption to
 * translateCaption(), which keeps the original text in properties of the object. Lookups therefore
 * start from the original, not from the last translation.
 */
#include "vtx/core/FormTexts.h"

#include "vtx/translations/MessageTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace vtx::core {

namespace {

// One caption of an object: the Czech original and what was shown last are kept on the object, so that a
// caption the program changed meanwhile is told from the one shown here.
template <class Set>
void translateCaption(QObject* object, const QByteArray& slot, const QString& current, Set set,
                      const translations::MessageTable& table, int language) {
    if (current.isEmpty())
        return;
    const QByteArray czechKey = "vtxCzech" + slot;
    const QByteArray shownKey = "vtxShown" + slot;
    const QVariant czech = object->property(czechKey.constData());
    // If "Uložit" was shown as "Save" and still reads "Save", the lookup uses "Uložit" again. If
    // the program has set "Konec" meanwhile, the texts differ and "Konec" becomes the new
    // original.
    const QString original = czech.isValid() && current == object->property(shownKey.constData()).toString()
                                 ? czech.toString()
                                 : current;
    const QString text = table.translated(original, language);
    object->setProperty(czechKey.constData(), original);
    object->setProperty(shownKey.constData(), text);
    // The setter is skipped when nothing changes, but the properties above are stored even then,
    // for the next switch.
    if (text != current)
        set(text);
}

} // namespace

// The form is the parent, so it deletes this object and the connection ends with it. Nothing is
// translated until translate() is called or the language changes.
FormTexts::FormTexts(QWidget* form, const QString& formName)
    : QObject(form), form_(form), formName_(formName) {
    connect(&translations::LanguageDispatcher::instance(),
            &translations::LanguageDispatcher::activeLanguageChanged, this, &FormTexts::translate);
}

void FormTexts::translate() {
    if (!form_)
        return;
    const translations::MessageTable& table = translations::MessageTable::of(formName_);
    const int language = translations::LanguageDispatcher::instance().activeLanguage();
    for (QObject* object : form_->findChildren<QObject*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            translateCaption(
                button, "Text", button->text(), [button](const QString& t) { button->setText(t); }, table,
                language);
        else if (auto* label = qobject_cast<QLabel*>(object))
            translateCaption(
                label, "Text", label->text(), [label](const QString& t) { label->setText(t); }, table,
                language);
        else if (auto* group = qobject_cast<QGroupBox*>(object))
            translateCaption(
                group, "Title", group->title(), [group](const QString& t) { group->setTitle(t); }, table,
                language);
        else if (auto* action = qobject_cast<QAction*>(object))
            translateCaption(
                action, "Text", action->text(), [action](const QString& t) { action->setText(t); }, table,
                language);
        else if (auto* edit = qobject_cast<QLineEdit*>(object))
            translateCaption(
                edit, "Hint", edit->placeholderText(),
                [edit](const QString& t) { edit->setPlaceholderText(t); }, table, language);
        // Not part of the chain above, since tab captions belong to the tab widget but are
        // remembered on each page. Their own "Tab" slot keeps them apart from a page's own title,
        // for instance when the page is a group box.
        if (auto* tabs = qobject_cast<QTabWidget*>(object))
            for (int i = 0; i < tabs->count(); ++i)
                translateCaption(
                    tabs->widget(i), "Tab", tabs->tabText(i),
                    [tabs, i](const QString& t) { tabs->setTabText(i, t); }, table, language);
    }
}

} // namespace vtx::core
