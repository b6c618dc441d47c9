/*
 * Shows a fixed-width help text naming the ADIF fields that hold SOTA and POTA references. The
 * text is set anew whenever the window is shown or activated. Escape only hides the window.
 */
#include "Form21.h"

#include "app/Controles.h"
#include "platform/QtPlatform.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <algorithm>

Form21::Form21(Programa &p) : p_(p) {
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Importar SOTA/POTA de Corvalen Dunmere"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // At least as wide as the title bar needs to show the whole title.
    setFixedSize(std::max(4800 / 15, AnchoParaTitulo(*this, windowTitle())), 3600 / 15);
    Frame1 = controles::marco(this, QStringLiteral("Frame1"), QString(), 120, 60, 4560, 3420);
    // The frame's width is matched to the dialog's, which may have grown for the title, so both
    // margins equal the frame's x.
    Frame1->resize(width() - 2 * Frame1->x(), Frame1->height());
    Label1 = controles::etiqueta(Frame1, QStringLiteral("Label1"), QString(), 240, 240, 4080, 2940);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::TypeWriter);
    // When Consolas cannot be had in fixed pitch, the system's fixed font is used, so the indented
    // "[NAME:]" lines still line up.
    if (!QFontInfo(mono).fixedPitch())
        mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    Label1->setFont(mono);
}

QString Form21::TextoAyuda() {
    return QStringList{QStringLiteral("Usa los campos ADIF"), QString(), QStringLiteral("SOTA:"),
                       QStringLiteral("[COMMENT:] para [MY_SOTA_REF]"), QStringLiteral("    [NAME:] para [SOTA_REF]"),
                       QString(), QStringLiteral("POTA:"), QStringLiteral("[COMMENT:] para [MY_SIG_INFO]"),
                       QStringLiteral("    [NAME:] para [SIG_INFO]")}
        .join(QLatin1Char('\n'));
}

void Form21::Form_Activate() { Label1->setText(TextoAyuda()); }

bool Form21::event(QEvent *e) {
    // Handling Show as well as WindowActivate puts the text in place before the window is first
    // activated.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        Form_Activate();
    return QDialog::event(e);
}

void Form21::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape is consumed here by hiding, so QDialog's own Escape handling does not run.
        hide();
        return;
    }
    QDialog::keyPressEvent(e);
}
