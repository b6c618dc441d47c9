#pragma once
// Reading an ADIF file as other programs write it: CR LF, LF or CR line ends, UTF-8 (with or
// without a byte-order mark) or Windows-1252 text (this program's own files, unless saved again
// as UTF-8), or both in one file, an optional header up to its "<EOH>", records ended by "<EOR>"
// in any letter case whatever the lines, and the field grammar "<NAME:length[:type]>value" with
// names in any case. Only the fields the import uses are kept.
//
// The reading rule: damage only where the text shows it; nothing stored that the file does not hold.
// - A length fits when the value it gives, counted in bytes or in UTF-8 characters, ends right
//   before a tag (a field tag, "<EOR>" or "<EOH>", or a damaged "<EOR>": "<EOR" that lost its ">",
//   "EOR>", "<E0R>", "< EOR>"), with only blanks or line ends between, or at the end of the text;
//   where both counts fit, the count the file's other lengths use wins (TextoAdif::largosEnCaracteres).
// - A length that fits is the file's own word: its value is whole, whatever text it holds.
// - It is cut at an inner "<EOR>" (or one damaged) after which only fields whose tags fit come up
//   to its end, holding a key (whole records and/or a record's first fields), only where reading it
//   whole leaves damage the cut mends: the fields after it, up to its record's end, write its own
//   field again, or a field the record being read wrote before it with another value; a field
//   inside it, after that "<EOR>", runs past its end; its field is a date, time, band, mode or
//   frequency; or it reaches the end of the text. Never in the header; the same in every file.
// - A length that fits in neither count ends the value at the first tag it reaches (one that
//   reaches no tag is read as it says, never inside a UTF-8 character), and a key where such a
//   length reaches (its whole field inside the text the length covers, short of the text's end)
//   is never stored, in a run or alone.
// - Records end at "<EOR>", and at a damaged one only where a tag could stand: right after a value,
//   an "<EOR>" or "<EOH>", with only blanks and line ends between (the record is then marked as
//   having lost it).
// - The fields between two record ends are one record (each kept field at its first occurrence)
//   unless a key is written twice there and some field is written twice with two different
//   values (CALL's letter case aside, the same text in other bytes one value): then they are a
//   run of records, each writing no field twice.
// - The readings of a run are its cuts into the fewest parts with no field twice, and the run
//   counts as many records; two walks over its fields, in time linear in them, find the cuts every
//   reading shares, whatever the key order.
// - A cut of a run is certain only where every reading has it, the parts on its two sides write
//   their names in one order (the same names, or one of them left out on one side), and neither
//   holds a damaged value (a tag where a length that fits nowhere reaches, a value whose length
//   fits nowhere or whose text holds a tag).
// - A part is stored only where it holds CALL, QSO_DATE and TIME_ON, its cuts and its neighbours'
//   far cuts are certain, and the run reads as records in one place: its first and last parts
//   write their names in one order with the parts beside them, the walk from the start reads every
//   part in the order of its longest part (or it with one name left out), and no record next to
//   the run, ended by its own "<EOR>", writes the parts' order turned round (a run shifted by
//   what its first record lost and its last kept). Every other part, and every record, is counted
//   once (RegistroLeido::conFin false: no QSO). A text without any "<EOR>" reads the same whatever
//   its length.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The fields kept from a record, in the order the import reads them.
enum class Campo : int {
    MY_SIG_INFO,
    SOTA_REF,
    MY_SOTA_REF,
    SIG_INFO,
    NAME,
    GRIDSQUARE,
    MY_GRIDSQUARE,
    QSL_RCVD,
    STATION_CALLSIGN,
    CALL,
    QSO_DATE,
    TIME_ON,
    BAND,
    FREQ,
    RST_SENT,
    RST_RCVD,
    OPERATOR,
    MODE,
    PROP_MODE,
    COMMENT,
    SAT_NAME,
    PROGRAMID,
    APP_CORVALEN_PVO, // the upload state that this program's backup writes
    Cantidad
};
constexpr int kCamposLeidos = static_cast<int>(Campo::Cantidad);

// The application-defined field of the backup that carries the stored upload state.
inline constexpr const char *kCampoEstadoPvO = "APP_CORVALEN_PVO";

// One record as found in the file: the value of each kept field, as written.
struct RegistroLeido {
    std::array<QString, kCamposLeidos> valores;
    quint32 presentes = 0; // one bit per field found
    bool conFin = true;    // may be stored: ended by "<EOR>" alone, or a QSO whose keys the text
                           // holds for certain (false: counted as no QSO)
    bool partido = false;  // its "<EOR>" is missing: ended where the next QSO's fields begin, or a QSO
                           // of its own that the end of the text ended
    bool repetido = false; // ended where the next QSO's fields begin, a key written again

    bool tiene(Campo c) const { return presentes & (1u << static_cast<int>(c)); }
    const QString &valor(Campo c) const { return valores[static_cast<int>(c)]; }
};

Q_DECLARE_TYPEINFO(RegistroLeido, Q_RELOCATABLE_TYPE);

