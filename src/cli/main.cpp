/*
 * Turns marovexc's command line into one Request, hands it to convert() and makes the outcome an
 * exit code. Parsing comes first, then help and version, then the check for repeated options, and
 * only then are the Request's fields filled, some of which decide whether later options are
 * allowed. The checks here cover the form of single values and a few pairs of options; the rest
 * goes to convert() as given. Failures leave main() through usageError(), readFileList() or
 * exitCodeFor(), which print to stderr, so stdout carries just the help and version texts.
 */
#include "CommandLine.h"
#include "Console.h"

#include "Converter.h"
#include "Naming.h"
#include "Paths.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

using namespace marovex;

namespace {

// Build scripts can tell a command line to correct (2) from a conversion that failed (1), so the
// numbers must stay as they are.
enum ExitCode { Success = 0, ConversionFailed = 1, UsageError = 2 };

const char kProgram[] = "marovexc";

// The options are listed again in kOptions, and nothing ties the two together: a change to one
// needs the same change in the other. The raw literal ends at the first closing parenthesis
// followed directly by a double quote, so the text must not contain that pair.
const char kHelp[] = R"(Usage: marovexc [options] FILE...
Embeds files in a C or C++ program.

For each FILE, in order, OUTPUT receives
  const unsigned char _name_ext[] = { 0x.., ..., 0x00 };
holding the file's bytes followed by one zero byte, and the header beside
OUTPUT (its extension replaced by .h) receives
  extern const unsigned char _name_ext[];
  #define _name_ext_length <bytes>
The identifier is "_" plus the file name with every character that cannot
stand in a C identifier (".", "-", spaces, other punctuation) turned into
"_": DejaVuSans-Bold.ttf gives _DejaVuSans_Bold_ttf. The trailing zero byte
is not counted in _length. The header declares the arrays extern "C" for
C++, and a C++ OUTPUT (.cpp, .cxx, .cc, .cp, .c++ or .C) defines them
extern "C", so either links from C and C++. The same file named twice is
embedded once; two files that would get the same identifier are refused.
Nothing is written unless every file converts.

A FILE that is a folder stands for every file under it, at any depth, named
by its path relative to the folder: www/css/site.css, given as www, is named
css/site.css and gives _css_site_css. They come in byte-wise order of those
names; files and folders whose names start with "." are skipped (unless
--hidden), and symbolic links are followed, each file embedded once.
--include and --exclude choose among them by glob, matched against that
relative name as in .gitignore: "*" matches within one folder's name, "?"
one character, "[ch]", "[a-z]" or "[!.]" one of a class, "**" across
folders ("**/" also none); a glob without "/" is matched against the
file's own name at any depth ("*.map" takes js/app.js.map), one that starts
with "/" from the top, one that ends in "/" every file under such folders
("node_modules/"). A file is taken when it matches an --include (or none is
given) and no --exclude; a FILE named directly is always taken.

For a web server, --table with --compress gzip stores each file as a gzip
member when that saves a tenth of it and 256 bytes (else as it is; PNG,
JPEG, GIF, WebP, WOFF, MP3, MP4, archives are stored as they are), and the
table gives per file its name, stored bytes and size, original size,
encoding ("gzip" or NULL), media type and a strong ETag of its own bytes.
The same files give the same bytes everywhere (no time or name in the gzip
header, level 9). From C++17 on the header adds file.bytes()
(std::string_view; file.span() as std::span in C++20), range-for over
NAME_file::all() and NAME_find(std::string_view).

--format chooses how OUTPUT defines the arrays; the header is the same:
  array   0x.. literals (the default): any C or C++ compiler, but slow to
          compile for large files (every byte is a token).
  string  string literals in pieces: 10 and more times faster to compile.
          GCC, Clang and MSVC 2022 (17.0) or later; older MSVC limits a
          string to 65,535 bytes and needs array.
  incbin  assembly that includes each FILE by its canonical path when OUTPUT
          is compiled: next to no compile time. GCC and Clang with a
          GNU-style front end only (not MSVC or clang-cl); FILE must stay
          unchanged until the program is linked, and OUTPUT is best
          compiled without LTO.
  coff    not a source: OUTPUT (assets.obj) is a COFF object file for
          --machine x64 (the default), x86 or arm64, which link.exe,
          lld-link and MinGW link as it is: nothing to compile, for MSVC
          and clang-cl too. The arrays come to less than 4 GiB together;
          no --table.

--target chooses what OUTPUT is built for:
  any       any C or C++ toolchain (the default): the arrays as above.
  avr       avr-gcc and avr-libc: every FILE in program memory (PROGMEM),
            in pieces under the compiler's 32 KB limit, wherever they land
            in flash, above 64 KB too. Each identifier is a function that
            gives the far address of a byte; read with
            marovex_avr_byte(_logo_png, i) or marovex_avr_copy(buffer,
            _logo_png, offset, count). A --table is in flash too:
            NAME_entry(i, &file) and NAME_find(name, &file) copy an entry
            out. array and string only, without --align and --section.
  esp8266   the arrays in flash (.irom.text, or --section), 4-byte aligned;
            the header's marovex_word_byte() and marovex_word_copy() read
            whole words, as the ESP8266 needs.
  esp32     the arrays in flash-mapped read-only data, 4-byte aligned, with
            the same readers (plain reads work as well).
  cortex-m  Cortex-M and other bare-metal ELF targets: const arrays in
            flash (.rodata), never copied to RAM; --align and --section as
            usual.

Options:
  -h, --help             Displays help on commandline options.
  -v, --version          Displays version information.
  -o, --output <OUTPUT>  The C or C++ source to write (with --format coff, the
                         object file); the header goes beside it.
  --depfile <DEPFILE>    Also write a dependency file (OUTPUT: FILE...) that
                         Make and Ninja read, naming every file embedded and
                         every folder walked; it is replaced together with
                         OUTPUT and its header.
  --format <FORMAT>      How OUTPUT defines the arrays: array (default),
                         string, incbin or coff.
  --machine <MACHINE>    The machine of a COFF object (--format coff): x64
                         (default), x86 or arm64.
  --target <TARGET>      What OUTPUT is built for: any (default), avr,
                         esp8266, esp32 or cortex-m.
  --align <N>            Start every array at an address that is a multiple of
                         N, a power of two from 1 to 4096 (alignas/_Alignas,
                         __declspec(align) or __attribute__((aligned)); .balign
                         in incbin; the section's alignment, at least 16, in
                         coff).
  --section <NAME>       Place every array in the section NAME
                         (__attribute__((section)), __declspec(allocate) with
                         #pragma section for MSVC, .section in incbin, the
                         section's name in coff). The header does not change.
  --table <NAME>         Also write a lookup table NAME, a C identifier: NAME[]
                         holds { name, data, size, original_size, encoding,
                         mime_type, etag } for every file, sorted by name;
                         NAME_count is their number and NAME_find(name) finds
                         one by its name (NULL when there is none).
  --http                 Also write an HTTP responder for the table:
                         NAME_respond() answers a request's method, path,
                         Accept-Encoding and If-None-Match with the status,
                         headers and body, for any server.
  --compress <gzip>      Store the files of the table gzip-compressed where
                         that pays (array and string formats).
  --include <GLOB>       Take only the files under folders that match GLOB;
                         may be given more than once.
  --exclude <GLOB>       Leave out the files under folders that match GLOB
                         (and folders matching "DIR/" or "DIR/**" unlisted);
                         may be given more than once.
  --hidden               Also take files and folders whose names start with
                         "." under folders.
  --files-from <LIST>    Also embed the files and folders named in LIST, one
                         path per line, after those given as arguments: paths
                         that no shell or build tool has to quote.
  --map <MAP>            Also write a map of where every byte went: each file,
                         its array, stored and original size, encoding,
                         section and alignment, and the totals per section;
                         replaced together with OUTPUT.
  --map-format <FORMAT>  The map as text (the default) or json.
  --max-size <BYTES>     Fail, writing nothing, when the files come to more
                         than BYTES as stored (compressed, where they are),
                         naming the largest and how far over they are.
  --max-file-size <BYTES>
                         The same for any one file, naming the files over.

Arguments:
  FILE                   Files to embed, in order; a folder stands for the
                         files under it.
)";

// The long names are the keys main() looks up in the parsed options, so both spellings must agree.
// "-h" and "-?" share the name "help" and so set the same key. An option that may be given once
// also needs an entry in main()'s list of single options.
const std::vector<Option> kOptions = {
    {'h', "help", false},     {'?', "help", false},      {'v', "version", false}, {'o', "output", true},
    {0, "depfile", true},     {0, "format", true},       {0, "machine", true},    {0, "align", true},
    {0, "section", true},     {0, "table", true},        {0, "files-from", true}, {0, "compress", true},
    {0, "include", true},     {0, "exclude", true},      {0, "hidden", false},    {0, "max-size", true},
    {0, "max-file-size", true}, {0, "map", true},       {0, "map-format", true},
    {0, "target", true},      {0, "http", false},
};

void printLine(std::FILE *stream, const std::string &line)
{
    writeText(stream, std::string(kProgram) + ": " + line + '\n');
}

// Returns the exit code so that a caller can report and leave in one statement.
int usageError(const std::string &message)
{
    printLine(stderr, message);
    writeText(stderr, std::string("Try '") + kProgram + " --help' for more information.\n");
    return UsageError;
}

// A request that convert() refuses as a usage error ends like one refused in main(): with the hint
// at --help and exit code 2. Other kinds give the reason alone and exit code 1.
int exitCodeFor(const Error &error)
{
    if (error.kind == ErrorKind::Usage)
        return usageError(error.text());
    printLine(stderr, error.text());
    return ConversionFailed;
}

// One path per line, "\n" ends a line; every byte of a name is kept.
bool readFileList(const std::string &listPath, std::vector<std::string> *inputs, int *exitCode)
{
    std::string content;
    int errorCode = 0;
    // The list is read whole before it is split, so a read error adds no names to the inputs.
    if (!readWholeFile(listPath, &content, &errorCode)) {
        printLine(stderr, "Cannot read the file list " + quotedPath(listPath) + ": " + systemReason(errorCode));
        *exitCode = ConversionFailed;
        return false;
    }
    // Lists made on Windows (dir /b, Notepad) end their lines in CR LF and
    // may start with a byte order mark; no name holds either, as names with
    // control characters are refused.
    size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // The last line's end would otherwise read as one more, empty line: "a\nb\n" becomes "a\nb",
    // two names. Just one is dropped, so "a\n\n" still has an empty second line and is refused.
    if (!content.empty() && content.back() == '\n')
        content.pop_back();
    // Matters for a list that is a single CR LF: with both characters gone it is empty and adds
    // nothing, instead of being refused for an empty name.
    if (!content.empty() && content.back() == '\r')
        content.pop_back();
    // Nothing is left after the byte order mark, if there is one (size 3, start 3). A list without
    // names is no error here; main() decides whether the request may go without inputs.
    if (content.size() <= start)
        return true;
    for (;;) {
        const size_t end = content.find('\n', start);
        // For "a\nb", the first round finds the end at 1, takes "a" and moves start to 2; the
        // second finds no end, takes "b" and returns.
        std::string line = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tested after the CR is dropped, so a blank line in a CR LF list is refused as well.
        // Names from earlier lines are already in inputs by then, so the caller has to give up on
        // the request.
        if (line.empty()) {
            *exitCode = usageError("an input file name is empty (in " + quotedPath(listPath) + ")");
            return false;
        }
        // The same conversion as for inputs given as arguments, so a path means the same in either
        // place.
        inputs->push_back(fromNativeSeparators(line));
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The system's reasons come in the user's language; numbers stay as C
    // writes them.
    std::setlocale(LC_ALL, "");
    // Has to follow the LC_ALL call, which sets this category too.
    std::setlocale(LC_NUMERIC, "C");

    const std::vector<std::string> arguments = programArguments(argc, argv);
    ParsedCommandLine parsed;
    std::string parseError;
    // Comes before help, so an unknown option is an error even beside --help.
    if (!parseCommandLine(arguments, kOptions, &parsed, &parseError))
        return usageError(parseError);
    // Help and version are answered before anything is required, so they work without -o or
    // inputs. Given both, help wins.
    if (parsed.isSet("help")) {
        writeText(stdout, kHelp);
        return Success;
    }
    if (parsed.isSet("version")) {
        writeText(stdout, std::string(kProgram) + ' ' + MAROVEX_VERSION + '\n');
        return Success;
    }

    // Every option but the inputs is taken once.
    const std::pair<const char *, const char *> single[] = {
        {"output", "output file"}, {"depfile", "dependency file"}, {"table", "table"},
        {"format", "format"},      {"machine", "machine"},         {"align", "alignment"},
        {"section", "section"},    {"files-from", "file list"},    {"compress", "compression"},
        {"max-size", "size budget"}, {"max-file-size", "budget for one file"}, {"map", "map"},
        {"map-format", "map format"}, {"target", "target"}};
    // value() returns the last of several, so without this check "-o a.c -o b.c" would write b.c
    // and drop a.c silently. --include and --exclude are left out because they may be repeated,
    // and flags because repeating them changes nothing.
    for (const auto &option : single) {
        if (parsed.isSet(option.first) && parsed.options.at(option.first).size() > 1)
            return usageError(std::string("more than one ") + option.second + " given");
    }
    // value() throws for an option that was not given, so this test must stay ahead of the use of
    // "output" below; the other options are read behind an isSet() of their own.
    if (!parsed.isSet("output"))
        return usageError("no output file given (-o OUTPUT)");

    // Most options overwrite a field only when given; otherwise the field keeps the value the
    // Request starts with.
    Request request;
    request.output = fromNativeSeparators(parsed.value("output"));
    if (parsed.isSet("depfile"))
        request.depfile = fromNativeSeparators(parsed.value("depfile"));
    if (parsed.isSet("map"))
        request.map = fromNativeSeparators(parsed.value("map"));
    if (parsed.isSet("map-format")) {
        // Reads the field filled just above, so --map has to be handled first; its position on the
        // command line does not matter.
        if (!request.map)
            return usageError("--map-format needs --map");
        const std::string &format = parsed.value("map-format");
        if (format != "text" && format != "json")
            return usageError("unknown map format \"" + shownText(format) + "\" (text or json)");
        // The test above lets two names through, so whatever is not "json" is "text" here.
        request.mapFormat = format == "json" ? MapFormat::Json : MapFormat::Text;
    }
    // The name goes on as typed. An empty one leaves the table empty, which counts as no table
    // when the inputs are checked below.
    if (parsed.isSet("table"))
        request.table = parsed.value("table");
    request.http = parsed.isSet("http");
    // Arguments go in before the names from --files-from, which keeps the order the help text
    // promises.
    for (const std::string &argument : parsed.positional)
        request.inputs.push_back(fromNativeSeparators(argument));
    if (parsed.isSet("files-from")) {
        int exitCode = Success;
        // The message is already printed at this point; just the exit code is left to pass on, 1
        // for an unreadable list or 2 for an empty name.
        if (!readFileList(parsed.value("files-from"), &request.inputs, &exitCode))
            return exitCode;
    }
    // A table may be empty: a build can name a folder that holds no files yet.
    if (request.inputs.empty() && request.table.empty())
        return usageError("no input files given");
    // The name is looked up only when the option was given. This has to run before --machine and
    // the output's name are checked, as both depend on request.format.
    if (parsed.isSet("format") && !outputFormatFromName(parsed.value("format"), &request.format))
        return usageError("unknown format \"" + shownText(parsed.value("format")) + "\" (array, string, incbin or coff)");
    if (parsed.isSet("machine")) {
        // Even a valid machine is refused without --format coff, rather than being ignored.
        if (request.format != OutputFormat::Coff)
            return usageError("--machine is for --format coff only");
        if (!coffMachineFromName(parsed.value("machine"), &request.machine))
            return usageError("unknown machine \"" + shownText(parsed.value("machine")) + "\" (x64, x86 or arm64)");
    }
    // Looks at the name alone. A pair such as avr with incbin passes here, and convert() receives
    // both fields.
    if (parsed.isSet("target") && !targetFromName(parsed.value("target"), &request.target)) {
        return usageError("unknown target \"" + shownText(parsed.value("target"))
                          + "\" (any, avr, esp8266, esp32 or cortex-m)");
    }
    if (parsed.isSet("align")) {
        const std::string &align = parsed.value("align");
        // At most nine digits keep the value at 999999999 or less, which fits an int, and a sign
        // or space is refused. A value such as 48 passes this test and goes on to convert() in
        // request.align.
        const bool number = !align.empty() && align.size() <= 9
            && align.find_first_not_of("0123456789") == std::string::npos;
        // std::stoi throws on text without a number, so it runs only once the form is known to be
        // good. "016" gives 16; "0" and "00" give 0 and are refused below.
        request.align = number ? std::stoi(align) : 0;
        if (!number || request.align == 0)
            return usageError("the alignment \"" + shownText(align) + "\" is not a power of two from 1 to 4096");
    }
    if (parsed.isSet("section"))
        request.section = parsed.value("section");
    // Each pair joins an option's name to the field it fills, so both budgets go through the same
    // check and the result is written straight into the request.
    for (const auto &budget : {std::make_pair("max-size", &request.maxSize),
                               std::make_pair("max-file-size", &request.maxFileSize)}) {
        if (!parsed.isSet(budget.first))
            continue;
        const std::string &bytes = parsed.value(budget.first);
        // Eighteen digits come to at most 999999999999999999, below the largest long long (about
        // 9.2 * 10^18), so std::stoll cannot overflow. "0" is accepted as a budget; "-5", "10K"
        // and an empty value are not.
        if (bytes.empty() || bytes.size() > 18 || bytes.find_first_not_of("0123456789") != std::string::npos)
            return usageError("the size budget \"" + shownText(bytes) + "\" is not a number of bytes");
        *budget.second = std::stoll(bytes);
    }
    if (parsed.isSet("compress")) {
        if (parsed.value("compress") != "gzip")
            return usageError("unknown compression \"" + shownText(parsed.value("compress")) + "\" (gzip)");
        request.compression = Compression::Gzip;
    }
    // Takes the whole list, in the order given, where value() would return the last glob only.
    if (parsed.isSet("include"))
        request.choice.include = parsed.options.at("include");
    if (parsed.isSet("exclude"))
        request.choice.exclude = parsed.options.at("exclude");
    request.choice.hidden = parsed.isSet("hidden");

    Error misnamed;
    // Needs the final format, so it runs after --format is read. The output is passed twice:
    // converted, and as the user typed it. An empty name skips this check and goes to convert() as
    // it is.
    if (!request.output.empty()
        && !outputNamedForFormat(request.format, request.output, parsed.value("output"), &misnamed))
        return usageError(misnamed.text());

    Control control;
    // Reports on stderr which folder the wait is for, so that a run held up by another does not
    // look stuck.
    control.waiting = [](const std::string &folder) {
        printLine(stderr, "waiting for another run writing to " + quotedPath(folder));
    };
    const Result result = convert(request, control);
    // The error is read only when the result is false; its kind then chooses between exit codes 1
    // and 2.
    if (!result)
        return exitCodeFor(*result.error);
    return Success;
}
