// The floor of the stack for start-up: a Qt main window holding one QScintilla editor,
// shown, and nothing else. With a file name, the editor holds that file as UTF-8 text: the
// floor for typing in a large script.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    auto* editor = new QsciScintilla(&window);
    window.setCentralWidget(editor);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        editor->setUtf8(true);
        editor->setText(QString::fromUtf8(file.readAll()));
    }
    window.resize(712, 498);
    window.show();
    return application.exec();
}
