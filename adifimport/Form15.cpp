/*
 * Shows every log in the base with its QSO count and writes all QSOs into one ADIF file. Llenar
 * must run first: it fills the tree and the hidden list from the base, and it puts the total QSOs
 * into Label2. Command1_Click later reads that total back from Label2 as the progress bar's
 * maximum. Rows for the file are read by one ordered query and handed one at a time to
 * EscribirRespaldo. Its result decides between an error box with the button enabled again, or
 * hiding the window.
 */
#include "Form15.h"
#include "mainwindow/Disposicion.h"

#include "RespaldoAdif.h"
#include "app/Controles.h"
#include "app/Programa.h"
#include "logstore/BaseDatos.h"
#include "mainwindow/Form1.h"
#include "platform/Runtime.h"
#include "platform/AbrirYGuardar.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// A log row: the "QSOs" column sorts by number.
class FilaLog : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Column 1 compares as integers so "9" sorts before "10"; text that is not a number counts as
    // 0. Every other column, and any item outside a tree, uses Qt's text comparison.
    bool operator<(const QTreeWidgetItem &otra) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (c == 1)
            return text(1).toLongLong() < otra.text(1).toLongLong();
        return QTreeWidgetItem::operator<(otra);
    }
};
} // namespace

Form15::Form15(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Back Up ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    // The dialog is a fixed 360 x 340 pixels.
    setFixedSize(5400 / 15, 5100 / 15);

    ListView1 = controles::crear<QTreeWidget>(this, QStringLiteral("ListView1"), 150, 150, 5100, 3000);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Log"), QStringLiteral("QSOs")});
    List1 = controles::crear<QListWidget>(this, QStringLiteral("List1"), 8000, 150, 2000, 1500); // kept out of sight
    Label3 = controles::etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Logs:"), 150, 3300, 700, 270);
    Label1 = controles::etiqueta(this, QStringLiteral("Label1"), QString(), 900, 3300, 900, 270);
    Label4 = controles::etiqueta(this, QStringLiteral("Label4"), QStringLiteral("QSOs:"), 1950, 3300, 700, 270);
    Label2 = controles::etiqueta(this, QStringLiteral("Label2"), QString(), 2700, 3300, 1200, 270);
    Command1 = controles::boton(this, QStringLiteral("Command1"), QStringLiteral("Hacer ADIF"), 3750, 3750, 1500, 450);
    Command1->setAutoDefault(false);
    ProgressBar1 = controles::crear<QProgressBar>(this, QStringLiteral("ProgressBar1"), 150, 4440, 5100, 300);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    AjustarDialogoAPantalla(p_, this);
}

void Form15::Llenar() {
    Command1->setEnabled(true);
    List1->clear();
    QSqlQuery q = p_.base().ejecutar(
        QStringLiteral("SELECT DISTINCT \"Nombre Log\" FROM Tabla1 ORDER BY \"Nombre Log\" ASC"));
    QStringList nombres;
    while (q.next())
        nombres << q.value(0).toString();
    ListView1->clear();
    // Sorting stays off while filling, so rows keep the query's name order until a header is
    // clicked.
    ListView1->setSortingEnabled(false);
    AjustarColumnas(ListView1, {3000 / 15, 1000 / 15}, ZoomDe(this));
    const QColor verdeOscuro(0x00, 0x40, 0x00); // &H004000
    long long total = 0;
    for (const QString &nombre : nombres) {
        const long long n = p_.base().contarQSOs(nombre);
        List1->addItem(nombre + QStringLiteral(" (") + QString::number(n) + QStringLiteral(" QSOs)"));
        auto *fila = new FilaLog(QStringList{nombre, QString::number(n)});
        fila->setForeground(1, verdeOscuro);
        ListView1->addTopLevelItem(fila);
        total += n;
    }
    // The log count comes from List1, which gets exactly one entry per distinct name, the same as
    // the tree.
    Label1->setText(QString::number(List1->count()));
    Label2->setText(QString::number(total));
}

