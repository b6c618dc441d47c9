#pragma once
// Process-level set-up of the program: Qt's own dialogs in Spanish and a normal end on the
// system's terminate signals.
class QCoreApplication;

// Installs the Spanish translation of Qt's own dialogs (qtbase_es from Qt's translations
// folder). False when the translation is not installed; the dialogs then stay in English.
bool InstalarTraduccionQt(QCoreApplication &app);

// SIGTERM and SIGINT end the event loop, so the program leaves main normally (its windows and
// lines are released on the way out). True once such a signal has arrived.
void TerminarConSenales(QCoreApplication &app);
bool SenalDeTerminarRecibida();
