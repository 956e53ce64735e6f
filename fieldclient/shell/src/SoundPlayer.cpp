#include "vtx/fieldclient/SoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace vtx::fieldclient {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("SoundPlayer"));
}

void SoundPlayer::play(const QString& name) {
    QSoundEffect*& effect = effects_[name];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc:/sounds/") + name + QStringLiteral(".wav")));
    }
    effect->play();
    emit played(name);
}

} // namespace vtx::fieldclient