void Form15::ListView1_ColumnClick(int columna) {
    columnaOrden_ = columna;
    // The order flips on every click, whatever the column; it starts descending, so the first
    // click sorts ascending.
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListView1->setSortingEnabled(true);
    ListView1->sortItems(columnaOrden_, orden_);
}

void Form15::Command1_Click() {
    const auto elegido = p_.dialogos().saveFile(QStringLiteral("Exportar a ADIF ..."), QStringLiteral("ADIF (*.adi)"));
    // A cancelled dialog and an empty path both end here without touching the controls.
    if (!elegido || elegido->isEmpty())
        return;
    const QString ruta = *elegido;
    if (QFileInfo::exists(ruta) &&
        !preguntaSiNo(p_.dialogos(), QStringLiteral("El archivo \r\n") + ruta +
                                         QStringLiteral("\r\nya existe!\r\n\r\nsobregraba?")))
        return;
    // The button stays disabled while the file is written and is enabled again only on failure.
    Command1->setEnabled(false);
    // The floor of 1 keeps a 0..0 range, which QProgressBar shows as a busy indicator, when the
    // base has no QSOs.
    ProgressBar1->setRange(0, std::max(1, static_cast<int>(rt::valEntero(Label2->text()))));
    ProgressBar1->setValue(0);

    ResultadoRespaldo r;
    try {
        // One read of the base taken at the start, in id order.
        QSqlQuery q = p_.base().ejecutar(QStringLiteral(
            "SELECT MyCall, Estacion, Modo, Banda, Frecuencia, Fecha, Hora, RSE, RSR, Nombre_Sat, Operador, Obs, "
            "MiGrid, SOTA, POTA, IOTA, MYSOTA, SuGrid, PvO, \"Nombre Log\" FROM Tabla1 ORDER BY id"));
        FilaRespaldo f;
        QElapsedTimer reloj;
        reloj.start();
        r = EscribirRespaldo(
            ruta, p_.VersionPrograma, p_.reloj().utcNow(),
            [&]() -> std::optional<FilaRespaldo> {
                if (!SiguienteFila(q)) // a row that cannot be read cancels the file
                    return std::nullopt;
                auto c = [&](int i) { return q.value(i).toString(); };
                // The twenty columns go into the row in the SELECT's order, from MyCall to "Nombre
                // Log".
                f = {c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9),
                     c(10), c(11), c(12), c(13), c(14), c(15), c(16), c(17), c(18), c(19)};
                return f;
            },
            [&](long long n) {
                // The bar and yielding are done at most every 50 ms. The value is clamped because
                // rows written can exceed the total counted in Llenar.
                if (reloj.elapsed() >= 50) {
                    ProgressBar1->setValue(static_cast<int>(std::min<long long>(n, ProgressBar1->maximum())));
                    p_.ceder();
                    reloj.restart();
                }
                // Always returning true means the write is never cancelled from here.
                return true;
            });
    } catch (const ErrorBase &e) {
        // A base error thrown mid-write becomes an ordinary failed result, with its text shown
        // below.
        r.ok = false;
        r.error = e.texto;
    }
    if (!r.ok) {
        critico(p_.dialogos(), QStringLiteral("No se pudo guardar el archivo\r\n") + ruta + QStringLiteral("\r\n") +
                                   r.error);
        Command1->setEnabled(true);
        return;
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    hide();
    // conPerdidas counts QSOs written with "?" in place of characters ADIF does not admit, so the
    // warning appears only when some were.
    if (r.conPerdidas > 0)
        aviso(p_.dialogos(), QString::number(r.conPerdidas) +
                                 QStringLiteral(" QSO(s) tienen caracteres que el ADIF no admite: se guardaron "
                                                "como \"?\"."));
    if (p_.dialogos().message(ruta + QStringLiteral("\r\nGuardado!\r\n\r\nDesea verlo?"), MsgStyle::Exclamation,
                              MsgButtons::YesNo, {}, MsgResult::No) == MsgResult::Yes)
        AbrirEnEditor(p_.escritorio(), p_.dialogos(), ruta);
    p_.form1().ListView2->setVisible(true);
}
