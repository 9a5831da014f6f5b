// The program in a web page.
#include "app/session.h"
#include "platform/web/web_platform.h"

int main() {
    int status = 0;
    {
        const std::unique_ptr<zafirek::Platform> platform = zafirek::openWebPlatform();
        status = zafirek::runMain(*platform);
    }
    zafirek::showProgramEnded();
    return status;
}
