// Ovilen: document camera viewer. The start-up order: one copy only, the
// application, the program-wide objects, the main window; at the end the
// objects go in reverse order and the settings are written.
#include "app/AppStyle.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "app/ProgramModules.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"

#include <QApplication>
#include <iostream>

int main(int argc, char **argv)
{
    // --help and --version answer at once, also beside a running copy.
    if (const std::optional<int> exitCode = HandleCommandLine(argc, argv, std::cout))
        return *exitCode;
    // Another copy runs: end silently. A lock that cannot be taken at all
    // (logged) guards nothing, and the program starts without it.
    const TSingleInstance instance;
    if (instance.State() == TSingleInstance::TState::HeldElsewhere)
        return 0;

    QApplication app(argc, argv);
    SetUpApplication(app);
    const TProgramModules modules;
    TTerminationSignals termination;

    TMainForm form;
    if (!form.Created())
        return 1;
    termination.OnTerminate = [&form](int) {
        form.CloseWithoutQuestion();
    };
    form.show();
    return QApplication::exec();
}
