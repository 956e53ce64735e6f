#pragma once

#include "vtx/core/MessageBoxes.h"

#include <QList>
#include <QString>

namespace vtx::test {

// Message boxes that answer from a script instead of waiting for a person, and remember what they showed.
// Installed for as long as the object lives.
class ScriptedMessageBoxes final : public core::MessageBoxes {
public:
    struct Shown {
        core::MessageIcon icon;
        QString title;
        QString text;
        core::MessageButtons buttons = {};
        QMap<core::MessageButton, QString> captions = {};
    };

    ScriptedMessageBoxes() { install(this); }
    ~ScriptedMessageBoxes() override { install(nullptr); }

    // Answers given in order; when they run out every box answers Ok (or Cancel when Ok is not offered).
    void answer(QList<core::MessageButton> answers) { answers_ = std::move(answers); }
    const QList<Shown>& shown() const { return shown_; }

    core::MessageButton show(core::MessageIcon icon, const QString& title, const QString& text,
                             core::MessageButtons buttons, QWidget*) override {
        shown_.append({icon, title, text, buttons});
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return buttons.testFlag(core::MessageButton::Ok) || !buttons ? core::MessageButton::Ok
                                                                     : core::MessageButton::Cancel;
    }

    core::MessageButton showCaptioned(core::MessageIcon icon, const QString& title, const QString& text,
                                      core::MessageButtons buttons,
                                      const QMap<core::MessageButton, QString>& captions,
                                      QWidget* parent) override {
        const core::MessageButton answer = show(icon, title, text, buttons, parent);
        shown_.back().captions = captions;
        return answer;
    }

private:
    QList<core::MessageButton> answers_;
    QList<Shown> shown_;
};

} // namespace vtx::test
