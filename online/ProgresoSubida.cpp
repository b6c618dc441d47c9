// The whole-log upload's progress: the contest analysis window in its progress use.
#include "SubidaLog.h"
#include "app/Programa.h"
#include "contestadmin/Form13.h"

#include <QListWidget>

namespace {
// Shows upload progress in Form13's list. It is parented to the program, so ProgresoDeSubida can
// find it again by its object name, and it lives as long as the program.
class ProgresoForm13 : public QObject, public ProgresoSubida {
public:
    explicit ProgresoForm13(Programa &p) : QObject(&p), p_(p) { setObjectName(QStringLiteral("ProgresoSubida")); }
    void mostrar() override {
        Form13 &f = p_.form13();
        f.usarComoProgreso(true);
        f.show();
        f.raise();
    }
    void vaciar() override { p_.form13().List1->clear(); }
    void agregar(const QString &linea) override {
        QListWidget *l = p_.form13().List1;
        l->addItem(linea);
        // Selecting the last row keeps the newest line in view as lines are added.
        l->setCurrentRow(l->count() - 1);
    }
    void ocultar() override {
        // Acts only when form13Cargado() says the window is loaded; lineas() and visible() use the
        // same test.
        if (p_.form13Cargado())
            p_.form13().hide();
    }
    bool visible() const override { return p_.form13Cargado() && p_.form13().isVisible(); }
    QStringList lineas() const override {
        QStringList r;
        if (!p_.form13Cargado())
            return r;
        const QListWidget *l = p_.form13().List1;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }

private:
    Programa &p_;
};
} // namespace

// Returns one object per program: the first call makes it, and later calls find it by name among
// the program's direct children.
ProgresoSubida &ProgresoDeSubida(Programa &p) {
    auto *pr = dynamic_cast<ProgresoForm13 *>(
        p.findChild<QObject *>(QStringLiteral("ProgresoSubida"), Qt::FindDirectChildrenOnly));
    if (!pr)
        pr = new ProgresoForm13(p);
    return *pr;
}
