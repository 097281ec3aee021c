#include <QTest>
class TestRtfInterop : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestRtfInterop)
#include "tst_rtf_interop.moc"
