// quellon: the desktop program for the event history of an RZ5 Ethernet CPU.
#include "gui/app/quellon_app.h"

int main(int argc, char** argv) {
    CQuellonApp app(argc, argv);
    app.InitInstance();
    return 0;
}
