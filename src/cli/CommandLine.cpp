/*
 * Sorts the arguments, in one pass from left to right, into option values and positional inputs.
 * Each option is looked up in the caller's table and its values are filed under its long name, so
 * "-o" and "--output" fill one list in the order given. The first argument that does not fit ends
 * the pass with a message.
 */
#include "CommandLine.h"

namespace {

const Option *findLong(const std::vector<Option> &options, const std::string &name)
{
    for (const Option &option : options) {
        if (name == option.longName)
            return &option;
    }
    return nullptr;
}

const Option *findShort(const std::vector<Option> &options, char name)
{
    for (const Option &option : options) {
        // 0 means no short name, so a zero character must not match such an entry.
        if (option.shortName != 0 && option.shortName == name)
            return &option;
    }
    return nullptr;
}

} // namespace

bool parseCommandLine(const std::vector<std::string> &arguments, const std::vector<Option> &options,
                      ParsedCommandLine *parsed, std::string *error)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // A lone "-" and an empty argument count as inputs, as does everything after "--".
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
            // Splits at the first "=" only: "--output=a=b" gives the name "output" (6 characters
            // from position 2) and the value "a=b".
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const Option *option = findLong(options, name);
            if (!option) {
                *error = "unknown option '--" + name + "'";
                return false;
            }
            // The entry exists before its value is found, so after a failure isSet() can be true
            // with an empty list, on which value() must not be called.
            std::vector<std::string> &values = parsed->options[option->longName];
            if (!option->takesValue) {
                if (equals != std::string::npos) {
                    *error = "unexpected value after '--" + name + "'";
                    return false;
                }
                values.emplace_back();
            } else if (equals != std::string::npos) {
                values.push_back(argument.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // Takes the next argument whatever it is, even "--" or one that starts with "-".
                values.push_back(arguments[++i]);
            } else {
                *error = "missing value after '" + argument + "'";
                return false;
            }
            continue;
        }
        // Short options, which may come together ("-vh") and take a value
        // attached ("-oOUT") or as the next argument.
        for (size_t k = 1; k < argument.size(); ++k) {
            const Option *option = findShort(options, argument[k]);
            if (!option) {
                *error = std::string("unknown option '-") + argument[k] + "'";
                return false;
            }
            std::vector<std::string> &values = parsed->options[option->longName];
            if (!option->takesValue) {
                values.emplace_back();
                continue;
            }
            if (k + 1 < argument.size()) {
                values.push_back(argument.substr(k + 1));
            } else if (i + 1 < arguments.size()) {
                values.push_back(arguments[++i]);
            } else {
                *error = "missing value after '-" + std::string(1, argument[k]) + "'";
                return false;
            }
            // The value used up the rest of the argument: "-voOUT" is v, then o with "OUT".
            break;
        }
    }
    return true;
}