struct ArchivoAdif {
    bool utf8 = false; // the file is read as UTF-8, or some kept value of it is
    bool conCabecera = false;
    long long lineas = 0;
    QString programa;       // PROGRAMID of the header; one inside a record replaces it
    bool deEqsl = false;    // the header or a record names the eQSL service's domain
    QStringList estaciones; // distinct STATION_CALLSIGN values, in order of appearance
    QList<RegistroLeido> registros;
};

// The passes of a reading over the text: the preparation (encoding, header) and the records.
enum class PasadaAdif { Preparacion, Registros };
// Called every few tags while a pass walks the text, however its records end, with the pass, how
// far it got in the text, in thousandths, and the lines and records read so far (records pass);
// false stops the reading, whose result is then left incomplete.
using AvanceLectura =
    std::function<bool(PasadaAdif pasada, int porMil, long long lineas, long long registros)>;

// True when the bytes read as UTF-8: a byte-order mark, or valid UTF-8 holding a multi-byte sequence.
bool EsUtf8(const QByteArray &bytes);
// Number of lines: CR LF, LF and CR each end one; a last line without an end counts too.
long long ContarLineas(const char *datos, qsizetype n);

// How the values of a file are read.
enum class Codificacion {
    Cp1252,   // every value as Windows-1252
    Utf8,     // every value as UTF-8
    PorValor, // a value whose bytes are valid UTF-8 holding a multi-byte sequence as UTF-8, any
              // other as Windows-1252
    PorValorPropio // the same, except that a value of this program's file reads as UTF-8 only
                   // where its length counts UTF-8 characters
};

// Where the records of a text may end, found once for the whole text: the position of every
// "<EOR>" and of every tag of a kept field, in order (tags inside counted values too), by which a
// value that swallowed whole records is told.
// The text is indexed in the same pass, so that a length read in characters and a run of blanks
// cost no more than a look-up: one bit per byte that begins a valid UTF-8 character (the text
// decoded from its start, a byte that is no part of valid UTF-8 skipped), the number of such bytes
// before each word of 64 bytes, the runs of bytes that are no part of valid UTF-8 (first byte,
// end), whether a multi-byte character starts after a byte-order mark, and every run of more than
// 64 blanks and line ends (first byte, end).
struct FinesAdif {
    QList<qsizetype> eor;
    std::array<QList<qsizetype>, kCamposLeidos> campos;
    QList<quint64> inicios;
    QList<qsizetype> antes;
    QList<std::pair<qsizetype, qsizetype>> invalidos;
    bool multibyte = false;
    QList<std::pair<qsizetype, qsizetype>> blancos;
};

// The preparation of a file's bytes, in memory: the encoding, the byte-order mark and where the
// header ends. Every kind of line end is read as it stands and no value changes its case.
// The header ends at the first "<EOH>" reached from tag to tag, never one inside a counted value,
// and only at one ahead of the first "<EOR>" (otherwise there is no header): a record ended by
// "<EOR>" is never header. A text that is all valid UTF-8 with a multi-byte sequence is
// UTF-8, except one that names this program (EsDeEstePrograma) in its header: that one is
// Windows-1252 unless a byte-order mark says UTF-8 or its lengths count characters
// (largosEnCaracteres: the file saved again as UTF-8 by an editor; Windows-1252 bytes 0x80-0xBF
// are never counted so). A text with no
// valid multi-byte sequence is Windows-1252 (ASCII with a byte-order mark: UTF-8). A text that
// holds both is read value by value (PorValor; for this program's file, short of such a length,
// PorValorPropio), whatever its byte-order mark says.
struct TextoAdif {
    QByteArray bytes;
    Codificacion codificacion = Codificacion::Cp1252;
    // The file's lengths count UTF-8 characters: more of them fit only so than only in bytes (in
    // this program's file, which writes each value right before the next tag, fitting right
    // before it counts too). Where both counts fit, this count wins; this program's file that
    // counts characters was saved again as UTF-8.
    bool largosEnCaracteres = false;
    // The header names this program (EsDeEstePrograma): its text is Windows-1252 unless its
    // lengths show it was saved again as UTF-8.
    bool propio = false;
    qsizetype inicio = 0; // after a byte-order mark
    qsizetype eoh = -1;   // position of the header's "<EOH>"; -1: no header
    FinesAdif fines;
};
TextoAdif CorregirADIFUnRenglon(const QByteArray &bytes, const AvanceLectura &avance = {});
// The PROGRAMID value of the header; empty without one.
QString LeerProgramIdADIF(const TextoAdif &texto, const AvanceLectura &avance = {});
// The PROGRAMID that this program writes (in any case, blanks around it ignored).
bool EsDeEstePrograma(const QString &programa);
// The records after the header, split at every "<EOR>" (and its damaged forms) and, in a run
// where a key is written twice between two, into the parts every reading shares (the reading rule
// above; RegistroLeido::partido, repetido). With the lines, the stations named and a PROGRAMID or
// eQSL mention inside a record. False when avance stopped it.
bool UnirRenglonesADIF(const TextoAdif &texto, ArchivoAdif &archivo, const AvanceLectura &avance = {});

// The three steps on a whole file. False when avance stopped it; archivo is then left empty.
bool LeerAdif(const QByteArray &bytes, ArchivoAdif &archivo, const AvanceLectura &avance = {});
