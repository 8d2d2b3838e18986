// The floor of the stack for start-up: a Qt main window holding one QScintilla editor,
// shown, and nothing else.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QsciScintilla(&window));
    window.resize(712, 498);
    window.show();
    return application.exec();
}
