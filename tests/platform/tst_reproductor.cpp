// The desktop's audio player: made on first use, plays a WAV file to its end, and on a machine
// whose media back-end lacks its parts it refuses to open instead of taking the program down.
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
// One second of a 440 Hz tone, 8 kHz mono 16-bit PCM.
void escribirWav(const QString &ruta) {
    const int muestras = 8000;
    QByteArray pcm;
    QDataStream d(&pcm, QIODevice::WriteOnly);
    d.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < muestras; ++i)
        d << qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    QByteArray wav;
    QDataStream w(&wav, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + pcm.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(pcm.size());
    wav += pcm;
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(wav);
}

// Run in a child process whose media back-end has no parts at all.
int sinPartes(const QString &wav) {
    QtAudioPlayer a;
    if (!QtAudioPlayer::missingBackendParts().contains(QStringLiteral("decodebin")))
        return 3;
    if (a.open(wav))
        return 4;
    if (!a.unavailable() || a.errorText().isEmpty())
        return 5;
    a.play();
    a.stop();
    a.close();
    return a.isPlaying() || a.lengthMs() != 0 ? 6 : 0;
}
} // namespace

class TstReproductor : public QObject {
    Q_OBJECT
private slots:
    void reproduceHastaElFinal() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("cq.wav");
        escribirWav(wav);
        QVERIFY2(QtAudioPlayer::missingBackendParts().isEmpty(),
                 qPrintable(QtAudioPlayer::missingBackendParts().join(", ")));
        QtAudioPlayer a;
        QVERIFY(!a.unavailable());
        QSignalSpy fin(&a, &AudioPlayer::finished);
        QVERIFY(!a.open(dir.filePath("falta.wav")));
        QVERIFY(!a.unavailable()); // a missing file is not a missing back-end
        QVERIFY2(a.open(wav), qPrintable(a.errorText()));
        a.rewind();
        QTRY_VERIFY_WITH_TIMEOUT(a.lengthMs() > 900, 5000);
        a.play();
        QVERIFY(a.isPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(fin.size(), 1, 10000);
        QCOMPARE(fin.first().first().toBool(), true);
        QVERIFY(!a.isPlaying());
        a.close();
    }

    void sinPartesDelSistemaDeAudio() {
        QTemporaryDir dir;
        const QString wav = dir.filePath("cq.wav");
        escribirWav(wav);
        QDir().mkpath(dir.filePath("sin-plugins"));
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GST_PLUGIN_SYSTEM_PATH_1_0", dir.filePath("sin-plugins"));
        env.insert("GST_PLUGIN_PATH_1_0", dir.filePath("sin-plugins"));
        env.insert("GST_PLUGIN_PATH", dir.filePath("sin-plugins"));
        env.insert("GST_REGISTRY_1_0", dir.filePath("registro.bin"));
        env.insert("GST_REGISTRY", dir.filePath("registro.bin"));
        env.remove("QT_MEDIA_BACKEND");
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), {"--sin-partes", wav});
        QVERIFY(hijo.waitForFinished(30000));
        QCOMPARE(hijo.exitStatus(), QProcess::NormalExit); // no crash
        QCOMPARE(hijo.exitCode(), 0);
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--sin-partes")
        return sinPartes(QString::fromLocal8Bit(argv[2]));
    TstReproductor t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_reproductor.moc"
