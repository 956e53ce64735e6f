#include "vtx/fieldclient/SoundPlayer.h"

#include <QSoundEffect>
#include <QUrl>

// Q_INIT_RESOURCE must run outside any namespace; without it the linker leaves the waves of this static
// library out of the program.
static void initSounds() {
    Q_INIT_RESOURCE(sounds);
}

namespace vtx::fieldclient {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("SoundPlayer"));
    initSounds();
}

const QSoundEffect* SoundPlayer::effect(const QString& name) const {
    return effects_.value(name);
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
