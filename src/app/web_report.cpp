// The class report in the browser page: the page hands over the score files
// kept in the browser one by one, then takes the report as one HTML page.
#include <emscripten/emscripten.h>

#include <map>
#include <string>

#include "language/embedded_catalogues.h"
#include "language/language.h"
#include "report/class_report.h"
#include "report/server_names.h"

namespace {

// A class folder's save that a later one of the same lesson run may replace.
struct HeldSave {
    int number = 0;
    std::string name;
    std::string bytes;
};

struct WebReport {
    zafirek::ClassReport report{true};
    std::string buffer;                      // the page writes a name and a file's bytes here
    std::map<std::string, HeldSave> latest;  // by lesson run
    std::string page;
};

void addFile(WebReport& web, std::string name, std::string_view bytes) {
    zafirek::ScoreFileReading reading = zafirek::readScoreFile(bytes);
    if (reading.ok) {
        web.report.add(std::move(name), reading.record);
    } else {
        web.report.skip(std::move(name), std::move(reading.reason));
    }
}

WebReport& webReport() {
    static WebReport state;
    return state;
}

}  // namespace

extern "C" {

// Room for a file's name and bytes, which the page copies in before it
// calls zafirek_report_add.
EMSCRIPTEN_KEEPALIVE char* zafirek_report_buffer(int size) {
    WebReport& web = webReport();
    web.buffer.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    return web.buffer.data();
}

// The buffer holds the page's language ("tr", "en"): the report is written in
// it where a catalogue has it, in English otherwise.
EMSCRIPTEN_KEEPALIVE void zafirek_report_language() {
    WebReport& web = webReport();
    zafirek::useCatalogue(zafirek::embeddedCatalogue(web.buffer));
    web.buffer.clear();
}

// The buffer holds the name (UTF-8, `nameSize` bytes) and then the file.
EMSCRIPTEN_KEEPALIVE void zafirek_report_add(int nameSize) {
    WebReport& web = webReport();
    const std::size_t split =
        std::min(web.buffer.size(), static_cast<std::size_t>(nameSize > 0 ? nameSize : 0));
    std::string name = web.buffer.substr(0, split);
    const std::string_view bytes = std::string_view(web.buffer).substr(split);
    // Of a lesson run's saves on the class folder only the latest counts.
    if (const std::optional<zafirek::ServerSave> save = zafirek::serverSave(name)) {
        HeldSave& held = web.latest[std::string(save->lesson)];
        if (save->number > held.number) held = {save->number, std::move(name), std::string(bytes)};
        return;
    }
    addFile(web, std::move(name), bytes);
}

// The page for every file added since the last call, NUL-terminated, valid
// until the next call; the files are then forgotten.
EMSCRIPTEN_KEEPALIVE const char* zafirek_report_html() {
    WebReport& web = webReport();
    for (auto& [lesson, held] : web.latest) addFile(web, std::move(held.name), held.bytes);
    web.latest.clear();
    web.report.finish();
    web.page = zafirek::renderHtml(web.report);
    web.report = zafirek::ClassReport(true);
    web.buffer.clear();
    web.buffer.shrink_to_fit();
    return web.page.c_str();
}

}  // extern "C"
