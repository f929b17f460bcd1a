#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenza PDV"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quenza PDV"));

    QLabel window(QStringLiteral("Quenza PDV"));
    window.setWindowTitle(QStringLiteral("Quenza PDV"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
