#pragma once
#include <QObject>
#include <QString>

// Plays one audio file without blocking the window.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;
    // Opens a file; false (with errorText) when it cannot be opened.
    virtual bool open(const QString &file) = 0;
    virtual void close() = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 lengthMs() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual QString errorText() const = 0;
    // True when the media back-end is missing or cannot be started: nothing can be played.
    virtual bool unavailable() const { return false; }
signals:
    // Periodic while playing.
    void positionChanged(qint64 ms);
    // End of a playback, whether complete, stopped by error or by stop().
    void finished(bool ok);
};
