// The program in a web page.
#include <emscripten.h>

#include "app/session.h"
#include "platform/web/web_platform.h"
#include "records/score_format.h"

int main() {
    int status = 0;
    {
        const std::unique_ptr<zafirek::Platform> platform = zafirek::openWebPlatform();
        status = zafirek::runMain(*platform);
    }
    zafirek::showProgramEnded();
    return status;
}

// The lesson's own rule for a score file's name, for the page's class folder.
extern "C" EMSCRIPTEN_KEEPALIVE int zafirek_is_score_name(const char* name) {
    return zafirek::score_format::isScoreFileName(name) ? 1 : 0;
}
