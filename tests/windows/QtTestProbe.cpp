// A program of nothing but Qt Core and Qt Test, the Qt the device tests load. When it
// cannot start under wine, the Windows Qt is damaged and those tests are not run.

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTest::qWait(1);
    return 0;
}
