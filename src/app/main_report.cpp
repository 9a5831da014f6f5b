// zafirek2-report: the teacher's class report from the score files.
#include <iostream>
#include <string>
#include <vector>

#include "language/language.h"
#include "report/report_command.h"

int main(int argc, char** argv) {
    zafirek::useLocaleLanguage(argv[0]);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zafirek::runReport(args, std::cout, std::cerr);
}
