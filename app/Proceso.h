#pragma once
// Process-level set-up of the program: Qt's own dialogs in Spanish, a normal end on the
// system's terminate signals, and writes past the file-size limit that fail instead of killing.
class QCoreApplication;

// Installs the Spanish translation of Qt's own dialogs (qtbase_es from Qt's translations
// folder). False when the translation is not installed; the dialogs then stay in English.
bool InstalarTraduccionQt(QCoreApplication &app);

// SIGTERM, SIGINT and SIGHUP (unless the program was started with it ignored, as by nohup) end the
// event loop, so the program leaves main normally (its windows and lines are released on the way
// out). True from the moment such a signal arrives, before any event has run: a long job that
// looks at it stops at its next step.
void TerminarConSenales(QCoreApplication &app);
bool SenalDeTerminarRecibida();

// SIGXFSZ is ignored: a write past the file-size limit (RLIMIT_FSIZE) then fails with EFBIG
// ("File too large"), which the file writers report, instead of ending the program.
void IgnorarLimiteDeTamano();
