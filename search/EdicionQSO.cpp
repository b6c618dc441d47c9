/*
 * Opens the QSO editor (Form5) from a main-list row, a search-list row or a stored id, fills its
 * fields, shows it modally, and on "Guardar" or "Eliminar" writes Tabla1 and hands control back to
 * the window named in FormularioLlamador. Each opener sets FormularioLlamador and
 * EditandoDesdeLista before LlenarEditor, so the editor's change handlers skip the band and grid
 * rules while the fields are filled; Form5's showEvent clears the flag. The id travels in the
 * window caption: LlenarEditor appends it to kTitulo and IdDelTitulo reads it back when storing or
 * deleting. The key filters and field tests the editor's fields use are also here.
 */
#include "EdicionQSO.h"

#include "Form5.h"
#include "Form6.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "logstore/Estructura.h"
#include "logstore/Leyenda.h"
#include "logstore/PaginaLog.h"
#include "logstore/ReglasSenal.h"
#include "logstore/ValidacionesEntrada.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

namespace {
// The caption is also where the id is kept: LlenarEditor appends the number and IdDelTitulo
// removes this exact text to read it back. Form5's constructor sets the same text as a literal.
const QString kTitulo = QStringLiteral("Edición de QSO #");

// Order matters: EditarQSOPorId reads these by index 0 to 20 behind one leading key cell, so
// column i becomes cell i + 1, the layout QSODeFila expects. For example, Fecha (column 7) lands
// in cell 8 and MYSOTA (column 20) in cell 21.
const QString kColumnas = QStringLiteral(
    "id, Estacion, Banda, Frecuencia, Modo, RSE, RSR, Fecha, Hora, MyCall, Operador, Obs, MiGrid, SuGrid, "
    "PvO, Nombre_Sat, Argento, SOTA, IOTA, POTA, MYSOTA");

// Texts go in as texts, an empty field as the empty text (never Null).
QVariant texto(const QString &s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// Plain ASCII A to Z only, so lowercase and accented letters fail; FiltrarTeclaEditor upper-cases
// before testing.
bool esLetra(QChar c) { return c >= 'A' && c <= 'Z'; }
bool esDigito(QChar c) { return c >= '0' && c <= '9'; }

// The QSO count of the main window's legend; 0 when it holds none.
long long cantidadEnLeyenda(Programa &p) {
    // A negative result is clamped to 0, so the openers' single "== 0" test covers both an empty
    // legend and one that yields a negative count.
    const long long n = CantidadDeLeyenda(p.form1().Label6->text());
    return n < 0 ? 0 : n;
}


// The main list after an edit: hidden, emptied and the page that was showing loaded again. The
// operator goes on in the call field, focused first: hiding the list, which a double-click left
// with the focus, would pass the focus on to the go-to-page box, and the load lets input run.
void recargarListaPrincipal(Programa &p) {
    Form1 &f = p.form1();
    f.enfocar(f.Corresponsal);
    f.ListView2->hide();
    f.ListView2->clear();
    try {
        // Reloads from PrimerRegistroPagina in the current log, so the operator stays on the same
        // page; a database error becomes a message instead of escaping the save or delete handler.
        CargarPaginaLog(p, p.NombreLogActual, p.PrimerRegistroPagina);
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
    }
}

// Hands the edit back to the window that opened the editor.
void devolverEdicion(Programa &p, const QString &id) {
    // Any other value of FormularioLlamador leaves both lists as they are.
    if (p.FormularioLlamador == QLatin1String("Form1")) {
        recargarListaPrincipal(p);
    } else if (p.FormularioLlamador == QLatin1String("Form6")) {
        // The search list rewrites (or drops) the row of this id and keeps its other rows; the
        // main list is reloaded when the search window closes.
        RefrescarFilaBusqueda(p, id);
        p.SaltarRecargaBusqueda = true;
    }
}

// Filling comes before showing because MostrarEditor blocks in the modal loop until the editor
// closes.
void abrir(Programa &p, const QSOEditable &q, AbridorEditor a) {
    LlenarEditor(p, q, a);
    MostrarEditor(p);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Opening

QSOEditable QSODeFila(const QStringList &fila) {
    // Cells past the row's end read as null texts, so a short row opens with empty fields instead
    // of reading out of range. Cell 17 (Argento) is never read; saving recomputes it from the
    // station.
    auto c = [&](int i) { return i < fila.size() ? fila.at(i) : QString(); };
    QSOEditable q;
    q.id = c(1);
    q.estacion = c(2);
    q.banda = c(3);
    q.frecuencia = c(4);
    q.modo = c(5);
    q.rse = c(6);
    q.rsr = c(7);
    q.fecha = c(8);
    q.hora = c(9);
    q.micall = c(10);
    q.operador = c(11);
    q.obs = c(12);
    q.migrid = c(13);
    q.sugrid = c(14);
    q.pvo = c(15);
    q.satelite = c(16);
    q.sota = c(18);
    q.mypota = c(19);
    q.pota = c(20);
    q.mysota = c(21);
    return q;
}

// Each opener offers its own modes; the return after the switch is reached only for a value
// outside the enum.
QStringList ModosDelEditor(AbridorEditor a) {
    switch (a) {
    case AbridorEditor::ListaPrincipal:
        return {"SSB", "CW", "FM", "AM", "DVoice", "DV IP", "Echo", "Echo IP"};
    case AbridorEditor::TeclaF5:
        return {"SSB", "FM", "CW", "Sat"};
    case AbridorEditor::Busqueda:
        return {"SSB", "CW", "FM", "AM", "DVoice"};
    }
    return {};
}

// The search list has a different order and lacks 53 and 54: 23 values against 25, and both then
// get 430 to 439 appended, giving 33 and 35 entries.
QStringList MHzDelEditor(AbridorEditor a) {
    QStringList l;
    if (a == AbridorEditor::Busqueda) {
        l = {"1", "3", "5", "7", "10", "14", "18", "21", "24", "28", "29", "50", "51", "52",
             "220", "221", "222", "223", "224", "144", "145", "146", "147"};
    } else {
        l = {"1", "3", "5", "7", "10", "14", "18", "21", "24", "28", "29", "50", "51", "52", "53", "54",
             "144", "145", "146", "147", "220", "221", "222", "223", "224"};
    }
    for (int m = 430; m <= 439; ++m)
        l << QString::number(m);
    return l;
}

// Only the main-list and F5 openers treat a comma as the decimal mark. For example, "145,800" from
// the main list gives MHz "145" and kHz "800", while from the search list it has no dot, so MHz is
// "145,800" and kHz is empty. The kHz part keeps at most four characters: "7.07450" gives "7" and
// "0745".
void PartirFrecuencia(const QString &frecuencia, AbridorEditor a, QString *mhz, QString *khz) {
    QString f = frecuencia;
    if (a != AbridorEditor::Busqueda)
        f.replace(',', '.');
    const qsizetype punto = f.indexOf('.');
    if (punto < 0) {
        *mhz = f;
        khz->clear();
    } else {
        *mhz = f.left(punto);
        *khz = f.mid(punto + 1, 4);
    }
}

// The search opener keeps MYSOTA as stored and leaves the S2S and P2P labels untouched; the other
// two openers upper-case MYSOTA and recompute both labels.
void LlenarEditor(Programa &p, const QSOEditable &q, AbridorEditor a) {
    Form5 &f = p.form5();
    const bool principal = a != AbridorEditor::Busqueda;

    f.Text2->setText(q.estacion);
    f.Text6->setText(q.rse);
    f.Text7->setText(q.rsr);
    f.Text4->setText(q.fecha);
    f.Text5->setText(q.hora);
    f.Text1->setText(q.micall);
    f.Text3->setText(q.operador);
    f.Text8->setText(q.obs);
    f.Text10->setText(q.migrid);
    f.Text11->setText(q.sugrid);
    f.Text12->setText(q.satelite.trimmed());
    f.SOTA->setText(q.sota);
    f.IOTA->setText(q.mypota);
    f.POTA->setText(q.pota);
    f.MYSOTA->setText(principal ? rt::mayusculasCp1252(q.mysota) : q.mysota);

    // The satellite field and its caption (Label5[1]) are shown only when a satellite is stored,
    // trimmed first so a name made only of blanks counts as none.
    const bool conSatelite = !f.Text12->text().isEmpty();
    f.Text12->setVisible(conSatelite);
    f.Label5[1]->setVisible(conSatelite);

    f.setWindowTitle(kTitulo + QString::number(rt::valEntero(q.id)));

    // Mode list: the opener's modes, and the QSO's own one when it is none of them.
    f.Combo2->clear();
    f.Combo2->addItems(ModosDelEditor(a));
    // An exact, case-sensitive match. A mode outside the opener's list is appended and selected,
    // so saving writes it back unchanged.
    int im = f.Combo2->findText(q.modo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (im < 0) {
        f.Combo2->addItem(q.modo);
        im = f.Combo2->count() - 1;
    }
    f.Combo2->setCurrentIndex(im);

    // MHz list: the opener's values, and the QSO's own MHz when it is none of them, so that a
    // stored frequency is shown and kept whole.
    QString m, k;
    PartirFrecuencia(q.frecuencia, a, &m, &k);
    f.mhz->clear();
    // Refilling the list fires currentIndexChanged, which runs Form5::mhz_Click, but
    // EditandoDesdeLista is still set, so the stored band in Label11 is not recomputed.
    f.mhz->addItems(MHzDelEditor(a));
    int ix = f.mhz->findText(m, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (ix < 0) {
        f.mhz->addItem(m);
        ix = f.mhz->count() - 1;
    }
    f.mhz->setCurrentIndex(ix);
    f.Text9->setText(k);
    // GuardarQSOEditado compares the shown MHz and kHz with these three values and, when neither
    // was changed, writes the stored frequency text back untouched instead of rebuilding it as
    // "MHz.kHz".
    f.frecuenciaAbierta = q.frecuencia;
    f.mhzAbierto = m;
    f.khzAbierto = k;

    f.Label11->setText(q.banda);

    // PvO 0 shows not uploaded, 1 shows uploaded but not confirmed, and 2 shows both; any other
    // value leaves the two labels as they already were.
    const double estado = rt::val(q.pvo);
    if (estado == 0) {
        f.subidoAPvo->setText(QStringLiteral("NO"));
        f.ConfAPvo->setText(QStringLiteral("NO"));
    } else if (estado == 1) {
        f.subidoAPvo->setText(QStringLiteral("SI"));
        f.ConfAPvo->setText(QStringLiteral("NO"));
    } else if (estado == 2) {
        f.subidoAPvo->setText(QStringLiteral("SI"));
        f.ConfAPvo->setText(QStringLiteral("SI"));
    }

    // P2P shows when both the IOTA-column field and POTA are filled, and S2S when both SOTA and
    // MYSOTA are filled.
    if (principal) {
        f.Label20->hide();
        f.Label21->hide();
        if (!f.IOTA->text().isEmpty() && !f.POTA->text().isEmpty())
            f.Label20->show();
        if (!f.SOTA->text().isEmpty() && !f.MYSOTA->text().isEmpty())
            f.Label21->show();
    }
}

void MostrarEditor(Programa &p) {
    Form5 &f = p.form5();
    // Every opening starts in the first field, as the first does: a hidden editor would come
    // back with the focus where it was left, on "Guardar" after a click there, and the next
    // Enter or Space would store the QSO unchanged as not uploaded.
    f.Text1->setFocus(Qt::OtherFocusReason);
    f.exec();
    // descargaPedida is set only by Esc or the close box (Form5::descargar and closeEvent).
    // Storing and deleting close through accept(), so the editor stays loaded for the next
    // opening.
    if (p.form5Cargado() && p.form5().descargaPedida())
        p.descargarForm5();
}

void EditarQSODesdeFila(Programa &p, const QStringList &fila) {
    // The caller is recorded before the count test, so it is set even when nothing opens. An empty
    // legend returns silently here, while the search opener below warns.
    p.FormularioLlamador = QStringLiteral("Form1");
    if (cantidadEnLeyenda(p) == 0)
        return;
    p.EditandoDesdeLista = true;
    abrir(p, QSODeFila(fila), AbridorEditor::ListaPrincipal);
}

void EditarQSODesdeBusqueda(Programa &p, const QStringList &fila) {
    p.FormularioLlamador = QStringLiteral("Form6");
    if (cantidadEnLeyenda(p) == 0) {
        aviso(p.dialogos(), QStringLiteral("No hay QSOs para exportar!"));
        return;
    }
    p.EditandoDesdeLista = true;
    abrir(p, QSODeFila(fila), AbridorEditor::Busqueda);
}

void EditarQSOPorId(Programa &p, const QString &id) {
    const QString base = QStringLiteral("SELECT ") + kColumnas +
                         QStringLiteral(" FROM Tabla1 WHERE \"Nombre Log\"=? AND Modo<>'' ");
    QStringList fila;
    try {
        QSqlQuery q;
        bool hallado = false;
        if (!id.trimmed().isEmpty()) {
            // The id goes through valEntero. The query is limited to the current log and to rows
            // with a non-empty Modo, so an id from another log falls back to the newest QSO.
            q = EjecutarConEstructura(p, base + QStringLiteral("AND id=?"), {p.NombreLogActual, rt::valEntero(id)});
            hallado = q.next();
        }
        if (!hallado) {
            // Newest QSO of the log: by FECHA_ORDEN, then Hora, then id, all descending, so the
            // highest id breaks ties.
            q = EjecutarConEstructura(
                p, base + QStringLiteral("ORDER BY " FECHA_ORDEN " DESC, Hora DESC, id DESC LIMIT 1"),
                {p.NombreLogActual});
            hallado = q.next();
        }
        if (!hallado) {
            aviso(p.dialogos(), QStringLiteral("No hay QSOs para Editar!"));
            return;
        }
        // The row as the main list shows it.
        fila << QStringLiteral("nombre1");
        // The database row is reshaped like a main-list row. Column 8 (Hora) is cut to five
        // characters, so "14:35:00" becomes "14:35". Column 7 (Fecha) is rewritten with textoFecha
        // only when it reads as a date, otherwise kept as stored. Columns 14 and up (PvO to
        // MYSOTA) are trimmed.
        for (int c = 0; c < 21; ++c) {
            QString v = q.value(c).toString();
            if (c == 8)
                v = v.left(5);
            else if (c == 7) {
                const QDate d = rt::leerFecha(v);
                if (d.isValid())
                    v = rt::textoFecha(d);
            } else if (c >= 14)
                v = v.trimmed();
            fila << v;
        }
    } catch (const ErrorBase &e) {
        mensaje(p.dialogos(), e.texto);
        return;
    }
    // Set only after a row was found, so a failed lookup leaves FormularioLlamador as it was.
    p.FormularioLlamador = QStringLiteral("Form1");
    p.EditandoDesdeLista = true;
    abrir(p, QSODeFila(fila), AbridorEditor::TeclaF5);
}

// ---------------------------------------------------------------------------------------------
// Storing and deleting

QString IdDelTitulo(const QString &titulo) {
    // For example, "Edición de QSO #123" becomes "123" after the prefix is removed and the rest
    // goes through valEntero.
    QString t = titulo;
    t.remove(kTitulo);
    return QString::number(rt::valEntero(t));
}

void GuardarQSOEditado(Programa &p) {
    Form5 &f = p.form5();
    Dialogs &d = p.dialogos();

    // The checks run in a fixed order (satellite, own call, operator, reports, date and time); the
    // first failure focuses its field and returns with the editor still open.
    if (f.Combo2->currentText() == QLatin1String("Sat") && f.Text12->text().trimmed().isEmpty()) {
        critico(d, QStringLiteral("Debe agregar el nombre del Satélite"));
        // Checking the box emits toggled and runs Check1_Click, which shows the field; this is
        // done only when the field is hidden, because checking a box that is already checked emits
        // nothing.
        if (f.Text12->isHidden())
            f.Check1->setChecked(true); // shows the field and its caption
        f.Text12->setFocus();
        return;
    }
    // The satellite name is stored upper-cased, and the field is updated so it shows what is
    // stored.
    f.Text12->setText(rt::mayusculasCp1252(f.Text12->text()));
    // Exact, case-sensitive comparisons against the own call (Text1) and the operator (Text3).
    if (f.Text2->text() == f.Text1->text()) {
        critico(d, QStringLiteral("QSO con la propia estación???"));
        f.Text2->setFocus();
        return;
    }
    if (f.Text2->text() == f.Text3->text()) {
        critico(d, QStringLiteral("QSO con el Operador???"));
        f.Text2->setFocus();
        return;
    }
    for (CampoTexto *r : {f.Text6, f.Text7}) {
        // A validator result of 1, or a report that is blank after trimming, rejects the field.
        if (ValidarReporteEditor(r->text()) == 1 || r->text().trimmed().isEmpty()) {
            aviso(d, QStringLiteral("Reporte incorrecto!"));
            r->setFocus();
            return;
        }
    }
    // A date or time that does not read as one is never stored.
    for (auto [campo, msg] : {std::pair{f.Text4, PruebaFecha(f.Text4->text())},
                              std::pair{f.Text5, PruebaHora(f.Text5->text())}}) {
        if (!msg.isEmpty()) {
            campo->setFocus();
            aviso(d, msg);
            return;
        }
    }

    // The province goes into the Argento column and is worked out from the edited station call, so
    // it follows any change of call.
    const QString provincia = ProvinciaParaGuardar(f.Text2->text());
    for (CampoTexto *c : {f.SOTA, f.POTA, f.MYSOTA, f.IOTA})
        c->setText(c->text().trimmed());
    const QString mhzTexto = f.mhz->currentText();
    const QString khzTexto = f.Text9->text();
    const QString frecuencia = (mhzTexto == f.mhzAbierto && khzTexto == f.khzAbierto)
                                   ? f.frecuenciaAbierta
                                   : mhzTexto + QLatin1Char('.') + khzTexto;
    // The date is normalised by a read and rewrite; PruebaFecha above has already accepted it.
    const QString fecha = rt::textoFecha(rt::leerFecha(f.Text4->text()));
    // Single quotes are removed from the remarks, and the field is updated so the editor shows the
    // stored text.
    f.Text8->setText(f.Text8->text().remove(QLatin1Char('\'')));
    const QString id = IdDelTitulo(f.windowTitle());

    try {
        // Values bind by position, so their order must follow the SET list, with the id last as an
        // integer. PvO is written as the empty text, so every save marks the QSO as not uploaded.
        EjecutarConEstructura(
            p,
            QStringLiteral("UPDATE Tabla1 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, RSE=?, RSR=?, "
                           "Obs=?, Operador=?, MiGrid=?, SuGrid=?, Frecuencia=?, PvO=?, Nombre_Sat=?, Argento=?, "
                           "SOTA=?, IOTA=?, POTA=?, MYSOTA=? WHERE id=?"),
            {texto(f.Combo2->currentText()), texto(f.Label11->text()), texto(f.Text1->text()),
             texto(f.Text2->text()), texto(fecha), texto(f.Text5->text()), texto(f.Text6->text()),
             texto(f.Text7->text()), texto(f.Text8->text()), texto(f.Text3->text()), texto(f.Text10->text()),
             texto(f.Text11->text()), texto(frecuencia), texto(QString()), texto(f.Text12->text()),
             texto(provincia), texto(f.SOTA->text()), texto(f.IOTA->text()), texto(f.POTA->text()),
             texto(f.MYSOTA->text()), id.toLongLong()});
    } catch (const ErrorBase &e) {
        // The editor stays open with every field, so nothing typed is lost.
        mensaje(d, e.texto);
        // On this return accept() is skipped, so the editor stays open.
        return;
    }
    f.accept(); // hidden, still loaded with its fields
    devolverEdicion(p, id);
}

// Answering No still closes the editor and refreshes the caller's list; only a failed DELETE keeps
// the editor open.
void EliminarQSOEditado(Programa &p) {
    Form5 &f = p.form5();
    const QString id = IdDelTitulo(f.windowTitle());
    const bool si = preguntaSiNo(p.dialogos(), QStringLiteral("Elimina el QSO #") + id +
                                                   QStringLiteral("?\r\n\r\nLos datos no se podrán recuperar!"));
    if (si) {
        try {
            p.base().ejecutar(QStringLiteral("DELETE FROM Tabla1 WHERE id=?"), {id.toLongLong()});
        } catch (const ErrorBase &e) {
            mensaje(p.dialogos(), e.texto);
            return;
        }
    }
    f.accept();
    devolverEdicion(p, id);
}

// ---------------------------------------------------------------------------------------------
// Field rules

QChar FiltrarTeclaEditor(QChar c, FiltroTecla f) {
    // Upper-cased once for every filter; only Ninguno passes the character as typed. For example,
    // 'a' in a call field becomes 'A', while an accented letter falls outside A to Z and is
    // dropped. Each restricting filter accepts '?'.
    const QChar u = rt::mayusculaCp1252(c);
    switch (f) {
    case FiltroTecla::Ninguno:
        return c;
    case FiltroTecla::Mayusculas:
        return u;
    case FiltroTecla::Senal:
        return (esLetra(u) || esDigito(u) || u == '/' || u == '?') ? u : QChar();
    case FiltroTecla::Grilla:
        return (esLetra(u) || esDigito(u) || u == '?') ? u : QChar();
    case FiltroTecla::Fecha:
        return (esDigito(u) || u == '/' || u == '?') ? u : QChar();
    case FiltroTecla::Hora:
        return (esDigito(u) || u == ':' || u == '?') ? u : QChar();
    }
    return QChar();
}

// Positions 1, 2, 5 and 6 must be letters and 3 and 4 digits. Each pass tests only the last
// character and removes it while it breaks its position's rule. For example, "FF7A" has a letter
// at position 4, so it is cut to "FF7", which passes.
QString FormaDeGrilla(const QString &grilla) {
    QString g = grilla;
    while (!g.isEmpty()) {
        const qsizetype n = g.size();
        const QChar c = g.back();
        const bool letra = n == 1 || n == 2 || n == 5 || n == 6;
        if (letra ? esLetra(c) : esDigito(c))
            break;
        g.chop(1);
    }
    return g;
}

QString PruebaGrilla(const QString &grilla, bool propia) {
    const qsizetype n = grilla.size();
    // The own grid must be empty or six characters; the worked grid may also have four.
    const bool bien = propia ? (n == 0 || n == 6) : (n == 0 || n == 4 || n == 6);
    return bien ? QString() : QStringLiteral("Grilla incorrecta!");
}

QString PruebaFecha(const QString &fecha) {
    // Needs exactly the DD/MM/AAAA shape with slashes at positions 2 and 5 before ValidarFecha is
    // asked; a single-digit day or month fails on the length.
    if (fecha.size() == 10 && fecha.at(2) == '/' && fecha.at(5) == '/' && ValidarFecha(fecha) == 0)
        return {};
    return QStringLiteral("Error Fecha!\r\nFormato: DD/MM/AAAA");
}

QString PruebaHora(const QString &hora) {
    // "9:30" fails on the length, "24:00" on the hour and "12:60" on the minutes, in that order.
    if (hora.size() != 5 || hora.at(2) != ':')
        return QStringLiteral("Error Hora!\r\nFormato: HH:MM");
    if (rt::val(hora.left(2)) > 23)
        return QStringLiteral("Error Hora!\r\nMayor de 23.");
    if (rt::val(hora.right(2)) > 59)
        return QStringLiteral("Error Minutos!\r\nMayor de 59.");
    return {};
}

QString CompletarKHz(const QString &khz) {
    // Pads on the right, so the typed digits are the leading kHz digits: "8" becomes "800", "80"
    // becomes "800", an empty text becomes "000", and three or more characters stay as they are.
    switch (khz.size()) {
    case 0:
        return QStringLiteral("000");
    case 1:
        return khz + QStringLiteral("00");
    case 2:
        return khz + QStringLiteral("0");
    default:
        return khz;
    }
}
