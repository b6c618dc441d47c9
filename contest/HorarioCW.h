#pragma once
// The CW element schedule: text and speed turned into key-down and key-up durations. Plain
// functions, free of threads and clocks; the keyer's player only waits them out.
#include <QChar>
#include <QList>
#include <QString>

// Correction in milliseconds for a speed in words per minute, so that the element time is
// correction + 50. A speed outside 10 to 40 keeps the previous correction.
int AjusteDeVelocidad(int ppm, int anterior);

// Morse pattern of a character ("." dit, "-" dah, closed by "0"); empty when it has none.
// The character is looked up lower-cased.
QString PatronDe(QChar c);

// A speed step written in the text: ">" raises the bar by 4 (at most 40), "<" lowers it by 4
// (at least 10).
int VelocidadTrasPaso(QChar paso, int ppm);

// Keyer state carried from character to character and from one sending to the next.
struct EstadoCW {
    int velocidad = 20;        // the speed bar, words per minute
    int AjusteVelocidadCW = 0; // correction of the speed bar, milliseconds
    int TiempoElementoCW = 0;  // copy taken at the start of each character with a pattern
};

// One stretch of the line: down or up for a whole number of milliseconds.
struct PasoCW {
    bool abajo = false;
    int ms = 0;
    bool operator==(const PasoCW &o) const { return abajo == o.abajo && ms == o.ms; }
};

// What one character of the buffer does.
struct CaracterCW {
    QChar c;               // the character taken, echoed upper-cased
    int velocidadNueva = 0; // the bar's new value after a speed step, else 0
    bool finDeLinea = false;
    QList<PasoCW> pasos;
};

// 0.75 x T rounded to whole milliseconds, halves to the even number.
int TresCuartos(int t);
// Letter gap for an element time T: 2 x T, so a word gap comes to 6.75 T and a letter gap to 3.75 T.
int PausaEntreLetras(int t);

// Takes the first character of the transmit buffer, which then keeps at most 500 pending
// characters. A null character when the buffer is empty.
QChar TomarCaracter(QString &buffer);

// The schedule of one character taken from the buffer, with the state in and out.
CaracterCW PasosDeCaracter(QChar c, EstadoCW &estado);

// The whole schedule of a buffer, as the send loop consumes it (at most 501 characters).
QList<CaracterCW> HorarioCW(QString texto, EstadoCW &estado);

// The steps of a schedule one after the other, with equal neighbours left apart.
QList<PasoCW> PasosDe(const QList<CaracterCW> &horario);
