#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// One open serial port of which only RTS and DTR are used.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    virtual QString portName() const = 0;
    virtual bool isOpen() const = 0;
    // Each returns false when the line could not be set.
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool rts() const = 0;
    virtual bool dtr() const = 0;
    virtual QString errorText() const = 0;
    virtual void close() = 0;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // System names of the serial ports present.
    virtual QStringList available() const = 0;
    // Opens a port with RTS and DTR cleared; nullptr with errorText set on failure.
    virtual std::unique_ptr<SerialLine> open(const QString &name, QString *errorText) = 0;
};
