// The whole-log upload's progress list.
#include "SubidaLog.h"
#include "app/Programa.h"

#include <QListWidget>
#include <memory>

namespace {
class ProgresoLista : public QObject, public ProgresoSubida {
public:
    explicit ProgresoLista(QObject *padre) : QObject(padre), lista(std::make_unique<QListWidget>()) {
        setObjectName(QStringLiteral("ProgresoSubida"));
        lista->setObjectName(QStringLiteral("List1"));
    }
    std::unique_ptr<QListWidget> lista;
    void mostrar() override { lista->show(); }
    void vaciar() override { lista->clear(); }
    void agregar(const QString &linea) override {
        lista->addItem(linea);
        lista->setCurrentRow(lista->count() - 1);
    }
    void ocultar() override { lista->hide(); }
    bool visible() const override { return lista->isVisible(); }
    QStringList lineas() const override {
        QStringList l;
        for (int i = 0; i < lista->count(); ++i)
            l << lista->item(i)->text();
        return l;
    }
};
} // namespace

ProgresoSubida &ProgresoDeSubida(Programa &p) {
    auto *pr = dynamic_cast<ProgresoLista *>(
        p.findChild<QObject *>(QStringLiteral("ProgresoSubida"), Qt::FindDirectChildrenOnly));
    if (!pr)
        pr = new ProgresoLista(&p);
    return *pr;
}
