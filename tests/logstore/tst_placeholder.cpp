/*
 * A test executable with one slot that passes unconditionally.
 */
#include <QtTest>
class Placeholder : public QObject { Q_OBJECT private slots: void ok() { QVERIFY(true); } };
QTEST_MAIN(Placeholder)
#include "tst_placeholder.moc"
