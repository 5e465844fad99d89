// A window program of nothing but Qt. When it cannot start under wine, the Windows Qt is
// damaged, not the program: the checks that need a window then say so rather than fail
// on the program's account.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(100, 100);
    return 0;
}
