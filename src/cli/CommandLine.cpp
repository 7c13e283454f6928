#include "CommandLine.h"

namespace {

const OptionSpec *findLong(const std::vector<OptionSpec> &specs, const std::string &name)
{
    for (const OptionSpec &spec : specs) {
        if (name == spec.longName)
            return &spec;
    }
    return nullptr;
}

const OptionSpec *findShort(const std::vector<OptionSpec> &specs, char name)
{
    for (const OptionSpec &spec : specs) {
        if (spec.shortName != 0 && spec.shortName == name)
            return &spec;
    }
    return nullptr;
}

} // namespace

bool parseCommandLine(const std::vector<std::string> &arguments, const std::vector<OptionSpec> &specs,
                      ParsedCommandLine *parsed, std::string *error)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed->positional.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument[1] == '-') {
            const size_t equals = argument.find('=');
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionSpec *spec = findLong(specs, name);
            if (!spec) {
                *error = "Unknown option '" + name + "'.";
                return false;
            }
            std::vector<std::string> &values = parsed->options[spec->longName];
            if (!spec->takesValue) {
                if (equals != std::string::npos) {
                    *error = "Unexpected value after '--" + name + "'.";
                    return false;
                }
                values.emplace_back();
            } else if (equals != std::string::npos) {
                values.push_back(argument.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                values.push_back(arguments[++i]);
            } else {
                *error = "Missing value after '" + argument + "'.";
                return false;
            }
            continue;
        }
        // Short options, which may come together ("-vh") and take a value
        // attached ("-oOUT") or as the next argument.
        for (size_t k = 1; k < argument.size(); ++k) {
            const OptionSpec *spec = findShort(specs, argument[k]);
            if (!spec) {
                *error = std::string("Unknown option '") + argument[k] + "'.";
                return false;
            }
            std::vector<std::string> &values = parsed->options[spec->longName];
            if (!spec->takesValue) {
                values.emplace_back();
                continue;
            }
            if (k + 1 < argument.size()) {
                values.push_back(argument.substr(k + 1));
            } else if (i + 1 < arguments.size()) {
                values.push_back(arguments[++i]);
            } else {
                *error = "Missing value after '-" + std::string(1, argument[k]) + "'.";
                return false;
            }
            break;
        }
    }
    return true;
}
