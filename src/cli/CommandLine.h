#pragma once

#include <map>
#include <string>
#include <vector>

// marovexc's command line: GNU-style options ("-o OUT", "-oOUT", "--output
// OUT", "--output=OUT"), "--" before inputs that start with "-", and the
// arguments' bytes kept exactly as given.
struct Option
{
    char shortName;        // 0 for none
    const char *longName;
    bool takesValue;
};

struct ParsedCommandLine
{
    // Every value of each option, by its long name, in order; an option
    // without a value has one empty value per use.
    std::map<std::string, std::vector<std::string>> options;
    std::vector<std::string> positional;

    bool isSet(const std::string &name) const { return options.count(name) > 0; }
    const std::string &value(const std::string &name) const { return options.at(name).back(); }
};

// False with *error ("unknown option '-x'", "missing value after '-o'")
// when the arguments do not fit the options.
bool parseCommandLine(const std::vector<std::string> &arguments, const std::vector<Option> &options,
                      ParsedCommandLine *parsed, std::string *error);
