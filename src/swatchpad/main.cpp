// swatchpad: edits palette files as red, green and blue curves over the
// colour index. The command line names the folder the Open dialog starts in.

#include "swatchpadwindow.h"

#include "plotwerk.h"

#include <QApplication>
#include <QTimer>

#include <clocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    initPlotwerk(nullptr);
    int result = 0;
    {
        swatchpad::SwatchpadWindow window(argc > 1 ? argv[1] : "");
        window.show();
        QTimer::singleShot(0, &window, [&window] { window.processCommand(40001); });
        result = app.exec();
    }
    freePlotwerk();
    return result;
}
