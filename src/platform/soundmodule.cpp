// The sound player, built as a module of its own beside the program and
// loaded on the first generation: the audio libraries then cost nothing at
// start-up.

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{}

// Asking the sound system about devices prints its connection troubles; a
// machine without sound is normal and nothing to tell the user about.
bool audioOutputAvailable()
{
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    const bool available = !QMediaDevices::defaultAudioOutput().isNull();
    qInstallMessageHandler(previous);
    return available;
}

QSoundEffect *g_effect = nullptr;

} // namespace

// Starts the sound file in the background and returns at once.
extern "C" Q_DECL_EXPORT void larkspire_play_sound(const QString *path)
{
    if (!path || !audioOutputAvailable())
        return;
    if (!g_effect)
        g_effect = new QSoundEffect(QCoreApplication::instance());
    const QUrl url = QUrl::fromLocalFile(*path);
    if (g_effect->source() != url)
        g_effect->setSource(url);
    else
        g_effect->stop();
    g_effect->play();
}
