#pragma once
// Transfer of the open contest into the current main log, and deletion of the contest.
#include <QString>

class Programa;

struct ResultadoTransferencia {
    int copiados = 0;
    int duplicados = 0;
};
// One contest QSO into the main log through GuardarQSO.
void PasarQSOConcursoAlLog(Programa &p, const QString &estacion, const QString &micall, const QString &reporte,
                           const QString &fecha, const QString &hora, const QString &frecuencia,
                           const QString &banda, const QString &modo, const QString &obs, const QString &sota,
                           const QString &pota);
// Copies every QSO of the contest that the main log lacks, in one transaction. Throws ErrorBase
// (and nothing is stored).
ResultadoTransferencia TransferirConcurso(Programa &p, const QString &concurso);
// Deletes every row of the contest. Throws ErrorBase.
void BorrarConcurso(Programa &p, const QString &concurso);
