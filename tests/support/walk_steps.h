// The walk from the title screen to the first question as the end-to-end
// drivers take it (tests/e2e/first_question.steps): the text each screen
// shows where it is waited for, and the keys then sent.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zafirek::test {

struct WalkStep {
    std::string name;
    int row = 0;
    int column = 0;
    std::string text;
    std::string keys;  // characters, {ENTER}, {NAME}, {SECTION}, {SPEED}
};

inline std::vector<WalkStep> readWalkSteps(const std::string& path = ZAFIREK_STEPS_FILE) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<WalkStep> steps;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        WalkStep step;
        std::string row;
        std::string column;
        if (!std::getline(fields, step.name, '|') || !std::getline(fields, row, '|') ||
            !std::getline(fields, column, '|') || !std::getline(fields, step.text, '|')) {
            throw std::runtime_error("a step without its four fields in " + path + ": " + line);
        }
        std::getline(fields, step.keys);
        step.row = std::stoi(row);
        step.column = std::stoi(column);
        steps.push_back(std::move(step));
    }
    if (steps.empty()) throw std::runtime_error("no steps in " + path);
    return steps;
}

}  // namespace zafirek::test
